// The real program on a real X display, driven by real key events (XTEST through xdotool), under
// an ordinary desktop language: a user who only types and presses Tab and Enter signs in.
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// An Xvfb server of its own (it picks a free display).
class XDisplay {
public:
    XDisplay()
    {
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24")});
        if (server_.waitForStarted(10000) && server_.waitForReadyRead(10000))
            name_ = QStringLiteral(":") + QString::fromLatin1(server_.readLine().trimmed());
    }
    ~XDisplay()
    {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
    }
    QString name() const { return name_; }

    // Waits until a visible window named `name` is mapped. xdotool's own --sync gives up with an X
    // error when a window it is looking at goes away during the search (the splash screen handing
    // over), so the search is simply asked again.
    bool waitForWindow(const QString& name, int timeoutMs) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name}))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // Runs xdotool on this display; true when it succeeded.
    bool xdotool(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(30000) && tool.exitCode() == 0;
    }

private:
    QProcess server_;
    QString name_;
};

// Whether the panel has seen a request whose target holds all of `parts`.
bool panelSaw(const test::DemoPanel& panel, const QStringList& parts)
{
    for (const auto& r : panel.requests()) {
        const QString target = r.toObject().value(QStringLiteral("target")).toString();
        bool all = true;
        for (const QString& p : parts)
            all = all && target.contains(p);
        if (all)
            return true;
    }
    return false;
}

}  // namespace

TEST(DesktopKeyboard, TypingTabAndEnterAloneSignInAtARealDisplay)
{
    XDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb is part of the installed dependencies";
    test::DemoPanel panel;
    QTemporaryDir data, logs;

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QStringLiteral("LOCALAPPDATA"), logs.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), {QStringLiteral("--data-dir"), data.path(), QStringLiteral("--directory"), panel.base()});
    ASSERT_TRUE(program.waitForStarted(10000));

    // Without a window manager the keyboard follows the pointer: put it over the window.
    ASSERT_TRUE(display.waitForWindow(QStringLiteral("^quorvel$"), 30000));
    ASSERT_TRUE(display.xdotool({QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("400")}));
    // The intro screen, once the splash screen has handed over: the number field has the focus.
    QByteArray said;
    const auto saidSoFar = [&] {
        said += program.readAllStandardError();
        return said;
    };
    ASSERT_TRUE(test::waitUntil([&] { return saidSoFar().contains("Screen: /intro"); }, 30000)) << said.toStdString();
    QTest::qWait(500);  // the screen's entry transition
    ASSERT_TRUE(display.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")}));
    ASSERT_TRUE(display.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(test::waitUntil([&] { return panelSaw(panel, {QStringLiteral("/Master/Servers/1.json")}); }, 15000))
        << "the typed number never reached the directory";

    // The register screen: user name focused, Tab to the password, Enter sends the form.
    ASSERT_TRUE(test::waitUntil([&] { return saidSoFar().contains("Screen: /register"); }, 15000)) << said.toStdString();
    QTest::qWait(500);
    ASSERT_TRUE(display.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("demo")}));
    ASSERT_TRUE(display.xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
    ASSERT_TRUE(display.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("demo")}));
    ASSERT_TRUE(display.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(test::waitUntil(
        [&] { return panelSaw(panel, {QStringLiteral("player_api.php"), QStringLiteral("username=demo"), QStringLiteral("password=***")}); }, 15000))
        << "the sign-in request never came with the typed user name";
    // The panel accepted what was typed: the profile is among the saved ones.
    const QString settings = QDir(data.path()).filePath(QStringLiteral("settings.gs"));
    EXPECT_TRUE(test::waitUntil([&] { return test::readFile(settings).contains("\"all_users\":[{\"user_info\":{\"username\":\"demo\""); }, 15000))
        << test::readFile(settings).left(400).toStdString();

    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
}
