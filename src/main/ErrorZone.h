#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QCoro/QCoroTask>

#include <exception>

namespace quorvel {

// Every error nobody caught ends up here: "FATAL in zone: <error>" and a stack trace line in the
// start-up log. The program keeps running, except after a qFatal or a crash signal, which are
// logged before the process dies.
void reportUncaught(std::exception_ptr error);

// Installs the qFatal message hook, the terminate handler and the crash-signal handlers.
void installErrorZone();

// Starts a coroutine nobody awaits; an exception escaping it is reported instead of lost.
void runDetached(QCoro::Task<void> task);

// Applications whose event dispatch reports exceptions escaping an event handler or slot.
template <class Base>
class Guarded : public Base {
public:
    using Base::Base;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return Base::notify(receiver, event);
        } catch (...) {
            reportUncaught(std::current_exception());
            return false;
        }
    }
};

using GuardedCoreApplication = Guarded<QCoreApplication>;
using GuardedGuiApplication = Guarded<QGuiApplication>;

}  // namespace quorvel
