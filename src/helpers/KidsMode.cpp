/*
 * Keeps the kids mode switch, the daily limit and today's watch time in SettingsStore, and decides
 * which items the mode hides. Only the switch is cached, in one process-wide object that signals
 * changes; limit and usage are read from the store at each call. Playback time enters through
 * KidsUsageCounter, which gathers milliseconds between ticks and hands whole seconds to addUsage.
 */
#include "helpers/KidsMode.h"

#include "helpers/Clock.h"
#include "helpers/ParentalControl.h"
#include "helpers/ParentalLock.h"
#include "helpers/SettingsStore.h"

namespace quorvel {

KidsMode& KidsMode::instance()
{
    // Never deleted, so no destructor runs at exit while other static objects may still use it.
    static KidsMode* mode = new KidsMode();
    return *mode;
}

KidsMode::KidsMode() : enabled_(SettingsStore::readBool("kids_mode_enabled", false)) {}

void KidsMode::setEnabled(bool value)
{
    // The store is written even when the value is unchanged, but the signal goes out only on a
    // real change.
    SettingsStore::write("kids_mode_enabled", value);
    if (enabled_ != value) {
        enabled_ = value;
        emit enabledChanged(value);
    }
}

int KidsMode::dailyLimitMinutes()
{
    const qint64 minutes = SettingsStore::readInt("kids_mode_daily_limit_minutes", -1);
    // Zero and negative values all read as -1, the one value for unlimited.
    return minutes < 1 ? -1 : int(minutes);
}

void KidsMode::setDailyLimitMinutes(int minutes) { SettingsStore::write("kids_mode_daily_limit_minutes", minutes); }

const std::vector<int>& KidsMode::limitChoices()
{
    static const std::vector<int> choices{-1, 30, 60, 90, 120, 180};
    return choices;
}

QString KidsMode::formatLimit(int minutes, const Translate& translate)
{
    if (minutes < 1)
        return translate(QStringLiteral("kids_unlimited"));
    if (minutes < 60)
        return QString::number(minutes) + QLatin1Char(' ') + translate(QStringLiteral("minutes_short"));
    // Full hours have no decimals: 120 gives "2", while 90 gives "1.5".
    const QString hours = minutes % 60 == 0 ? QString::number(minutes / 60) : QString::number(minutes / 60.0, 'f', 1);
    return hours + QLatin1Char(' ') + translate(QStringLiteral("hours_short"));
}

QString KidsMode::todayKey()
{
    const QDate today = Clock::instance().nowLocal().date();
    return QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month(), 2, 10, QLatin1Char('0')).arg(today.day(), 2, 10, QLatin1Char('0'));
}

qint64 KidsMode::usedTodaySeconds()
{
    // A count stored under another date reads as 0 but stays in the store until addUsage
    // overwrites it.
    if (SettingsStore::readText("kids_mode_used_date").value_or(std::string()) != todayKey().toStdString())
        return 0;
    return SettingsStore::readInt("kids_mode_used_today_seconds", 0);
}

void KidsMode::addUsage(qint64 seconds)
{
    if (seconds <= 0)
        return;
    // The old total must be read before the date is written: once today's key is stored,
    // yesterday's seconds would pass as today's.
    const qint64 total = usedTodaySeconds() + seconds;
    SettingsStore::write("kids_mode_used_date", todayKey().toStdString());
    SettingsStore::write("kids_mode_used_today_seconds", total);
}

bool KidsMode::hidesAdultItems()
{
    // Asks both rules about an item flagged "1". The two functions take flag and name in opposite
    // order.
    return ParentalLock::shouldHideItem(QStringLiteral("1"), QString()) || shouldHideItem(QString(), QStringLiteral("1"));
}

bool KidsMode::shouldHideItem(const QString& name, const QString& adultFlag)
{
    return instance().isEnabled() && ParentalLock::isItemAdult(adultFlag, name);
}

QCoro::Task<void> KidsMode::toggle(bool newValue, AskPin askPin)
{
    QCoro::Task<bool> confirmed = ParentalControl::confirmSwitch(newValue, askPin);
    const bool allowed = co_await confirmed;
    if (allowed)
        setEnabled(newValue);
}

void KidsUsageCounter::playing(qint64 nowMs)
{
    // The first tick and a clock that steps back add nothing. The tick moves on even while the
    // mode is off, so switching it on later does not count the time before.
    if (lastTickMs_ >= 0 && nowMs > lastTickMs_ && KidsMode::instance().isEnabled())
        pendingMs_ += nowMs - lastTickMs_;
    lastTickMs_ = nowMs;
    if (lastWriteMs_ < 0)
        lastWriteMs_ = nowMs;
    if (nowMs - lastWriteMs_ >= kWriteEveryMs) {
        flush();
        lastWriteMs_ = nowMs;
    }
}

void KidsUsageCounter::stopped(qint64 nowMs)
{
    // Counts the stretch since the last tick before writing. The -1 values set afterwards keep the
    // pause itself from being counted when playback resumes.
    playing(nowMs);
    flush();
    lastTickMs_ = -1;
    lastWriteMs_ = -1;
}

void KidsUsageCounter::flush()
{
    const qint64 seconds = pendingMs_ / 1000;
    if (seconds <= 0)
        return;
    KidsMode::addUsage(seconds);
    // The part below a second is kept for the next write: 30,450 ms stores 30 s and leaves 450 ms.
    pendingMs_ -= seconds * 1000;
}

}  // namespace quorvel
