/*
 * Collects digits until the timer or commitNow() ends the entry; both go through commit(), and
 * clear() drops the digits without committing.
 */
#include "logic/live/ChannelNumberEntry.h"

#include <algorithm>

namespace quorvel {

ChannelNumberEntry::ChannelNumberEntry(QObject* parent) : QObject(parent), timer_([this] { commit(); }) {}

void ChannelNumberEntry::type(QChar digit)
{
    if (!digit.isDigit())
        return;
    timer_.cancel();
    // With "1234" typed, a 5 gives "2345".
    digits_ = (digits_ + digit).right(kMaxDigits);
    emit digitsChanged();
    timer_.start(kCommitMs);
}

bool ChannelNumberEntry::commitNow()
{
    if (digits_.isEmpty())
        return false;
    timer_.cancel();
    commit();
    return true;
}

void ChannelNumberEntry::clear()
{
    timer_.cancel();
    if (digits_.isEmpty())
        return;
    digits_.clear();
    emit digitsChanged();
}

void ChannelNumberEntry::commit()
{
    // Copied first: listeners to either signal already find the entry empty.
    const QString taken = digits_;
    digits_.clear();
    emit digitsChanged();
    emit committed(taken);
}

std::optional<int> ChannelNumberEntry::positionFor(const QString& digits, int count)
{
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || number <= 0 || count <= 0)
        return std::nullopt;
    // In a list of 20, "5" gives 4 and "300" gives 19.
    return std::clamp(number - 1, 0, count - 1);
}

}  // namespace quorvel
