#pragma once

// Which engine plays, and how a URL is opened on it.

#include "platform/media/MediaEngine.h"

#include <memory>
#include <optional>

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
    QString refusal;      // not empty: the address may not be opened, and why
};

// "/..." and "file://..." are local files (the "file://" prefix is dropped); everything else is
// opened as a network source with the stream User-Agent. Addresses the stream address rules
// refuse come back with their refusal and nothing to open.
MediaSource mediaSourceFor(const QString& url);

// The request headers of a network stream: the stream User-Agent, or what the playlist entry at
// that address asks for (its User-Agent, its Referer).
HttpHeaders streamHeadersFor(const QString& address);

// Opens the source on the engine (it starts playing). A refused address never reaches the
// engine: the refusal is returned instead.
std::optional<QString> openSource(MediaEngine& engine, const QString& url, bool live);

}  // namespace quorvel
