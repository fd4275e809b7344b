#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace quorvel {

// The parental control dialog's two actions, with the PIN dialog supplied by the screen.
class ParentalControl {
public:
    using AskPin = std::function<QCoro::Task<bool>(bool setMode)>;
    static QCoro::Task<void> handleToggle(bool newValue, AskPin askPin);
    static QCoro::Task<void> handleChangePin(AskPin askPin);
    // The PIN rule of every switch behind the lock: switching on without a PIN sets one first,
    // switching off with a PIN checks it. True when the switch may go ahead.
    static QCoro::Task<bool> confirmSwitch(bool newValue, AskPin askPin);
};

}  // namespace quorvel
