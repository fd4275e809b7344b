/*
 * Passes window commands on to the one QWindow given to attach(), held in a QPointer that turns
 * null when the window is destroyed. Commands go through requireWindow(), which throws without a
 * window, while the state queries answer false. Ready callbacks wait in readyCallbacks_ until
 * markReadyToShow(), which has to follow attach() because attach() resets the flag.
 */
#include "platform/window/WindowControl.h"

#include <stdexcept>

namespace quorvel {

WindowControl& WindowControl::instance()
{
    static WindowControl control;
    return control;
}

// Waiting callbacks are kept: they run at the next markReadyToShow().
void WindowControl::attach(QWindow* window)
{
    window_ = window;
    ready_ = false;
    if (window)
        connect(window, &QWindow::windowStateChanged, this,
                [this](Qt::WindowState state) { emit fullScreenChanged(state == Qt::WindowFullScreen); });
}

QWindow& WindowControl::requireWindow() const
{
    if (!window_)
        throw std::runtime_error("no main window");
    return *window_;
}

void WindowControl::setMaximizable(bool on)
{
    auto& w = requireWindow();
    w.setFlag(Qt::WindowMaximizeButtonHint, on);
}

void WindowControl::setFullScreen(bool on)
{
    auto& w = requireWindow();
    if (on)
        w.showFullScreen();
    else
        w.showNormal();
}

bool WindowControl::isFullScreen() const { return window_ && window_->windowStates().testFlag(Qt::WindowFullScreen); }

void WindowControl::maximize() { requireWindow().showMaximized(); }
void WindowControl::unmaximize() { requireWindow().showNormal(); }
bool WindowControl::isMaximized() const { return window_ && window_->windowStates().testFlag(Qt::WindowMaximized); }
void WindowControl::minimize() { requireWindow().showMinimized(); }
void WindowControl::close() { requireWindow().close(); }

void WindowControl::show()
{
    auto& w = requireWindow();
    if (!w.isVisible())
        w.show();
}

void WindowControl::focus() { requireWindow().requestActivate(); }

void WindowControl::setAlwaysOnTop(bool on)
{
    auto& w = requireWindow();
    w.setFlag(Qt::WindowStaysOnTopHint, on);
}

void WindowControl::setResizable(bool on)
{
    auto& w = requireWindow();
    // Both bounds are lifted, or a window pinned below would keep its fixed size.
    if (on) {
        w.setMinimumSize(QSize(0, 0));
        w.setMaximumSize(QSize(16777215, 16777215));
    } else {
        // Equal bounds pin the current size: at 1280x720 both become 1280x720.
        w.setMinimumSize(w.size());
        w.setMaximumSize(w.size());
    }
}

void WindowControl::waitUntilReadyToShow(std::function<void()> callback)
{
    if (ready_) {
        // Queued, so the callback runs from the event loop after this call has returned, as it
        // does when markReadyToShow() releases it.
        QMetaObject::invokeMethod(this, std::move(callback), Qt::QueuedConnection);
        return;
    }
    readyCallbacks_.push_back(std::move(callback));
}

void WindowControl::markReadyToShow()
{
    if (ready_)
        return;
    ready_ = true;
    auto callbacks = std::move(readyCallbacks_);
    // A moved-from vector has no guaranteed content, hence the clear.
    readyCallbacks_.clear();
    for (auto& callback : callbacks)
        QMetaObject::invokeMethod(this, std::move(callback), Qt::QueuedConnection);
}

}  // namespace quorvel
