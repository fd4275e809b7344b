#include "presentation/components/ImageCache.h"

#include <QFile>

#include <QDirIterator>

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

qint64 ImageCacheFactory::bytes()
{
    qint64 total = 0;
    QDirIterator it(directory(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void ImageCacheFactory::clear()
{
    // The files go; each disk cache notices a missing file and loads the picture again.
    QDirIterator it(directory(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

}  // namespace quorvel
