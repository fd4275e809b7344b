#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>

namespace quorvel {

// `quorvel --demo`: the bundled demo panel runs as a child process on a free loopback port, the
// server directory points at it and the program keeps its data in a folder of its own, so a user's
// real profiles are untouched. Sign in with server number 1, user "demo", password "demo".
class DemoMode : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kServerNumber = "1";
    static constexpr const char* kUser = "demo";
    static constexpr const char* kPassword = "demo";

    static bool requested(const QStringList& arguments) { return arguments.contains(QStringLiteral("--demo")); }
    static DemoMode& instance();

    // Starts the panel and points the directory and the data folder at the demo; false with a
    // reason when the panel cannot be started.
    bool start(const QStringList& arguments, QString* error);
    void stop();
    bool isRunning() const { return panel_.state() == QProcess::Running; }
    QString base() const { return base_; }
    // The panel's catalogue as an M3U playlist, the way panels hand it out.
    QString playlistAddress() const;

private:
    DemoMode() = default;
    QProcess panel_;
    QString base_;
};

}  // namespace quorvel
