/*
 * Turns window-state and pointer reports into two flags, full screen and title bar visible, that
 * QML binds to. The flags change only in set(), which signals only real changes. Pointer movement
 * shows the bar and the one-second timer hides it again, while the actions call the window service
 * and go on even when it throws.
 */
#include "presentation/shell/TitleBarState.h"

#include "platform/window/WindowControl.h"

namespace quorvel {

namespace {

// Window-service failures (no window, a platform that refuses) are ignored here.
template <class F>
void quietly(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

TitleBarState& TitleBarState::instance()
{
    static TitleBarState state;
    return state;
}

TitleBarState::TitleBarState()
{
    hideTimer_.setAction([this] { set(fullScreen_, false); });
}

void TitleBarState::listenTo(QWindow* window)
{
    disconnect(connection_);
    hideTimer_.cancel();
    if (window)
        connection_ = connect(window, &QWindow::windowStateChanged, this, [this](Qt::WindowState s) { onWindowState(s); });
}

void TitleBarState::onWindowState(Qt::WindowStates state)
{
    // Tested first, so a minimized window keeps its flags even if the full-screen bit is set as
    // well.
    if (state & Qt::WindowMinimized)
        return;
    if (state & Qt::WindowFullScreen) {
        set(true, titleBarVisible_);
    } else if (state & Qt::WindowMaximized) {
        quietly([] { WindowControl::instance().setFullScreen(true); });
        set(true, titleBarVisible_);
    } else {
        set(false, false);
    }
}

void TitleBarState::pointerMoved()
{
    if (!fullScreen_)
        return;
    set(true, true);
    // No countdown starts while the pointer rests on the bar; pointerInTitleBar(false) starts it
    // later.
    if (!pointerInside_)
        hideTimer_.start(kHideAfterMs);
}

void TitleBarState::pointerAt(QPointF position)
{
    // The first report only stores a reference point: with no earlier position it is no movement.
    const bool moved = lastPointer_ && *lastPointer_ != position;
    lastPointer_ = position;
    if (moved)
        pointerMoved();
}

void TitleBarState::pointerInTitleBar(bool inside)
{
    pointerInside_ = inside;
    if (inside)
        hideTimer_.cancel();
    else if (titleBarVisible_)
        hideTimer_.start(kHideAfterMs);
}

void TitleBarState::minimize()
{
    quietly([] { WindowControl::instance().minimize(); });
}

void TitleBarState::leaveFullScreen()
{
    quietly([] { WindowControl::instance().setFullScreen(false); });
    quietly([] { WindowControl::instance().unmaximize(); });
    set(false, false);
}

void TitleBarState::toggleFullScreen()
{
    // Stays false when the query throws, so the toggle then asks for full screen.
    bool on = false;
    quietly([&on] { on = WindowControl::instance().isFullScreen(); });
    if (on)
        leaveFullScreen();
    else
        quietly([] { WindowControl::instance().setFullScreen(true); });
}

void TitleBarState::close()
{
    quietly([] { WindowControl::instance().close(); });
}

void TitleBarState::set(bool fullScreen, bool visible)
{
    // Comes before the early return, so a pending hide is dropped even when neither flag changes.
    if (!fullScreen)
        hideTimer_.cancel();
    if (fullScreen == fullScreen_ && visible == titleBarVisible_)
        return;
    fullScreen_ = fullScreen;
    titleBarVisible_ = visible;
    emit changed();
}

}  // namespace quorvel
