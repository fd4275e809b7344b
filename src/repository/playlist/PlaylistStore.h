#pragma once

// A downloaded playlist, kept in the data folder ("playlists", one file per provider) rather than
// in the response cache: the cache is read whole at every start, and the playlist is needed only
// when it is read itself, behind the lists made from it.

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <optional>

namespace quorvel::playlist_store {

QString pathFor(const QString& providerId);
bool has(const QString& providerId);
// Written on a worker; the file is replaced only once the new one is wholly on disk.
QFuture<bool> save(const QString& providerId, const QByteArray& bytes);
// Read on a worker; none when there is no such file or it cannot be read.
QFuture<std::optional<QByteArray>> read(const QString& providerId);
void remove(const QString& providerId);

}  // namespace quorvel::playlist_store
