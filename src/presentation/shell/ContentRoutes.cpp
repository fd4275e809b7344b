/*
 * Turns an activated catalogue item into a navigation step or into playback. The three open
 * functions pack their ids into a map under the keys the target screen reads and push it by name,
 * while playLiveChannel() builds the stream address from the signed-in profile and hands it to the
 * shell's player.
 */
#include "presentation/shell/ContentRoutes.h"

#include "core/ErrorZone.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Shell.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/LocaleApi.h"

namespace quorvel::content {

namespace {
// These names are not in Navigator::routes(), so Navigator::push() would throw for them;
// pushScreen() takes them unchecked.
void pushNamed(const QString& name, const QVariantMap& arguments)
{
    Navigator::instance().pushScreen(name, Navigator::screenFor(name), arguments);
}
}  // namespace

void openMovieDetails(const QString& streamId, const QString& title)
{
    pushNamed(QStringLiteral("movie-details"), {{QStringLiteral("streamId"), streamId}, {QStringLiteral("title"), title}});
}

void openSerieDetails(const QString& seriesId, const QString& title)
{
    pushNamed(QStringLiteral("serie-details"), {{QStringLiteral("seriesId"), seriesId}, {QStringLiteral("title"), title}});
}

void openLiveChannels(const QString& categoryId, const QString& title, const QString& streamId)
{
    QVariantMap arguments{{QStringLiteral("categoryId"), categoryId}, {QStringLiteral("title"), title}};
    // The key is left out when no channel is given, so its presence alone marks a wanted preview.
    if (!streamId.isEmpty())
        arguments.insert(QStringLiteral("streamId"), streamId);
    pushNamed(QStringLiteral("live-channels"), arguments);
}

bool playLiveChannel(const QString& streamId, const QString& name)
{
    const auto user = LocaleApi::getUser();
    if (!user)
        return false;
    if (streamAddressesKnown(*user)) {
        Shell::instance().playVideo(generateLiveUrl(*user, streamId), name, -1, true);
        return true;
    }
    // Right after a start a playlist may still be being read: the channel plays once it is.
    runDetached([](QString streamId, QString name) -> QCoro::Task<void> {
        // The lambda captures nothing and takes both strings by value, so they live in the
        // coroutine's frame across this wait. The profile is read again afterwards because it may
        // have changed or signed out meanwhile.
        co_await streamAddressesReady();
        if (const auto user = LocaleApi::getUser())
            Shell::instance().playVideo(generateLiveUrl(*user, streamId), name, -1, true);
    }(streamId, name));
    // Here true means the request was taken: nothing plays if the profile is gone once the wait
    // ends.
    return true;
}

}  // namespace quorvel::content
