// Runs the GoogleTest cases inside a Qt application, so tests can use the event loop, timers
// and coroutines.
#include "core/ErrorZone.h"
#include "platform/window/WaylandInput.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: on a Wayland display without a seat, no input methods.
    quorvel::WaylandInput::guardInputMethods();
    quorvel::GuardedGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
