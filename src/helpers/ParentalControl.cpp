/*
 * Decides when a PIN must be asked for and acts on the answer. The callback gets true to set a new
 * PIN and false to check the present one; storing the PIN is left to it, while handleToggle writes
 * the lock's switch.
 */
#include "helpers/ParentalControl.h"

#include "helpers/ParentalLock.h"

namespace quorvel {

QCoro::Task<bool> ParentalControl::confirmSwitch(bool newValue, AskPin askPin)
{
    // Each await is a statement of its own: GCC 12 mishandles co_await inside && conditions.
    const bool pinSet = ParentalLock::isPinSet();
    // Switching on asks only when no PIN exists, switching off only when one does; the other two
    // cases go ahead without a dialog.
    const bool needsAsking = newValue ? !pinSet : pinSet;
    if (!needsAsking)
        co_return true;
    QCoro::Task<bool> asked = askPin(newValue);
    const bool accepted = co_await asked;
    co_return accepted;
}

QCoro::Task<void> ParentalControl::handleToggle(bool newValue, AskPin askPin)
{
    QCoro::Task<bool> confirmed = confirmSwitch(newValue, askPin);
    const bool allowed = co_await confirmed;
    if (allowed)
        ParentalLock::setEnabled(newValue);
}

QCoro::Task<void> ParentalControl::handleChangePin(AskPin askPin)
{
    if (ParentalLock::isPinSet()) {
        QCoro::Task<bool> checked = askPin(false);
        const bool accepted = co_await checked;
        if (!accepted)
            co_return;
    }
    // Reached without a check when no PIN exists yet, otherwise only after the old one was
    // accepted.
    QCoro::Task<bool> stored = askPin(true);
    co_await stored;
}

}  // namespace quorvel
