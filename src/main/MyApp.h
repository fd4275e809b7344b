#pragma once

#include <QObject>
#include <QQuickView>

namespace quorvel {

// The application shell: owns the process-wide state and puts the first screen into the window.
class MyApp : public QObject {
    Q_OBJECT
public:
    static MyApp& instance();

    // Loads the root screen into the host's view; false when it cannot be loaded.
    bool start(QQuickView& view);
};

}  // namespace quorvel
