#pragma once

#include <QString>
#include <QUrl>

namespace quorvel {

// The cache key of a request: its full address with the password value left out, so that no
// password reaches the cache directory and two requests that differ only in the password share
// one entry.
QString cacheKeyFor(const QUrl& url);

// The address with the password value left out: for log lines and traces.
QString maskedAddress(const QUrl& url);

// "<32-bit FNV-1a of the key's UTF-16 code units, in base 36>.cache"
QString cacheFileName(const QString& key);
quint32 fnv1a32(const QString& key);

}  // namespace quorvel
