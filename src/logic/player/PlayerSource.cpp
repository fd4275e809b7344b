#include "logic/player/PlayerSource.h"

#include "helpers/PlayerBackendIds.h"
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
    throw std::runtime_error("the " + backend.toStdString() + " engine is not part of this build yet");
}

}  // namespace PlayerBackends

MediaSource mediaSourceFor(const QString& url)
{
    if (url.startsWith(QLatin1String("file://")))
        return {url.mid(7), true, {}};
    if (url.startsWith(QLatin1Char('/')))
        return {url, true, {}};
    return {url, false, {{"User-Agent", ServerSession::instance().streamUserAgent()}}};
}

void openSource(MediaEngine& engine, const QString& url, bool live)
{
    const MediaSource source = mediaSourceFor(url);
    engine.open(source.location, source.headers, live);
}

}  // namespace quorvel
