#pragma once

// Channel numbers typed with the remote's digit keys: up to four digits, committed 1600 ms after
// the last one or at once with OK. The number is a position in the list as displayed (1 = the
// first channel shown), not the provider's channel number.

#include "helpers/Timers.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quorvel {

class ChannelNumberEntry : public QObject {
    Q_OBJECT
public:
    static constexpr int kCommitMs = 1600;
    static constexpr int kMaxDigits = 4;

    explicit ChannelNumberEntry(QObject* parent = nullptr);

    QString digits() const { return digits_; }
    // A typed digit: kept with the ones before (only the last four), the commit timer restarted.
    void type(QChar digit);
    // OK while digits are typed: commits them at once. False (nothing to commit) otherwise.
    bool commitNow();
    void clear();

    // The 0-based position a typed number selects in a list of `count` channels: numbers beyond
    // the list select the last one; nothing for "0", "", non-numbers or an empty list.
    static std::optional<int> positionFor(const QString& digits, int count);

signals:
    void digitsChanged();
    // The digits typed, taken out of the entry (which is empty again).
    void committed(const QString& digits);

private:
    void commit();

    QString digits_;
    OneShot timer_;
};

}  // namespace quorvel
