#pragma once

// Casting from the player: the renderer picker's search and list, handing the stream to the
// chosen renderer, and while it casts the renderer's state (judged by its moving position),
// pause/resume and stop. The local picture plays on unchanged; closing the player leaves the
// renderer playing (it is told nothing more).

#include "platform/dlna/CastWatch.h"
#include "platform/dlna/DlnaDevice.h"
#include "platform/dlna/RendererWatch.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace quorvel {

class CastController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // What to hand over: the player's stream and its title. A new stream while casting (a
    // channel change in the player) goes to the renderer too.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(QString title MEMBER title_ NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QVariantList renderers READ renderers NOTIFY changed)  // [{ name, udn }]
    Q_PROPERTY(bool casting READ casting NOTIFY changed)
    Q_PROPERTY(QString rendererName READ rendererName NOTIFY changed)
    // "starting", "playing", "paused", "stopped" or "failed".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    // The banner's line: "Casting to <renderer> · <state> · <position>", in the interface language.
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    // The renderer's last reported position in seconds (-1 while unknown).
    Q_PROPERTY(double position READ position NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    explicit CastController(QObject* parent = nullptr);
    ~CastController() override;

    QString source() const { return source_; }
    void setSource(const QString& source);
    bool searching() const { return searching_; }
    QVariantList renderers() const;
    bool casting() const { return casting_; }
    QString rendererName() const { return device_ ? device_->name : QString(); }
    QString state() const { return dlna::verdictName(verdict_); }
    QString positionText() const;
    QString bannerText() const;
    double position() const { return position_; }
    QString error() const { return error_; }

    // Watches the network for renderers (while the picker is open): the list follows renderers
    // that come and go; `searching` holds for the first few seconds.
    Q_INVOKABLE void search();
    Q_INVOKABLE void stopSearch();
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void togglePause();
    // Seeks the renderer by `seconds` from its last reported position (where it allows seeking:
    // a refusal is shown in `error` and the cast goes on).
    Q_INVOKABLE void seekBy(int seconds);
    Q_INVOKABLE void stop();

    // How long the search lasts and how often a casting renderer is asked (tests shorten them).
    static void setTimings(int searchMs, int pollMs);

signals:
    void changed();
    // The cast was refused or the renderer could not play the stream.
    void failed(const QString& reason);

private:
    QCoro::Task<void> runCast(dlna::Device device);
    QCoro::Task<void> poll();
    void setCasting(bool casting);

    QCoro::Task<void> runSeek(dlna::Device device, double target);

    void fail(const QString& reason);

    QString source_, title_, error_;
    double position_ = -1;
    bool searching_ = false, casting_ = false, polling_ = false;
    dlna::RendererWatch renderersWatch_;
    QTimer searchPhase_;
    std::unique_ptr<dlna::Device> device_;
    dlna::CastWatch::Verdict verdict_ = dlna::CastWatch::Verdict::Starting;
    std::unique_ptr<dlna::CastWatch> watch_;
    QElapsedTimer clock_;
    QTimer poller_;
    QTimer follow_;  // a changed stream goes to the renderer once its title has changed too
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
