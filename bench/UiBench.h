#pragma once

// What the benchmarks of real screens share: the program's shell on a large demo panel in an
// offscreen window, finding items, waiting, and the interface thread's longest stall.

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace bench {

QQuickItem* find(QQuickItem* item, const QString& name);
bool waitFor(const std::function<bool()>& done, int ms);
// Runs the event loop for `ms`, one event at a time (key presses at a given rate).
void pump(int ms);

// The shell signed in to a large demo panel, in a 1280x720 window, home shown and the full
// catalogue loaded. Offscreen unless QT_QPA_PLATFORM says otherwise (set before the
// application object is made).
class UiShell {
public:
    explicit UiShell(const QStringList& panelArguments = LargePanel::defaultArguments());
    // False (and a line on stderr) when the shell did not start or the catalogue did not load.
    bool start(const char* benchName);
    QQuickView& view() { return view_; }
    QQuickItem* root() const { return view_.rootObject(); }

private:
    LargePanel panel_;
    QTemporaryDir data_;
    QQuickView view_;
};

// The longest gap between two beats of a 1 ms timer while `work` runs.
class StallProbe {
public:
    StallProbe();
    int over50() const { return over50_; }
    double measure(const std::function<void()>& work);

private:
    QTimer heartbeat_;
    QElapsedTimer beat_;
    double longest_ = 0;
    int over50_ = 0;
    QElapsedTimer run_;
};

}  // namespace bench
