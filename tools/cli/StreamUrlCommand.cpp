/*
 * Turns an item kind and ID into an address for the stored profile and passes it through
 * mediaSourceFor, whose refusal decides between printing the address and printing a reason.
 * Storage must be opened before the profile is read. Refusals go to standard output with exit code
 * 1, while usage errors go to standard error with 2.
 */
#include "CliSession.h"

#include "logic/player/PlayerSource.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/LocaleApi.h"

#include <iostream>

namespace quorvel::cli {

// The address the program would play for an item of the stored profile, after the stream
// address rules: the address itself, or "refused: <why>".
int runStreamUrl(const QStringList& arguments)
{
    QStringList rest = arguments;
    const QString extension = takeOption(rest, QStringLiteral("--ext"), QStringLiteral("mp4"));
    const QStringList kinds{QStringLiteral("live"), QStringLiteral("movie"), QStringLiteral("episode")};
    if (rest.size() != 2 || !kinds.contains(rest[0])) {
        std::cerr << "usage: quorvel-cli stream-url live|movie|episode ID [--ext EXT]\n";
        return 2;
    }
    openStorage();
    const auto user = LocaleApi::getUser();
    if (!user) {
        std::cout << "refused: no profile is signed in\n";
        return 1;
    }
    const QString& kind = rest[0];
    const QString& id = rest[1];
    // The last branch can only mean episode, because the kinds check above let nothing else
    // through. The extension plays no part for live.
    const QString address = kind == QLatin1String("live")    ? generateLiveUrl(*user, id)
                            : kind == QLatin1String("movie") ? movieUrl(*user, id, extension)
                                                             : episodeUrl(*user, id, extension);
    const MediaSource source = mediaSourceFor(address);
    if (!source.refusal.isEmpty()) {
        std::cout << "refused: " << source.refusal.toStdString() << '\n';
        return 1;
    }
    std::cout << source.location.toStdString() << '\n';
    return 0;
}

}  // namespace quorvel::cli
