// quorvel: the program the user starts. It opens the main window and hands it, with the
// command-line arguments, to the application logic.
#include "main/AppMain.h"
#include "core/ErrorZone.h"
#include "platform/window/WaylandInput.h"

#include <QQmlEngine>
#include <QQuickView>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt ends the process when no platform plugin can start, so on Linux the environment is checked
// first to give a readable message. QT_QPA_PLATFORM counts as well, since a platform such as
// offscreen needs no display server.
bool displayAvailable()
{
#if defined(Q_OS_LINUX)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "quorvel: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it from a desktop session, or under a virtual display: xvfb-run -a build/bin/quorvel\n");
        return 1;
    }
    // Goes in before the application object so that a qFatal or crash while Qt starts is logged as
    // well.
    quorvel::installErrorZone();
    if (const QString note = quorvel::WaylandInput::guardInputMethods(); !note.isEmpty())
        std::fprintf(stderr, "quorvel: %s\n", qPrintable(note));
    quorvel::GuardedGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quorvel"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quorvel"));

    QStringList arguments = QGuiApplication::arguments();
    arguments.removeFirst();

    // Logical pixels: Qt scales them by the monitor's DPI.
    QQuickView view;
    if (!view.engine()) {
        std::fprintf(stderr, "quorvel: cannot create the QML engine\n");
        return 1;
    }
    view.setTitle(QStringLiteral("quorvel"));
    view.setPosition(10, 10);
    view.resize(1280, 720);
    // With no slot on this signal Qt itself reports the error and ends the process; the slot
    // replaces that with a message and exit code 1.
    QObject::connect(&view, &QQuickWindow::sceneGraphError, &app, [](QQuickWindow::SceneGraphError, const QString& message) {
        std::fprintf(stderr, "quorvel: cannot create the window: %s\n", message.toLocal8Bit().constData());
        std::exit(1);
    });
    QObject::connect(view.engine(), &QQmlEngine::quit, &app, &QGuiApplication::quit);

    // The coroutine starts at once, and the event loop in exec() drives what is left after it
    // suspends. view lives in this stack frame, so it stays valid until exec() has returned.
    quorvel::runDetached(quorvel::appMain(view, arguments));
    return app.exec();
}
