#pragma once

// The speed test screen: the connection kind, one run at a time (latency, then the throughput of
// the movie list with its progress), its grade and texts. Leaving the screen ends the run's
// requests with it.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

class SpeedTestController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "idle", "running", "done" or "failed".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString connection READ connection NOTIFY changed)
    Q_PROPERTY(double mbps READ mbps NOTIFY changed)
    Q_PROPERTY(QString mbpsText READ mbpsText NOTIFY changed)
    Q_PROPERTY(QString gradeKey READ gradeKey NOTIFY changed)
    Q_PROPERTY(QString gradeColour READ gradeColour NOTIFY changed)
    // 0..1, or -1 while the total is unknown.
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString latencyText READ latencyText NOTIFY changed)
    Q_PROPERTY(QString downloadedText READ downloadedText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
public:
    explicit SpeedTestController(QObject* parent = nullptr);

    QString state() const { return state_; }
    QString connection() const { return connection_.isEmpty() ? QStringLiteral("—") : connection_; }
    double mbps() const { return mbps_; }
    QString mbpsText() const { return QString::number(mbps_, 'f', 1); }
    QString gradeKey() const;
    QString gradeColour() const;
    double progress() const;
    QString latencyText() const;
    QString downloadedText() const;
    QString errorText() const { return error_; }

    Q_INVOKABLE void start();

signals:
    void changed();

private:
    QCoro::Task<void> run();

    QString state_ = QStringLiteral("idle"), connection_, error_;
    double mbps_ = 0;
    qint64 latencyMs_ = 0, received_ = 0, total_ = 0;
};

}  // namespace quorvel
