#pragma once

#include "repository/api/TransferLimits.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QNetworkReply;

namespace quorvel {

// Why a transfer failed, for callers that tell the user different things.
enum class HttpFailure {
    None,
    Unreachable,  // no connection: refused, unknown host, reset before an answer
    Certificate,  // the TLS handshake failed: an untrusted or wrong certificate, or no TLS at all
    TimedOut,     // silent for too long, or the whole request took too long
    TooSlow,      // bytes trickled in below the low-speed limit
    TooLarge,     // the body or the headers passed their bounds
    CutShort,     // the connection ended before the whole body arrived
    Status,       // an answer with a status outside 200..299
    Refused,      // whoever took the body as it streamed in refused it (it is not what was asked for)
};

// Holds one network reply to its TransferLimits while it runs: header count and size, the
// announced and the received body size, the whole-request time and the low-speed rule. A reply
// that breaks a bound is aborted, and the guard keeps why. Lives as long as the reply (its child).
class ReplyGuard : public QObject {
public:
    ReplyGuard(QNetworkReply* reply, const TransferLimits& limits);

    // Aborts the reply for `failure`; the first reason given stands.
    void fail(HttpFailure failure, const QString& reason);
    HttpFailure failure() const { return failure_; }
    QString reason() const { return reason_; }
    QStringList sslErrors() const { return sslErrors_; }
    // Whoever the answer was for is gone: nothing more of it is handed on, even before the
    // abort (which waits for the next turn of the event loop) has happened.
    void markOwnerGone() { ownerGone_ = true; }
    bool ownerGone() const { return ownerGone_; }
    // The announced body length within bounds, or -1.
    qint64 announcedLength() const { return announced_; }

private:
    void checkHead();
    void received(qint64 total);
    void tick();

    QNetworkReply* reply_;
    TransferLimits limits_;
    LowSpeedRule pace_;
    QElapsedTimer clock_;
    QTimer ticker_;
    qint64 counted_ = 0;
    qint64 announced_ = -1;
    HttpFailure failure_ = HttpFailure::None;
    QString reason_;
    QStringList sslErrors_;
    bool ownerGone_ = false;
};

}  // namespace quorvel
