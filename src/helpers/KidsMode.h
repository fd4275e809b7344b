#pragma once

#include <QObject>
#include <QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <vector>

namespace quorvel {

// Kids mode: hides adult content whatever the parental lock's state; a daily limit that is shown
// with today's use (informational: nothing is stopped).
class KidsMode : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)
public:
    using AskPin = std::function<QCoro::Task<bool>(bool setMode)>;
    using Translate = std::function<QString(const QString& key)>;

    static KidsMode& instance();  // the observable, read from storage on first use

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool value);

    static int dailyLimitMinutes();
    static void setDailyLimitMinutes(int minutes);
    static const std::vector<int>& limitChoices();  // -1 (unlimited), 30, 60, 90, 120, 180
    static QString formatLimit(int minutes, const Translate& translate);

    // Today's key: year-MM-dd in local time (the year not padded).
    static QString todayKey();
    static qint64 usedTodaySeconds();
    // Adds watched seconds to today's count (a count of another day starts over).
    static void addUsage(qint64 seconds);

    static bool shouldHideItem(const QString& name, const QString& adultFlag = QString());
    // Whether adult items are hidden at all (the parental lock is armed, or kids mode is on):
    // lists then ask each item's flag and name.
    static bool hidesAdultItems();

    // The switch: on needs a PIN to exist (one is set on the spot), off needs the PIN.
    QCoro::Task<void> toggle(bool newValue, AskPin askPin);

signals:
    void enabledChanged(bool enabled);

private:
    KidsMode();
    bool enabled_ = false;
};

// Counts playback seconds while kids mode is on: fed by the player's clock, written at most every
// 30 s and when playback stops.
class KidsUsageCounter {
public:
    static constexpr qint64 kWriteEveryMs = 30'000;
    void playing(qint64 nowMs);   // call on every position update while playing
    void stopped(qint64 nowMs);   // playback paused, ended or closed

private:
    void flush();
    qint64 lastTickMs_ = -1;
    qint64 pendingMs_ = 0;
    qint64 lastWriteMs_ = -1;
};

}  // namespace quorvel
