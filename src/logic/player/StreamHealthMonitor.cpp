/*
 * Rates a stream by how often it stalled lately, and lowers the stored quality when the rating
 * turns poor. Buffering signals add timestamps to stalls_, and rate() drops the old ones and emits
 * healthChanged when the result differs. AdaptiveQuality takes such ratings and writes through
 * StreamQualityPrefs, whose height cap openSource reads on its next open.
 */
#include "logic/player/StreamHealthMonitor.h"

#include "helpers/Clock.h"
#include "helpers/SettingsStore.h"
#include "platform/media/MediaEngine.h"

namespace quorvel {

QString toText(StreamHealth health)
{
    switch (health) {
    case StreamHealth::Good: return QStringLiteral("good");
    case StreamHealth::Fair: return QStringLiteral("fair");
    case StreamHealth::Poor: return QStringLiteral("poor");
    }
    return {};
}

StreamHealthMonitor::StreamHealthMonitor(MediaEngine* engine, QObject* parent) : QObject(parent)
{
    // Rating on a timer is needed because old stalls leave the window without any engine signal;
    // otherwise a poor rating would last until the next stall.
    tick_.setAction([this] {
        if (disposed_)
            return;
        rate();
        tick_.start(kTickMs);
    });
    tick_.start(kTickMs);
    attach(engine);
}

StreamHealthMonitor::~StreamHealthMonitor() { dispose(); }

void StreamHealthMonitor::attach(MediaEngine* engine)
{
    disconnect(connection_);
    engine_ = engine;
    if (engine)
        connection_ = connect(engine, &MediaEngine::bufferingChanged, this, &StreamHealthMonitor::onBuffering);
}

void StreamHealthMonitor::onBuffering(bool buffering)
{
    if (disposed_)
        return;
    // Only the change from playing to buffering counts, so repeated "true" signals within one
    // stall add nothing.
    if (buffering && !wasBuffering_) {
        stalls_.push_back(Clock::instance().nowMs());
        rate();
    }
    wasBuffering_ = buffering;
}

void StreamHealthMonitor::rate()
{
    const qint64 since = Clock::instance().nowMs() - kWindowMs;
    // Times are appended in order, so the oldest are in front. Two stalls rate Poor; once the
    // first leaves the window the rating is Fair, then Good.
    while (!stalls_.empty() && stalls_.front() < since)
        stalls_.pop_front();
    const StreamHealth health = stalls_.empty() ? StreamHealth::Good : stalls_.size() == 1 ? StreamHealth::Fair : StreamHealth::Poor;
    if (health == health_)
        return;
    health_ = health;
    emit healthChanged(health);
}

void StreamHealthMonitor::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    tick_.cancel();
    disconnect(connection_);
}

namespace StreamQualityPrefs {

QString quality()
{
    const QString q = QString::fromStdString(SettingsStore::readText("stream_quality_v1").value_or("auto"));
    static const QStringList known{QStringLiteral("auto"), QStringLiteral("fhd1080"), QStringLiteral("hd720"), QStringLiteral("sd480")};
    // A stored value outside the list reads as "auto", for which maxVideoHeight gives 0.
    return known.contains(q) ? q : QStringLiteral("auto");
}

void set(const QString& quality) { SettingsStore::write("stream_quality_v1", quality.toStdString()); }

int maxVideoHeight()
{
    const QString q = quality();
    return q == QLatin1String("fhd1080") ? 1080 : q == QLatin1String("hd720") ? 720 : q == QLatin1String("sd480") ? 480 : 0;
}
bool adaptiveEnabled() { return SettingsStore::readBool("stream_quality_adaptive", true); }
void setAdaptiveEnabled(bool on) { SettingsStore::write("stream_quality_adaptive", on); }

}  // namespace StreamQualityPrefs

void AdaptiveQuality::onHealthChanged(StreamHealth health)
{
    // Acts only on the turn to Poor, so one bad spell costs one step. From "auto" the first spell
    // stores "hd720", and a second, after a better rating, "sd480", where it stays.
    if (health == StreamHealth::Poor && last_ != StreamHealth::Poor && StreamQualityPrefs::adaptiveEnabled()) {
        const QString current = StreamQualityPrefs::quality();
        const QString target = (current == QLatin1String("auto") || current == QLatin1String("fhd1080")) ? QStringLiteral("hd720")
                                                                                                         : QStringLiteral("sd480");
        if (target != current)
            StreamQualityPrefs::set(target);
    }
    // Updated even with the adaptive setting off, so switching it on during a poor spell changes
    // nothing until the next one.
    last_ = health;
}

}  // namespace quorvel
