/*
 * Collects the two ends of a source and hands them to matroskaLengthSeconds once both are in. A
 * local file is read at once in the constructor. Over the network the head's response headers give
 * the size, which starts the tail request while the head may still be arriving. pending_ counts
 * the answers still due, and finishOne, where both ways meet, reports when it reaches zero.
 */
#include "platform/media/MatroskaLengthProbe.h"

#include "platform/media/MatroskaLength.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace quorvel {

namespace {
constexpr int kProbeTimeoutMs = 15000;
}

MatroskaLengthProbe::MatroskaLengthProbe(const QUrl& source, const HttpHeaders& headers, QObject* parent) : QObject(parent)
{
    if (source.isLocalFile()) {
        QFile file(source.toLocalFile());
        if (file.open(QIODevice::ReadOnly)) {
            head_ = file.read(kHeadBytes);
            if (file.size() > kTailBytes)
                file.seek(file.size() - kTailBytes);
            tail_ = file.read(kTailBytes);
        }
        pending_ = 1;
        // The answer waits for the event loop, because the caller can connect to found only after
        // the constructor returns. A file that did not open takes the same way with empty buffers
        // and reports nothing.
        QTimer::singleShot(0, this, &MatroskaLengthProbe::finishOne);
        return;
    }
    network_ = new QNetworkAccessManager(this);
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // The head first: its answer tells the file's size, and so where the tail starts (not every
    // server answers a range counted from the end).
    pending_ = 2;
    fetch(source, headers, "bytes=0-" + QByteArray::number(kHeadBytes - 1), kHeadBytes, &head_);
}

void MatroskaLengthProbe::fetch(const QUrl& source, const HttpHeaders& headers, const QByteArray& range, qsizetype limit, QByteArray* into)
{
    QNetworkRequest request(source);
    for (auto it = headers.begin(); it != headers.end(); ++it)
        request.setRawHeader(it.key(), it.value());
    // Set after the caller's headers, so it replaces a Range among them.
    request.setRawHeader("Range", range);
    request.setTransferTimeout(kProbeTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    const bool isTail = into == &tail_;
    if (!isTail) {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, source, headers] {
            // "bytes 0-65535/<size>", or the whole file's length where the range was ignored.
            const QByteArray range = reply->rawHeader("Content-Range");
            const qint64 size = range.contains('/') ? range.mid(range.lastIndexOf('/') + 1).toLongLong()
                                                    : reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            // The signal can come more than once for a reply; a filled tailAsked_ keeps the tail
            // from being requested twice.
            if (size <= 0 || !tailAsked_.isEmpty())
                return;
            // For a size of 10000000 this asks for bytes 7902848 to 9999999; a source shorter than
            // the tail is asked for from 0.
            tailAsked_ = "bytes=" + QByteArray::number(std::max<qint64>(0, size - kTailBytes)) + "-" + QByteArray::number(size - 1);
            fetch(source, headers, tailAsked_, kTailBytes, &tail_);
        });
    }
    connect(reply, &QNetworkReply::readyRead, this, [reply, into, limit, isTail] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A whole answer to a tail request would be the whole file: not read.
        if (isTail && status != 206 && status != 0) {
            reply->abort();
            return;
        }
        into->append(reply->read(limit - into->size()));
        // Aborting still brings the finished signal, so an answer cut off here is counted like a
        // complete one.
        if (into->size() >= limit)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, isTail] {
        reply->deleteLater();
        // The head then counts for both requests: pending_ goes from 2 to 1 here and to 0 in
        // finishOne, which would otherwise wait for good.
        if (!isTail && tailAsked_.isEmpty())
            --pending_;  // no size known: no tail comes
        finishOne();
    });
}

void MatroskaLengthProbe::finishOne()
{
    if (--pending_ > 0)
        return;
    if (const auto seconds = matroskaLengthSeconds(head_, tail_); seconds && *seconds > 0)
        emit found(*seconds);
}

}  // namespace quorvel
