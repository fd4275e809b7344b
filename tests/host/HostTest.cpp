/*
 * Runs the built program as a child process on an Xvfb display, on the offscreen platform, with no
 * display at all or on a Wayland compositor, and judges it by what can be seen from outside: its
 * error output, its exit code, its startup log and the requests the demo panel received. Two tests
 * stay inside this process instead: one runs appMain on a view of its own, the other hands
 * argument lists to openTargetFrom. Each child gets a log folder of its own through LOCALAPPDATA,
 * so a test reads only its own run's log. The playback tests share startPlayingAFilm and
 * endProgram, called in that order on one QProcess.
 */
#include "helpers/SettingsStore.h"
#include "main/AppMain.h"
#include "presentation/shell/Toaster.h"
#include "main/OpenTarget.h"
#include "main/PlatformState.h"
#include "platform/window/WindowControl.h"
#include "repository/locale/DataDirectory.h"
#include "repository/locale/Storage.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include "support/Wait.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// A copy of this process's own environment, so whatever display variables the suite was started
// with are passed on; each test then sets or removes the ones it depends on. The tests look for
// the log at Quorvel/startup.log under `logDir`.
QProcessEnvironment baseEnvironment(const QString& logDir)
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOCALAPPDATA"), logDir);
    return env;
}

// Starts the program with a film of the panel's on its command line and waits until the player
// screen shows and the engine has fetched the stream. What the program said until then.
QByteArray startPlayingAFilm(QProcess& program, const QProcessEnvironment& env, const test::DemoPanel& panel, const QString& dataDir)
{
    const QString film = QStringLiteral("/movie/demo/demo/1002.mp4");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), {QStringLiteral("--data-dir"), dataDir, panel.base() + film});
    EXPECT_TRUE(program.waitForStarted(10000));
    QByteArray said;
    const bool playing = test::waitUntil(
        [&] {
            // Each read empties the pipe, so the pieces are collected: the marker may arrive split
            // over two reads. Asking for the state too keeps a program that printed the line and
            // then died from counting as playing.
            said += program.readAllStandardError();
            return said.contains("Screen: player") && program.state() == QProcess::Running;
        },
        30000);
    // Not ASSERT_TRUE, which gtest allows only in functions returning void. After a failure here
    // the function still goes on and returns what was said.
    EXPECT_TRUE(playing) << said.toStdString();
    // The player screen alone doesn't prove that anything was fetched, so the panel's own record
    // is searched for exactly this path.
    const auto requested = [&] {
        for (const auto& r : panel.requests())
            if (r.toObject().value(QStringLiteral("path")).toString() == film)
                return true;
        return false;
    };
    EXPECT_TRUE(test::waitUntil(requested, 20000)) << "the engine fetched the stream";
    return said;
}

void endProgram(QProcess& program)
{
    // A polite request first, with 10 s to shut down; the kill is for a program that doesn't
    // react. How it ended is not checked here.
    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
}

}  // namespace

