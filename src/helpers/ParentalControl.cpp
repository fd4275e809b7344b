#include "helpers/ParentalControl.h"

#include "helpers/ParentalLock.h"

namespace quorvel {

QCoro::Task<void> ParentalControl::handleToggle(bool newValue, AskPin askPin)
{
    const bool pinSet = ParentalLock::isPinSet();
    if (newValue) {
        if (!pinSet && !co_await askPin(true))
            co_return;
        ParentalLock::setEnabled(true);
    } else {
        if (pinSet && !co_await askPin(false))
            co_return;
        ParentalLock::setEnabled(false);
    }
}

QCoro::Task<void> ParentalControl::handleChangePin(AskPin askPin)
{
    if (ParentalLock::isPinSet() && !co_await askPin(false))
        co_return;
    co_await askPin(true);
}

}  // namespace quorvel
