#include "repository/api/ReplyGuard.h"

#include <QNetworkReply>
#include <QSslError>

#include <algorithm>

namespace quorvel {

namespace {
constexpr int kTickMs = 250;
// Beyond the largest answer allowed, room for the network thread's next few reads.
constexpr qint64 kReadAhead = 1 << 20;
}

ReplyGuard::ReplyGuard(QNetworkReply* reply, const TransferLimits& limits)
    : QObject(reply), reply_(reply), limits_(limits), pace_(limits.lowSpeedBytes, limits.lowSpeedWindowMs, 0)
{
    clock_.start();
    // Qt's network thread reads on ahead of this one: bounded, a fast endless answer cannot pile
    // up in memory before its size is seen here.
    if (limits.maxBodyBytes > 0 && reply->readBufferSize() == 0)
        reply->setReadBufferSize(limits.maxBodyBytes + kReadAhead);
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& e : errors)
            sslErrors_ << e.errorString();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyGuard::checkHead);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 bytes, qint64) { received(bytes); });
    // With the read buffer bounded, Qt tells of progress only once the buffer is read: what waits
    // in it is counted as it arrives.
    connect(reply, &QNetworkReply::readyRead, this, [this] { received(std::max(counted_, reply_->bytesAvailable())); });
    connect(reply, &QNetworkReply::finished, &ticker_, &QTimer::stop);
    connect(&ticker_, &QTimer::timeout, this, &ReplyGuard::tick);
    ticker_.start(kTickMs);
}

void ReplyGuard::fail(HttpFailure failure, const QString& reason)
{
    if (failure_ != HttpFailure::None)
        return;
    // Stored before abort(), which makes the reply emit finished(), so that handlers of that
    // signal find the failure already set.
    failure_ = failure;
    reason_ = reason;
    ticker_.stop();
    reply_->abort();
}

void ReplyGuard::checkHead()
{
    const auto headers = reply_->rawHeaderPairs();
    if (headers.isEmpty() && reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        // Qt reads a flood of header lines to its end and then drops them all; every real server
        // sends at least one header line.
        fail(HttpFailure::TooLarge, QStringLiteral("the answer's headers are too large or unreadable"));
        return;
    }
    qint64 headerBytes = 0;
    // Each line counts 4 bytes beyond its name and value: "Age" with "10" gives 3 + 2 + 4 = 9.
    for (const auto& [name, value] : headers)
        headerBytes += name.size() + value.size() + 4;
    if (headers.size() > limits_.maxHeaderCount || headerBytes > limits_.maxHeaderBytes) {
        fail(HttpFailure::TooLarge, QStringLiteral("the answer's headers are too large (%1 lines, %2 bytes)").arg(headers.size()).arg(headerBytes));
        return;
    }
    bool known = false;
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && limits_.maxBodyBytes > 0 && length > limits_.maxBodyBytes) {
        fail(HttpFailure::TooLarge, QStringLiteral("the answer is larger than %1 bytes (it announces %2)").arg(limits_.maxBodyBytes).arg(length));
        return;
    }
    announced_ = known ? length : -1;
}

void ReplyGuard::received(qint64 total)
{
    // `total` is cumulative, so only the growth goes to the pace rule: 1000 and then 1500 adds
    // 500.
    if (total > counted_) {
        pace_.received(total - counted_, clock_.elapsed());
        counted_ = total;
    }
    // Catches answers that announce no length, which checkHead() lets through.
    if (limits_.maxBodyBytes > 0 && total > limits_.maxBodyBytes)
        fail(HttpFailure::TooLarge, QStringLiteral("the answer is larger than %1 bytes").arg(limits_.maxBodyBytes));
}

void ReplyGuard::tick()
{
    const qint64 now = clock_.elapsed();
    // Tested before the pace, so a reply that breaks both limits is reported as timed out.
    if (limits_.totalMs > 0 && now >= limits_.totalMs)
        fail(HttpFailure::TimedOut, QStringLiteral("no complete answer within %1 ms").arg(limits_.totalMs));
    else if (pace_.tooSlow(now))
        fail(HttpFailure::TooSlow,
             QStringLiteral("the answer arrives too slowly (fewer than %1 bytes in %2 s)").arg(pace_.minBytes()).arg(pace_.windowMs() / 1000));
}

}  // namespace quorvel
