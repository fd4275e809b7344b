#pragma once

// Reads the head and the tail of an on-demand source (a local file, or two range requests with
// the stream's headers) and reports the Matroska length found there, once. Servers that ignore
// the range get their answer cut off: at most the bytes asked for are ever read.

#include "platform/media/MediaEngine.h"

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace quorvel {

class MatroskaLengthProbe : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kHeadBytes = 64 * 1024;
    static constexpr qsizetype kTailBytes = 2 * 1024 * 1024;

    MatroskaLengthProbe(const QUrl& source, const HttpHeaders& headers, QObject* parent = nullptr);

signals:
    void found(double seconds);

private:
    void fetch(const QUrl& source, const HttpHeaders& headers, const QByteArray& range, qsizetype limit, QByteArray* into);
    void finishOne();

    QNetworkAccessManager* network_ = nullptr;
    QByteArray head_, tail_;
    QByteArray tailAsked_;  // the tail's range, once the head told the size
    int pending_ = 0;
};

}  // namespace quorvel
