#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QCoro/QCoroTask>

#include <clocale>
#include <exception>
#include <utility>

namespace quorvel {

// Every error nobody caught ends up here: "FATAL in zone: <error>" and a stack trace line in the
// start-up log. The program keeps running, except after a qFatal or a crash signal, which are
// logged before the process dies.
void reportUncaught(std::exception_ptr error);

// Installs the qFatal message hook, the terminate handler and the crash-signal handlers.
void installErrorZone();

// Starts a coroutine nobody awaits; an exception escaping it is reported instead of lost.
void runDetached(QCoro::Task<void> task);

// The C library reads and writes numbers in the C locale whatever the user's language: the
// application object takes LC_NUMERIC from the environment, and libmpv refuses to start when the
// decimal separator is not a point. Text is shown through Qt's own locale, so nothing is lost.
inline void useCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

// Applications whose event dispatch reports exceptions escaping an event handler or slot, and
// whose C library numbers stay in the C locale.
template <class Base>
class Guarded : public Base {
public:
    template <class... Args>
    Guarded(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        useCNumericLocale();
    }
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
