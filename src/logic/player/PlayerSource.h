#pragma once

// Which engine plays, and how a URL is opened on it.

#include "platform/media/MediaEngine.h"

#include <memory>

namespace quorvel {

namespace PlayerBackends {
// The identifiers, the default first.
QStringList all();
// The stored choice; an unknown or missing value selects the default.
QString chosen();
QString normalise(const QString& id);
// A new engine of that backend. Throws when the engine cannot start.
std::unique_ptr<MediaEngine> create(const QString& id, EngineOptions options = {});
}  // namespace PlayerBackends

struct MediaSource {
    QString location;  // the path of a local file, or the URL
    bool local = false;
    HttpHeaders headers;  // none for local files
};

// "/..." and "file://..." are local files (the "file://" prefix is dropped); everything else is
// opened as a network source with the stream User-Agent.
MediaSource mediaSourceFor(const QString& url);

// Opens the source on the engine (it starts playing).
void openSource(MediaEngine& engine, const QString& url, bool live);

}  // namespace quorvel
