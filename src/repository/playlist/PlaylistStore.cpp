/*
 * Keeps one playlist file per provider, at a path worked out anew from the provider id on every
 * call. Saving and reading work out the path on the calling thread and hand it to a pool worker,
 * while the existence check and removal run directly on the caller. Calls for one provider are not
 * queued, so one that depends on another must wait for its future.
 */
#include "repository/playlist/PlaylistStore.h"

#include "repository/locale/DataDirectory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace quorvel::playlist_store {

QString pathFor(const QString& providerId)
{
    // The file is named by a digest of the id: no id can name a path of its own.
    const QByteArray digest = QCryptographicHash::hash(providerId.toUtf8(), QCryptographicHash::Sha1).toHex().left(24);
    return QDir(DataDirectory::path()).filePath(QStringLiteral("playlists/") + QString::fromLatin1(digest) + QStringLiteral(".m3u"));
}

bool has(const QString& providerId) { return QFile::exists(pathFor(providerId)); }

QFuture<bool> save(const QString& providerId, const QByteArray& bytes)
{
    const QString path = pathFor(providerId);
    return QtConcurrent::run([path, bytes] {
        const QString folder = QFileInfo(path).path();
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Set on the temporary file before the first byte goes in, so the content is never written
        // under wider permissions.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.write(bytes) != bytes.size())
            return false;
        return file.commit();
    });
}

QFuture<std::optional<QByteArray>> read(const QString& providerId)
{
    const QString path = pathFor(providerId);
    return QtConcurrent::run([path]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The buffer starts with undefined content, so it is returned only after a read that
        // filled all of it.
        QByteArray bytes(file.size(), Qt::Uninitialized);
        if (file.read(bytes.data(), bytes.size()) != bytes.size())
            return std::nullopt;
        return bytes;
    });
}

void remove(const QString& providerId) { QFile::remove(pathFor(providerId)); }

}  // namespace quorvel::playlist_store
