/*
 * Judges whether an address may be opened and says why not. vet works from cheap to costly: empty
 * text and control characters, then addresses the user named, then folders for local files, or
 * scheme and host for the rest. The user's addresses and the extra folders live in one shared
 * object guarded by its mutex.
 */
#include "logic/player/StreamAddressPolicy.h"

#include "logic/cubits/DownloadCubit.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace quorvel::StreamAddressPolicy {

namespace {
struct Allowed {
    QMutex mutex;
    QSet<QString> userTargets;
    QStringList folders;
};

Allowed& allowed()
{
    static Allowed instance;
    return instance;
}

// The real place of a file, links resolved, for files that exist; a cleaned absolute path else.
QString realPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Expects path to be resolved already; only the folder is resolved here. The added slash keeps
// "/data/rec" from matching "/data/recordings/a.ts".
bool inside(const QString& path, const QString& folder)
{
    const QString root = realPath(folder);
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

Verdict refuse(const QString& address, const QString& reason) { return {false, false, address, reason}; }
}  // namespace

Verdict vet(const QString& address)
{
    if (address.trimmed().isEmpty())
        return refuse(address, QStringLiteral("no address"));
    // Comes before the lookup of user targets, so even an address the user named is refused if it
    // holds such a character.
    for (const QChar c : address)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return refuse(address, QStringLiteral("the address holds control characters"));
    const bool local = address.startsWith(QLatin1Char('/')) || address.startsWith(QLatin1String("file://"));
    QStringList folders;
    {
        QMutexLocker lock(&allowed().mutex);
        // An exact text match, which skips the folder and scheme rules below.
        if (allowed().userTargets.contains(address))
            return {true, local, local && address.startsWith(QLatin1String("file://")) ? QUrl(address).toLocalFile() : address, {}};
        // Copied under the lock so that the file system lookups below run without holding it.
        folders = allowed().folders;
    }
    if (local) {
        const QString path = address.startsWith(QLatin1String("file://")) ? QUrl(address).toLocalFile() : address;
        if (path.isEmpty())
            return refuse(address, QStringLiteral("not a valid file address"));
        folders.prepend(DownloadCubit::downloadsFolder());
        // Judged by its resolved place: an existing link inside the downloads folder that points
        // outside it is refused.
        const QString real = realPath(path);
        for (const QString& folder : folders)
            if (inside(real, folder))
                return {true, true, path, {}};
        return refuse(address, QStringLiteral("a file outside the program's own folders"));
    }
    // The scheme first, as engines read it, whether or not the rest would parse.
    static const QRegularExpression schemePart(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    // Lowercased, so "HTTP:" passes as "http". Without a match the capture is empty, which the
    // refusal reports as no scheme.
    const QString scheme = schemePart.match(address).captured(1).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return refuse(address, scheme.isEmpty() ? QStringLiteral("the address names no scheme")
                                                : QStringLiteral("the scheme \"%1\" is not allowed for a stream").arg(scheme));
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return refuse(address, QStringLiteral("not a valid address"));
    // An address such as "http:a.ts" can parse and still have no host.
    if (url.host().isEmpty())
        return refuse(address, QStringLiteral("the address names no host"));
    return {true, false, address, {}};
}

void allowUserTarget(const QString& address)
{
    QMutexLocker lock(&allowed().mutex);
    allowed().userTargets.insert(address);
}

void addOwnFolder(const QString& folder)
{
    QMutexLocker lock(&allowed().mutex);
    // The folders are a list, so repeats are kept out here; the set of user targets does that by
    // itself.
    if (!allowed().folders.contains(folder))
        allowed().folders.append(folder);
}

void resetAllowed()
{
    QMutexLocker lock(&allowed().mutex);
    allowed().userTargets.clear();
    allowed().folders.clear();
}

}  // namespace quorvel::StreamAddressPolicy
