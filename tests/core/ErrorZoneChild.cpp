// Child program for the error-zone tests: it starts the way the program does and then fails in
// the way its first argument names.
#include "core/ErrorZone.h"
#include "core/StartupLog.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <stdexcept>

using namespace quorvel;

namespace {
QCoro::Task<void> failingCoroutine()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
    throw std::runtime_error("coroutine failed");
}
}  // namespace

int main(int argc, char** argv)
{
    installErrorZone();
    GuardedCoreApplication app(argc, argv);
    initStartupLog();
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();

    if (mode == QLatin1String("event")) {
        QTimer::singleShot(0, [] { throw std::runtime_error("handler failed"); });
    } else if (mode == QLatin1String("coroutine")) {
        runDetached(failingCoroutine());
    } else if (mode == QLatin1String("qfatal")) {
        QTimer::singleShot(0, [] { qFatal("fatal condition %d", 42); });
    } else if (mode == QLatin1String("segv")) {
        QTimer::singleShot(0, [] { std::raise(SIGSEGV); });
    } else {
        return 2;
    }
    // Still alive after an ordinary uncaught error: say so and end normally.
    QTimer::singleShot(200, [] {
        logStartup(QStringLiteral("still running"));
        QCoreApplication::exit(0);
    });
    return app.exec();
}
