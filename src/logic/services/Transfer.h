#pragma once

// One transfer of a media file to disk, shared by both download engines: a plain file resumed by
// byte range, or an HLS playlist fetched segment by segment into one file. Chunks go to the file
// as they arrive.

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <atomic>
#include <memory>

namespace quorvel {

// Cancels a running transfer from anywhere; the transfer stops at once and keeps its partial file.
class CancelToken : public QObject {
    Q_OBJECT
public:
    void cancel(const QString& reason);
    bool isCancelled() const { return cancelled_; }
    QString reason() const;

signals:
    void cancelled();

private:
    std::atomic<bool> cancelled_{false};
    QString reason_;
};

// Fires once, when a reply has its status line or has ended without one. (Awaiting a signal that
// is emitted again after the waiter resumed would reach a waiter that is gone.)
class ReplyGate : public QObject {
    Q_OBJECT
public:
    void fire()
    {
        if (!fired_) {
            fired_ = true;
            emit opened();
        }
    }
signals:
    void opened();

private:
    bool fired_ = false;
};

struct TransferOptions {
    QUrl url;
    QString filePath;
    QByteArray userAgent;  // empty: the client's own
    QByteArray referer;    // empty: none
    int connectTimeoutMs = 15000;
};

struct TransferResult {
    enum class Outcome { Completed, Cancelled, Failed } outcome = Outcome::Failed;
    QString error;
    qint64 bytes = 0;
    bool hls = false;
};

class Transfer : public QObject {
    Q_OBJECT
public:
    Transfer(QNetworkAccessManager& network, TransferOptions options, std::shared_ptr<CancelToken> token);

    QCoro::Task<TransferResult> run();

    static bool looksLikeHls(const QByteArray& contentType, const QUrl& requested, const QUrl& final);
    // Segment addresses of a media playlist, or the first variant of a master playlist (master set).
    static QList<QUrl> playlistEntries(const QByteArray& text, const QUrl& playlistUrl, bool* master);
    // Why a download may not fetch this address; empty when it may.
    static QString refusalFor(const QUrl& url);

signals:
    // Plain files: at most once per whole percent (or per MiB when the size is unknown).
    void progress(double fraction, qint64 downloaded, qint64 total);
    // Plain files: the points at which the stored progress may be updated (every fifth percent,
    // or every 5 MiB when the size is unknown).
    void storeProgress(double fraction);
    // HLS: about twenty times per download (segment index from 0, segment count).
    void segmentProgress(int index, int count);
    void logLine(const QString& line);

private:
    QCoro::Task<TransferResult> runPlain();
    QCoro::Task<TransferResult> runHls(QUrl playlistUrl, int depth);
    QNetworkRequest request(const QUrl& url) const;

    QNetworkAccessManager& network_;
    TransferOptions options_;
    std::shared_ptr<CancelToken> token_;
};

}  // namespace quorvel
