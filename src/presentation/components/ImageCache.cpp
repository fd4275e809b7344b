/*
 * Builds the network managers that fetch pictures for QML and keeps the answers on disk. Each call
 * of create gives a manager with its own QNetworkDiskCache, but the caches share one directory,
 * which bytes and clear walk directly without going through a manager.
 */
#include "presentation/components/ImageCache.h"

#include <QFile>

#include <QDirIterator>

#include "platform/network/TlsTrust.h"
#include "repository/api/ReplyGuard.h"
#include "repository/locale/DataDirectory.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>

namespace quorvel {

QString ImageCacheFactory::directory() { return QDir(DataDirectory::path()).filePath(QStringLiteral("image_cache")); }

namespace {
// Every picture transfer under the bounds of a picture: size, silence, pace.
class BoundedPictureNetwork : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
        TransferLimits limits;
        limits.maxBodyBytes = ImageCacheFactory::kMaxPictureBytes;
        limits.totalMs = 120000;
        // Attached before the reply is handed to the caller, so the limits are in place from the
        // start.
        new ReplyGuard(reply, limits);
        return reply;
    }
};
}  // namespace

QNetworkAccessManager* ImageCacheFactory::create(QObject* parent)
{
    installTlsTrust();
    auto* manager = new BoundedPictureNetwork(parent);
    // The cache is a child of the manager and the manager of parent, so deleting the parent frees
    // both.
    auto* cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(directory());
    cache->setMaximumCacheSize(kMaxBytes);
    manager->setCache(cache);
    return manager;
}

// Counts files in subfolders too; a missing directory gives 0.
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
