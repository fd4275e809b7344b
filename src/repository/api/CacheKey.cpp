/*
 * Turns a request address into text without its password value, used for logs and as the cache
 * key, and hashes such a key into a short file name.
 */
#include "repository/api/CacheKey.h"

#include <QStringList>

namespace quorvel {

QString maskedAddress(const QUrl& url)
{
    if (!url.hasQuery())
        return url.toString(QUrl::FullyEncoded);
    QStringList items = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    // "username=a&password=b" becomes "username=a&password="; the other items keep their text and
    // order.
    for (QString& item : items)
        if (item.startsWith(QLatin1String("password=")) || item == QLatin1String("password"))
            item = QStringLiteral("password=");
    QUrl copy = url;
    copy.setQuery(QString(), QUrl::StrictMode);
    return copy.toString(QUrl::FullyEncoded) + QLatin1Char('?') + items.join(QLatin1Char('&'));
}

QString cacheKeyFor(const QUrl& url) { return maskedAddress(url); }

quint32 fnv1a32(const QString& key)
{
    quint32 hash = 0x811C9DC5u;
    for (const QChar unit : key) {
        hash ^= unit.unicode();
        // The product wraps modulo 2^32, as the hash requires.
        hash *= 16777619u;
    }
    return hash;
}

QString cacheFileName(const QString& key) { return QString::number(fnv1a32(key), 36) + QStringLiteral(".cache"); }

}  // namespace quorvel
