/*
 * Picks the playback engine and carries a URL from address check to open call. openSource asks
 * mediaSourceFor, which has StreamAddressPolicy judge the address and adds request headers for
 * network streams; only then is the engine touched. Engine ids pass through normalise, so unknown
 * ones end up as mpv.
 */
#include "logic/player/PlayerSource.h"

#include "logic/player/StreamHealthMonitor.h"

#include "repository/playlist/PlaylistCatalogue.h"

#include <algorithm>

#include "helpers/DebugLog.h"
#include "helpers/PlayerBackendIds.h"
#include "logic/player/StreamAddressPolicy.h"
#include "platform/media/mpv/MpvEngine.h"
#include "platform/media/qtmm/QtMultimediaEngine.h"
#include "platform/media/vlc/VlcEngine.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"

#include <stdexcept>

namespace quorvel {

namespace PlayerBackends {

QStringList all() { return {QString::fromLatin1(PlayerBackendIds::kMpv), QString::fromLatin1(PlayerBackendIds::kVlc), QString::fromLatin1(PlayerBackendIds::kQt)}; }

QString normalise(const QString& id) { return all().contains(id) ? id : QString::fromLatin1(PlayerBackendIds::kMpv); }

// A failure to read the stored choice must not stop playback, so whatever is thrown here also
// leads to mpv.
QString chosen()
{
    try {
        return normalise(LocaleApi::getPlayerType());
    } catch (...) {
        return QString::fromLatin1(PlayerBackendIds::kMpv);
    }
}

std::unique_ptr<MediaEngine> create(const QString& id, EngineOptions options)
{
    const QString backend = normalise(id);
    if (backend == QLatin1String(PlayerBackendIds::kMpv))
        return std::make_unique<MpvEngine>(options);
    if (backend == QLatin1String(PlayerBackendIds::kVlc))
        return std::make_unique<VlcEngine>(options);
    if (backend == QLatin1String(PlayerBackendIds::kQt))
        return std::make_unique<QtMultimediaEngine>(options);
    // Reached only if all() lists an id that has no branch above, since normalise lets no other id
    // through.
    throw std::runtime_error("the " + backend.toStdString() + " engine is not part of this build yet");
}

}  // namespace PlayerBackends

MediaSource mediaSourceFor(const QString& url)
{
    const StreamAddressPolicy::Verdict verdict = StreamAddressPolicy::vet(url);
    // The location stays empty. openSource recognises a refusal by its text, so each refusing
    // verdict needs a reason that is not empty.
    if (!verdict.allowed)
        return {{}, false, {}, verdict.reason};
    if (verdict.local)
        return {verdict.location, true, {}, {}};
    return {verdict.location, false, streamHeadersFor(verdict.location), {}};
}

HttpHeaders streamHeadersFor(const QString& address)
{
    // The default goes in first so that an entry's own User-Agent can replace it. An entry value
    // that is empty or holds a control byte is skipped, which leaves the default standing.
    HttpHeaders headers{{"User-Agent", ServerSession::instance().streamUserAgent()}};
    // A playlist entry may ask for its own User-Agent and Referer.
    if (const auto asked = PlaylistCatalogue::instance().headersFor(address))
        for (auto it = asked->constBegin(); it != asked->constEnd(); ++it)
            if (!it.value().isEmpty() && std::none_of(it.value().begin(), it.value().end(), [](char c) { return uchar(c) < 0x20 || c == 0x7f; }))
                headers.insert(it.key(), it.value());  // a value with a line break would add headers of its own
    return headers;
}

std::optional<QString> openSource(MediaEngine& engine, const QString& url, bool live)
{
    const MediaSource source = mediaSourceFor(url);
    if (!source.refusal.isEmpty()) {
        debugLine(lcMedia(), QStringLiteral("Refused to open a stream: ") + source.refusal);
        return source.refusal;
    }
    // The stored quality caps the height of the variant the engine picks.
    engine.setMaxVideoHeight(StreamQualityPrefs::maxVideoHeight());
    // Opened after the height cap is set, so the cap is already in place when the engine chooses a
    // variant.
    engine.open(source.location, source.headers, live);
    return std::nullopt;
}

}  // namespace quorvel
