#pragma once

// Rates a stream by its stalls in the last 30 s: none good, one fair, two or more poor. A stall
// is the start of buffering; buffering that stays on counts once.

#include "helpers/Timers.h"

#include <QObject>
#include <QPointer>

#include <deque>

namespace quorvel {

class MediaEngine;

enum class StreamHealth { Good, Fair, Poor };
QString toText(StreamHealth health);

class StreamHealthMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kWindowMs = 30'000;
    static constexpr int kTickMs = 2'000;

    explicit StreamHealthMonitor(MediaEngine* engine, QObject* parent = nullptr);
    ~StreamHealthMonitor() override;

    void attach(MediaEngine* engine);
    StreamHealth health() const { return health_; }
    void onBuffering(bool buffering);
    void dispose();

signals:
    void healthChanged(quorvel::StreamHealth health);

private:
    void rate();
    QPointer<MediaEngine> engine_;
    QMetaObject::Connection connection_;
    std::deque<qint64> stalls_;
    OneShot tick_;
    StreamHealth health_ = StreamHealth::Good;
    bool wasBuffering_ = false;
    bool disposed_ = false;
};

// The stored stream quality and its adaptive switch ("stream_quality_v1",
// "stream_quality_adaptive"); enough of the quality preferences for the step-down rule.
namespace StreamQualityPrefs {
QString quality();  // "auto", "fhd1080", "hd720", "sd480"
void set(const QString& quality);
// The tallest picture the stored quality lets a stream's variants have: 1080, 720, 480, or 0
// for "auto" (the engine's own choice).
int maxVideoHeight();
bool adaptiveEnabled();
void setAdaptiveEnabled(bool on);
}  // namespace StreamQualityPrefs

// The player screen's step-down: on a change to poor, lower the stored quality one step.
class AdaptiveQuality {
public:
    void onHealthChanged(StreamHealth health);

private:
    StreamHealth last_ = StreamHealth::Good;
};

}  // namespace quorvel