TEST(Host, OpensItsWindowOnADisplayAndClosingItEndsWithExitCodeZero)
{
    QProcess xvfb;
    // With -displayfd 1 the server picks a free display and writes its number to standard output
    // once it is ready. The read below therefore serves as the wait for readiness too: "99\n"
    // becomes ":99".
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24")});
    ASSERT_TRUE(xvfb.waitForStarted(10000)) << "Xvfb is part of the installed dependencies";
    ASSERT_TRUE(xvfb.waitForReadyRead(10000));
    const QString display = QStringLiteral(":") + QString::fromLatin1(xvfb.readLine().trimmed());

    QTemporaryDir logDir, dataDir;
    QProcess program;
    auto env = baseEnvironment(logDir.path());
    env.insert(QStringLiteral("DISPLAY"), display);
    // Named outright, so that a Wayland session or another platform inherited from the suite's
    // environment can't take the window away from the Xvfb display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), {QStringLiteral("--data-dir"), dataDir.path()});
    ASSERT_TRUE(program.waitForStarted(10000));

    QProcess closer;
    // The helper finds its display through DISPLAY, so it needs the same environment as the
    // program to see the program's window.
    closer.setProcessEnvironment(env);
    // The 30 s limit only the search for the window. After that the helper pauses 1.5 s and sends
    // up to three close requests, 3 s apart, which adds to its running time.
    closer.start(QStringLiteral(QUORVEL_BIN_DIR "/close-window"), {QStringLiteral("quorvel"), QStringLiteral("30"), QStringLiteral("--when-full-screen")});
    ASSERT_TRUE(closer.waitForFinished(40000));
    const QByteArray closerOut = closer.readAllStandardOutput();
    // Zero means that the window was found and asked to close, not that it went; the wait for the
    // program below tests that. The helper returns 1 for no such window and 2 for no connection.
    EXPECT_EQ(closer.exitCode(), 0) << closerOut.toStdString() << closer.readAllStandardError().toStdString();
    // No window manager runs on this display, so the window keeps the geometry the host gave it
    // (a window manager would then honour the switch to full screen).
    EXPECT_TRUE(closerOut.contains("geometry 10 10 1280 720")) << closerOut.toStdString();

    ASSERT_TRUE(program.waitForFinished(20000)) << "closing the window must end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QByteArray log = test::readFile(QDir(logDir.path()).filePath(QStringLiteral("Quorvel/startup.log")));
    EXPECT_TRUE(log.contains("Boot: web=false desktop=true mobile=false")) << log.toStdString();
    EXPECT_TRUE(log.contains("  ok: storage_default"));
    EXPECT_TRUE(log.contains("Init complete, calling runApp"));
    xvfb.terminate();  // lets the server remove its lock and socket files
    if (!xvfb.waitForFinished(5000)) xvfb.kill();
    // Collects the server after a kill; when it has already ended, this returns at once.
    xvfb.waitForFinished();
}

TEST(Host, DemoModeRunsItsOwnPanelAndStopsItWithTheProgram)
{
    QTemporaryDir logDir, dataDir;
    QProcess program;
    auto env = baseEnvironment(logDir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), {QStringLiteral("--demo"), QStringLiteral("--data-dir"), dataDir.path()});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString logPath = QDir(logDir.path()).filePath(QStringLiteral("Quorvel/startup.log"));
    ASSERT_TRUE(test::waitUntil([&] { return test::readFile(logPath).contains("Init complete, calling runApp"); }, 20000));
    // The log is read once, after the last start-up line has appeared, so the demo line has to be
    // written before that one.
    const QByteArray log = test::readFile(logPath);
    const qsizetype at = log.indexOf("Demo mode: demo panel at ");
    ASSERT_GE(at, 0) << log.toStdString();
    // 25 is the length of the text searched for above, so the cut starts right at the address;
    // section() then drops everything from the first semicolon on.
    const QString base = QString::fromLatin1(log.mid(at + 25)).section(QLatin1Char(';'), 0, 0);
    // The directory answers for the demo number.
    EXPECT_TRUE(test::httpGet(base + QStringLiteral("/Master/Servers/1.json")).contains("Quorvel Demo"));
    program.terminate();
    program.waitForFinished(10000);
    // The child went with the program.
    EXPECT_TRUE(test::waitUntil([&] { return test::httpGet(base + QStringLiteral("/Master/Servers/1.json")).isEmpty(); }, 10000));
}

TEST(Host, WithoutADisplayItSaysSoInsteadOfCrashing)
{
    QTemporaryDir logDir;
    QProcess program;
    auto env = baseEnvironment(logDir.path());
    // All three have to go: any one inherited from the suite's environment could still lead the
    // program to a display or to a platform that needs none.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"));
    ASSERT_TRUE(program.waitForFinished(10000));
    // An exit code only means something after a normal exit, so a crash fails here and isn't
    // mistaken for the orderly refusal with code 1.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("no display found"));
}

