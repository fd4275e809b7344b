#include "presentation/components/ImageCache.h"

#include "repository/locale/DataDirectory.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>

namespace quorvel {

QString ImageCacheFactory::directory() { return QDir(DataDirectory::path()).filePath(QStringLiteral("image_cache")); }

QNetworkAccessManager* ImageCacheFactory::create(QObject* parent)
{
    auto* manager = new QNetworkAccessManager(parent);
    auto* cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(directory());
    cache->setMaximumCacheSize(kMaxBytes);
    manager->setCache(cache);
    return manager;
}

}  // namespace quorvel
