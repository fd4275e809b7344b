#pragma once

// The image cache behind every remote picture of the screens: the QML engine's network access
// goes through a disk cache in the data folder, so posters and logos load from disk once seen.

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

namespace quorvel {

class ImageCacheFactory : public QQmlNetworkAccessManagerFactory {
public:
    static constexpr qint64 kMaxBytes = 256ll * 1024 * 1024;
    // A picture larger than this is not a poster or a logo: its transfer is ended.
    static constexpr qint64 kMaxPictureBytes = 16ll * 1024 * 1024;
    QNetworkAccessManager* create(QObject* parent) override;
    // "<data folder>/image_cache"
    static QString directory();
    // The bytes the cached pictures take on disk, and emptying the cache (pictures load from the
    // network again).
    static qint64 bytes();
    static void clear();
};

}  // namespace quorvel
