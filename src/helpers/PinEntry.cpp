/*
 * Turns a confirmed PIN dialog into an Outcome, with ParentalLock holding the digest, the failure
 * count and the lockout. Check mode asks for a running lockout before the PIN is verified and
 * again after a failure, while set mode skips the lockout and compares the two entries. The
 * Outcome carries a key and minutes, which error() later turns into text.
 */
#include "helpers/PinEntry.h"

#include "helpers/ParentalLock.h"

namespace quorvel {

namespace {
// Whole minutes plus one, so a running lockout never shows 0: 30 s left gives 1, 90 s gives 2.
int lockedMinutes(std::chrono::milliseconds left) { return int(left.count() / 60000) + 1; }
}

QString PinEntry::Outcome::error(const Translate& translate) const
{
    if (errorKey.isEmpty())
        return {};
    QString text = translate(errorKey);
    if (errorKey == QLatin1String("pin_locked_for")) {
        const qsizetype at = text.indexOf(QStringLiteral("{}"));
        if (at >= 0)
            text.replace(at, 2, QString::number(lockedMinutes));
    }
    return text;
}

PinEntry::Outcome PinEntry::submit(bool setMode, const QString& first, const QString& second)
{
    Outcome outcome;
    if (!setMode) {
        if (const auto left = ParentalLock::lockoutRemaining()) {
            outcome.errorKey = QStringLiteral("pin_locked_for");
            outcome.lockedMinutes = lockedMinutes(*left);
            return outcome;
        }
    }
    const QString pin = first.trimmed();
    if (pin.size() < kMinLength) {
        outcome.errorKey = QStringLiteral("pin_min_length");
        return outcome;
    }
    if (setMode) {
        if (pin != second.trimmed()) {
            outcome.errorKey = QStringLiteral("pin_mismatch");
            return outcome;
        }
        ParentalLock::setPin(pin);
        outcome.close = true;
        return outcome;
    }
    if (ParentalLock::verify(pin)) {
        outcome.close = true;
        return outcome;
    }
    outcome.clearField = true;
    // The failure just made may be the one that starts the lockout, so the user sees the minutes
    // at once instead of pin_incorrect.
    if (const auto left = ParentalLock::lockoutRemaining()) {
        outcome.errorKey = QStringLiteral("pin_locked_for");
        outcome.lockedMinutes = lockedMinutes(*left);
    } else {
        outcome.errorKey = QStringLiteral("pin_incorrect");
    }
    return outcome;
}

}  // namespace quorvel
