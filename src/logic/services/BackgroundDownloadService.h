#pragma once

#include "logic/services/Transfer.h"
#include "platform/network/NetworkState.h"
#include "platform/notifications/DesktopNotifier.h"
#include "repository/locale/JsonContainer.h"
#include "repository/models/DownloadModel.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <map>
#include <memory>

namespace quorvel {

// A download engine that runs on its own worker, apart from the user interface, and is commanded
// only through messages: "startDownload", "pauseDownload", "stopService" in; "updateProgress",
// "updateError", "downloadCompleted" out. It works through the download lists of its active
// storage keys, at most two transfers at a time, follows network changes, resumes plain files by
// byte range and downloads HLS playlists segment by segment. It opens the "downloads" container
// itself, so it must not share a profile's list with a running download manager.
class BackgroundDownloadService : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxTransfers = 2;
    static constexpr const char* kUserAgent = "ZURUVodazuzo";

    BackgroundDownloadService(QString dataDirectory, std::shared_ptr<DesktopNotifier> notifier);
    ~BackgroundDownloadService() override;

    // Growing pauses between restarts of a failing plain transfer: 2, 4, 8 ... seconds, at most 5 minutes.
    static int retryDelaySeconds(int failures);

public slots:
    void onStart();
    void receive(const QString& method, const QVariantMap& arguments);

signals:
    void message(const QString& method, const QVariantMap& arguments);
    void stopped();

public:
    void cancelDownloadById(const QString& id);
    void cancelAllActiveDownloads();
    int activeTransfers() const { return int(cancellations_.size()); }

private:
    void processDownloadQueue();
    QCoro::Task<void> startDownloading(DownloadModel record, std::string storageKey);
    void markCompleted(const QString& id, const std::string& storageKey);
    void updateProgressInStorage(const QString& id, const std::string& storageKey, double progress);
    void updateIsPausedInStorage(const QString& id, bool paused);
    void ensureDownloadInStorage(DownloadModel record, const std::string& storageKey);
    std::vector<DownloadModel> readList(const std::string& key, bool* present) const;
    void writeList(const std::string& key, const std::vector<DownloadModel>& list);
    void log(const QString& line) const;

    QString dataDirectory_;
    std::shared_ptr<DesktopNotifier> notifier_;
    std::unique_ptr<JsonContainer> container_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::vector<std::string> activeKeys_;
    std::map<QString, std::shared_ptr<CancelToken>> cancellations_;
    std::map<QString, std::pair<int, qint64>> failures_;  // id -> (count, retry not before, ms)
    QMetaObject::Connection networkSubscription_;
    QTimer retryTimer_;
};

// The user-interface side of the service: starts it on its own thread and carries the messages.
class BackgroundServiceChannel : public QObject {
    Q_OBJECT
public:
    explicit BackgroundServiceChannel(QString dataDirectory, std::shared_ptr<DesktopNotifier> notifier = std::make_shared<DesktopNotifier>());
    ~BackgroundServiceChannel() override;

    void send(const QString& method, const QVariantMap& arguments = {});

signals:
    void message(const QString& method, const QVariantMap& arguments);

private:
    QThread thread_;
    BackgroundDownloadService* service_ = nullptr;
};

}  // namespace quorvel
