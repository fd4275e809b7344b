#pragma once

// The desktop's full-screen behaviour: while full screen, a title bar slides in when the mouse
// moves and hides again a second later; maximising always yields full screen.

#include "helpers/Timers.h"

#include <QObject>
#include <QPointF>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

class TitleBarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shell's title bar")
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY changed)
    Q_PROPERTY(bool titleBarVisible READ titleBarVisible NOTIFY changed)
public:
    static constexpr int kHideAfterMs = 1000;
    static TitleBarState& instance();

    bool fullScreen() const { return fullScreen_; }
    bool titleBarVisible() const { return titleBarVisible_; }

    // Listens to the window's state from now on; nullptr stops listening.
    void listenTo(QWindow* window);
    // The window's state changed (called by the listener; tests call it directly).
    void onWindowState(Qt::WindowStates state);

    Q_INVOKABLE void pointerMoved();
    // Where the pointer is over the window. Qt Quick also reports a pointer that stands still (the
    // window appearing under it, and each frame while something on screen changes, such as a
    // blinking text cursor): only a report at another place than the last is a movement.
    Q_INVOKABLE void pointerAt(QPointF position);
    Q_INVOKABLE void pointerInTitleBar(bool inside);
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void leaveFullScreen();
    // F11: full screen on, or off again.
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void close();

signals:
    void changed();

private:
    TitleBarState();
    void set(bool fullScreen, bool visible);

    bool fullScreen_ = true;  // start-up puts the window in full screen
    bool titleBarVisible_ = false;
    bool pointerInside_ = false;
    std::optional<QPointF> lastPointer_;
    OneShot hideTimer_;
    QMetaObject::Connection connection_;
};

}  // namespace quorvel
