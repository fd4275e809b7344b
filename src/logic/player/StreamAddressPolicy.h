#pragma once

// Which addresses an engine or a download may open. A provider (the panel's answers, a playlist
// entry) can only point at network streams over http or https; a local file opens only when it
// lies in the program's own downloads or recordings, or when the user named it (or an address of
// any stream scheme) on the command line. Media engines read many more schemes than these
// (filter graphs, devices, edit lists, screen capture) and would follow any of them.

#include <QString>

namespace quorvel::StreamAddressPolicy {

struct Verdict {
    bool allowed = false;
    bool local = false;   // a path of a file on this device
    QString location;     // the path of a local file, or the address as given
    QString reason;       // why it was refused
};

Verdict vet(const QString& address);

// The user asked for this address or file by name (`quorvel FILE`, `quorvel URL`).
void allowUserTarget(const QString& address);
// Folders whose files the program wrote itself (downloads, recordings).
void addOwnFolder(const QString& folder);
// For tests: forget what was allowed by the two calls above.
void resetAllowed();

}  // namespace quorvel::StreamAddressPolicy
