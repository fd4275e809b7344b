/*
 * Merges the application's state changes and its windows' visibility changes into one signal,
 * which may fire more than once for a single trip to the background.
 */
#include "presentation/player/BackgroundWatcher.h"

#include <QGuiApplication>
#include <QWindow>

namespace quorvel {

BackgroundWatcher::BackgroundWatcher(QObject* parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
            emit wentToBackground();
    });
    // Covers the windows that exist at this moment, so the watcher has to be created after the
    // player's window.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
            if (visibility == QWindow::Minimized || visibility == QWindow::Hidden)
                emit wentToBackground();
        });
}

}  // namespace quorvel
