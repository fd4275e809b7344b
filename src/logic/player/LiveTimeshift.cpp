#include "logic/player/LiveTimeshift.h"

#include "helpers/SettingsStore.h"
#include "logic/player/PlaybackSession.h"

#include <algorithm>
#include <limits>

namespace quorvel {

namespace TimeshiftPrefs {
namespace {
constexpr int kDefaultMinutes = 30;
}

QList<int> choices() { return {0, 10, 30, 60, 120}; }

int minutes()
{
    const int stored = int(SettingsStore::readInt("live_back_buffer_minutes", kDefaultMinutes));
    return choices().contains(stored) ? stored : kDefaultMinutes;
}

void setMinutes(int minutes)
{
    if (choices().contains(minutes))
        SettingsStore::write("live_back_buffer_minutes", qint64(minutes));
}
}  // namespace TimeshiftPrefs

LiveTimeshift::LiveTimeshift(const QUrl& channel, const HttpHeaders& headers, qint64 windowMs, QObject* parent)
    : QObject(parent), buffer_(channel, headers, windowMs)
{
    notify_.setSingleShot(true);
    notify_.setInterval(250);
    connect(&notify_, &QTimer::timeout, this, &LiveTimeshift::changed);
    connect(&buffer_, &LiveBackBuffer::grew, &notify_, [this] {
        if (!notify_.isActive())
            notify_.start();
    });
    connect(&buffer_, &LiveBackBuffer::becameReady, this, [this] {
        // The engine was given the first key frame to come: this is it.
        if (openedAtFirst_ && !openedAtMs_)
            if (const auto first = buffer_.store().keyFrameFor(std::numeric_limits<qint64>::min()))
                openedAtMs_ = first->mediaMs;
    });
    connect(&buffer_, &LiveBackBuffer::gap, this, &LiveTimeshift::gap);
    connect(&buffer_, &LiveBackBuffer::failed, this, &LiveTimeshift::failed);
    // A channel that does not answer at once is left to the player's own reconnecting, which
    // the user sees; the buffer is for channels that play.
    connect(&buffer_, &LiveBackBuffer::attemptFailedBeforeData, this, &LiveTimeshift::failed);
}

void LiveTimeshift::start() { buffer_.start(); }

void LiveTimeshift::attach(PlaybackSession& session)
{
    MediaEngine& engine = session.engine();
    connect(&engine, &MediaEngine::opened, this, &LiveTimeshift::engineOpened);
    connect(&engine, &MediaEngine::positionChanged, this, &LiveTimeshift::enginePosition);
    session.setSourceResolver([this] { return addressToOpen(); });
}

QString LiveTimeshift::addressToOpen()
{
    std::optional<qint64> target = chosen_;
    // Opened again after a fault: on from where the picture was, unless it was live.
    if (!target && !liveChosen_ && openedAtMs_ && !atLive())
        target = positionMs();
    chosen_.reset();
    liveChosen_ = false;
    buffer_.closeReaders();
    awaitingOpen_ = true;
    baseSeconds_.reset();
    engineSeconds_ = 0;
    openedAtFirst_ = false;
    openedLive_ = false;
    if (!ready()) {
        openedAtMs_.reset();
        openedAtFirst_ = true;
        openedLive_ = true;
        return buffer_.startAddress().toString();
    }
    if (target) {
        qint64 startMs = 0;
        const QUrl address = buffer_.addressAt(*target, &startMs);
        openedAtMs_ = startMs;
        return address.toString();
    }
    openedAtMs_ = buffer_.store().newestKeyFrame()->mediaMs;
    openedLive_ = true;
    return buffer_.liveAddress().toString();
}

void LiveTimeshift::seekTo(qint64 mediaMs)
{
    chosen_ = std::clamp(mediaMs, startMs(), std::max(startMs(), endMs()));
    liveChosen_ = false;
}

void LiveTimeshift::goLive()
{
    chosen_.reset();
    liveChosen_ = true;
}

void LiveTimeshift::engineOpened() { awaitingOpen_ = false; }

void LiveTimeshift::enginePosition(double seconds)
{
    // Until the engine has opened the new source, what it reports is the old one's.
    if (awaitingOpen_)
        return;
    if (!baseSeconds_ || seconds < *baseSeconds_)
        baseSeconds_ = seconds;
    engineSeconds_ = seconds;
    // A second into a start at live: the engine's own delay behind the newest bytes.
    if (openedLive_ && openedAtMs_ && seconds - *baseSeconds_ >= 1.0) {
        openedLive_ = false;
        latencyMs_ = std::clamp(endMs() - positionMs(), qint64(0), qint64(15000));
    }
    if (!notify_.isActive())
        notify_.start();
}

qint64 LiveTimeshift::positionMs() const
{
    if (!openedAtMs_)
        return ready() ? endMs() : 0;
    const double played = baseSeconds_ ? std::max(0.0, engineSeconds_ - *baseSeconds_) : 0.0;
    return *openedAtMs_ + qint64(played * 1000);
}

qint64 LiveTimeshift::behindLiveMs() const { return std::max(qint64(0), endMs() - shownPositionMs()); }

bool LiveTimeshift::atLive() const { return behindLiveMs() <= kLiveSlackMs; }

}  // namespace quorvel
