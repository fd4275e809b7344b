#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <vector>

namespace quorvel {

// The application's only way to the main window: full screen, maximise, minimise, close, show
// and focus, always-on-top, and the moment the window is ready to be shown.
class WindowControl : public QObject {
    Q_OBJECT
public:
    static WindowControl& instance();

    void attach(QWindow* window);
    QWindow* window() const { return window_; }

    void setMaximizable(bool on);
    void setFullScreen(bool on);
    bool isFullScreen() const;
    void maximize();
    void unmaximize();
    bool isMaximized() const;
    void minimize();
    void close();
    void show();
    void focus();
    void setAlwaysOnTop(bool on);
    void setResizable(bool on);

    // Runs `callback` once the window is ready to be shown (right away when it already is).
    void waitUntilReadyToShow(std::function<void()> callback);
    // Called by the shell once its first screen is loaded.
    void markReadyToShow();
    bool isReadyToShow() const { return ready_; }

signals:
    void fullScreenChanged(bool fullScreen);

private:
    QWindow& requireWindow() const;

    QPointer<QWindow> window_;
    bool ready_ = false;
    std::vector<std::function<void()>> readyCallbacks_;
};

}  // namespace quorvel