TEST(AppMain, RunsTheStepsThenShowsTheShellFullScreen)
{
    QTemporaryDir logDir;
    // Set before appMain runs, because this test has no child process whose environment could
    // carry the log folder.
    qputenv("LOCALAPPDATA", logDir.path().toUtf8());
    test::TempDataDir data;
    QQuickView view;
    view.setTitle(QStringLiteral("quorvel"));
    view.setPosition(10, 10);
    view.resize(1280, 720);
    EXPECT_EQ(view.geometry(), QRect(10, 10, 1280, 720));

    const QString otherData = data.file(QStringLiteral("chosen"));
    // The last run was killed in the middle of a restore: its journal is left.
    ASSERT_TRUE(QDir().mkpath(otherData));
    // Has to be in place before appMain starts, in the folder that --data-dir will name. Its
    // single write sets player_type to "vlc", which is read back from the settings below.
    test::writeFile(QDir(otherData).filePath(QStringLiteral("pending-writes.json")),
                    R"({"writes":[{"container":"settings","key":"player_type","value":"vlc"}]})");
    QStringList arguments = {QStringLiteral("--tv"), QStringLiteral("--data-dir"), otherData};
    // Runs the event loop until the coroutine has ended, so the start-up steps can be checked
    // directly afterwards. Visibility and full screen are still polled, as the window system may
    // take longer.
    QCoro::waitFor(appMain(view, std::move(arguments)));
    EXPECT_TRUE(PlatformState::isTV());
    EXPECT_EQ(DataDirectory::path(), otherData);
    EXPECT_TRUE(Storage::isOpen(QStringLiteral("settings")));
    EXPECT_TRUE(Storage::isOpen(QStringLiteral("favorites")));
    EXPECT_TRUE(Storage::isOpen(QStringLiteral("downloads")));
    ASSERT_NE(view.rootObject(), nullptr);
    EXPECT_EQ(view.rootObject()->objectName(), QStringLiteral("shellRoot"));
    ASSERT_TRUE(test::waitUntil([&] { return view.isVisible(); }));
    ASSERT_TRUE(test::waitUntil([&] { return WindowControl::instance().isFullScreen(); }));
    EXPECT_TRUE(view.flags().testFlag(Qt::WindowMaximizeButtonHint));
    // The cut restore was finished before anything read the settings, and the user is told.
    EXPECT_EQ(SettingsStore::read("player_type").value_or(ordered_json()), ordered_json("vlc"));
    EXPECT_FALSE(QFile::exists(QDir(otherData).filePath(QStringLiteral("pending-writes.json"))));
    EXPECT_TRUE(test::waitUntil([] { return Toaster::instance().titleKey() == QLatin1String("restore_finished_after_cut"); }));

    const QByteArray log = test::readFile(QDir(logDir.path()).filePath(QStringLiteral("Quorvel/startup.log")));
    // Every step is tried in order and each reports how it went.
    QStringList order;
    // The message starts at column 27 of a log line and "init: " takes six more, hence 33: "init:
    // cache_manager" yields "cache_manager". The "  ok: " lines and "Init complete" don't match
    // and are passed over.
    for (const QByteArray& line : log.split('\n'))
        if (line.size() > 27 && line.mid(27).startsWith("init: "))
            order << QString::fromUtf8(line.mid(33));
    // The whole list is compared, so a missing, repeated, added or swapped step fails. A new
    // start-up step has to be entered here at its place.
    EXPECT_EQ(order, (QStringList{"platform_state", "window_manager", "desktop_download_service", "restart_service",
                                  "media_engine_mpv", "media_engine_vlc", "storage_default", "storage_favorites",
                                  "storage_downloads", "cache_manager", "localization"}));
    EXPECT_TRUE(log.contains("  ok: cache_manager"));
    EXPECT_TRUE(log.contains("  ok: desktop_download_service"));
    EXPECT_TRUE(log.contains("  ok: localization"));
    EXPECT_TRUE(log.contains("  ok: media_engine_mpv"));
    EXPECT_TRUE(log.contains("  ok: media_engine_vlc"));
    EXPECT_TRUE(log.contains("  ok: restart_service"));
    EXPECT_TRUE(log.endsWith(" Init complete, calling runApp\n")) << log.toStdString();
    // The --tv argument switched this on for the whole process; tests that run later in it should
    // not inherit TV mode.
    PlatformState::setTV(false);
}

