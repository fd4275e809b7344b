/*
 * Picks the one thing to open out of the command line and gives it a title. Arguments are scanned
 * from the left, and the first that is neither an option nor an option's value decides the result,
 * as a stream address or as a local file.
 */
#include "main/OpenTarget.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel {

namespace {
// Options followed by a value of their own.
const QStringList kValueOptions{QStringLiteral("--data-dir"), QStringLiteral("--directory")};
const QStringList kStreamSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtsp"), QStringLiteral("rtmp"),
                                 QStringLiteral("udp"), QStringLiteral("rtp"), QStringLiteral("file")};
}  // namespace

std::optional<QUrl> openTargetFrom(const QStringList& arguments, const QString& workingDirectory)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (kValueOptions.contains(argument)) {
            // Skips the option's value too: in "--data-dir /tmp/x film.mkv" the index goes from 0
            // to 2, and film.mkv is the target. An option at the very end simply ends the loop.
            ++i;
            continue;
        }
        if (argument.startsWith(QLatin1Char('-')) || argument.trimmed().isEmpty())
            continue;
        const QUrl url(argument, QUrl::StrictMode);
        // A network address needs a host, while a file URL may do without. A plain "film.mkv" also
        // parses as a valid URL but has no scheme, so it falls through to the file case. Whether
        // the file exists is not checked here.
        if (url.isValid() && kStreamSchemes.contains(url.scheme().toLower()) && (url.isLocalFile() || !url.host().isEmpty()))
            return url;
        // Anything else is a file name, absolute or relative to where the program was started.
        return QUrl::fromLocalFile(QFileInfo(QDir(workingDirectory), argument).absoluteFilePath());
    }
    return std::nullopt;
}

QString openTargetTitle(const QUrl& target)
{
    // The name is empty when the path is missing or ends in a slash. The address is then shown
    // without its user info and query, which may carry a user's credentials.
    const QString name = target.fileName(QUrl::FullyDecoded);
    return name.isEmpty() ? target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery) : name;
}

}  // namespace quorvel
