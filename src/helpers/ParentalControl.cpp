#include "helpers/ParentalControl.h"

#include "helpers/ParentalLock.h"

namespace quorvel {

QCoro::Task<void> ParentalControl::handleToggle(bool newValue, AskPin askPin)
{
    // On without a PIN sets one first; off with a PIN checks it. Each await is its own statement:
    // GCC 12 mishandles co_await inside && conditions.
    const bool pinSet = ParentalLock::isPinSet();
    const bool needsAsking = newValue ? !pinSet : pinSet;
    if (needsAsking) {
        QCoro::Task<bool> asked = askPin(newValue);
        const bool accepted = co_await asked;
        if (!accepted)
            co_return;
    }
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
    QCoro::Task<bool> stored = askPin(true);
    co_await stored;
}

}  // namespace quorvel