TEST(OpenTarget, TheFirstArgumentThatIsNoOptionIsTheStreamOrFileToOpen)
{
    const QString here = QStringLiteral("/home/ann/Videos");
    // An option's value is no target: in "--data-dir film.mkv clip.mp4" the first name belongs to
    // the option, so clip.mp4 is opened, resolved against `here`. The film with a colon in its
    // name checks that "Downloads/Film" isn't taken for an address scheme.
    struct Case {
        QStringList arguments;
        QString expected;  // empty: nothing to open
    } cases[] = {
        {{}, {}},
        {{QStringLiteral("--tv"), QStringLiteral("--demo")}, {}},
        {{QStringLiteral("--data-dir"), QStringLiteral("/tmp/d"), QStringLiteral("--directory"), QStringLiteral("http://dir.example")}, {}},
        {{QStringLiteral("http://panel.example:8080/movie/u/p/1.mp4")}, QStringLiteral("http://panel.example:8080/movie/u/p/1.mp4")},
        {{QStringLiteral("--tv"), QStringLiteral("https://cdn.example/live.m3u8?token=a%20b")}, QStringLiteral("https://cdn.example/live.m3u8?token=a%20b")},
        {{QStringLiteral("--data-dir"), QStringLiteral("film.mkv"), QStringLiteral("clip.mp4")}, QStringLiteral("/home/ann/Videos/clip.mp4")},
        {{QStringLiteral("/srv/media/a b.ts")}, QStringLiteral("/srv/media/a b.ts")},
        {{QStringLiteral("file:///srv/media/x.mp4")}, QStringLiteral("/srv/media/x.mp4")},
        {{QStringLiteral("Downloads/Film: Teil 2.mkv")}, QStringLiteral("/home/ann/Videos/Downloads/Film: Teil 2.mkv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const auto target = openTargetFrom(c.arguments, here);
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(target.has_value());
            continue;
        }
        // Ends the test on an empty result, since the comparison below dereferences it.
        ASSERT_TRUE(target.has_value());
        // Files as their paths, streams as their addresses, exactly as given.
        EXPECT_EQ(target->isLocalFile() ? target->toLocalFile() : target->toString(QUrl::FullyEncoded), c.expected);
    }
    EXPECT_EQ(openTargetTitle(QUrl(QStringLiteral("http://h/movie/u/p/1002.mp4"))), QStringLiteral("1002.mp4"));
}

TEST(Host, AStreamGivenOnTheCommandLinePlaysAtOnce)
{
    test::DemoPanel panel;
    QTemporaryDir logDir, dataDir;
    QProcess program;
    auto env = baseEnvironment(logDir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The returned output isn't needed: the expectations inside already fail this test if the
    // player or the request doesn't come.
    startPlayingAFilm(program, env, panel, dataDir.path());
    endProgram(program);
}

// Run by the Wayland wrappers (with-weston.sh): the real program on a Weston compositor, once on a
// display with no seat at all and once with a keyboard seat, plays the stream it is given. On the
// first it turns input methods off (Qt 6.4 would end at the first text on screen), on the second
// it leaves them alone.
TEST(Host, OnAWaylandCompositorItStartsAndPlays)
{
    const QByteArray seat = qgetenv("QUORVEL_TEST_WAYLAND_SEAT");
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || seat.isEmpty())
        GTEST_SKIP() << "run under tests/support/with-weston.sh";
    test::DemoPanel panel;
    QTemporaryDir logDir, dataDir;
    QProcess program;
    auto env = baseEnvironment(logDir.path());
    // An input method chosen in the surrounding session would otherwise reach the program and blur
    // what it decides by itself from the seat.
    env.remove(QStringLiteral("QT_IM_MODULE"));
    QByteArray said = startPlayingAFilm(program, env, panel, dataDir.path());
    // The wait also runs the event loop, which lets QProcess notice a program that ends meanwhile,
    // before its state is checked.
    QTest::qWait(1500);  // pictures are drawn meanwhile
    said += program.readAllStandardError();
    EXPECT_EQ(program.state(), QProcess::Running) << said.toStdString();
    // One comparison covers both runs: with seat "none" the message must be there, with any other
    // value it must be absent.
    EXPECT_EQ(said.contains("offers no seat: input methods are off"), seat == "none") << said.toStdString();
    endProgram(program);
}
