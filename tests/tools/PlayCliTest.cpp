// quorvel-cli play and backends: the session code headless, one JSON event a line.
#include "support/DemoPanel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Turns the program's standard output into its events, in the order they were printed. Lines that
// don't open with a brace are dropped, such as the empty piece after the last newline. A line that
// opens with one but isn't valid JSON becomes an empty object, which named() then never matches.
QList<QJsonObject> events(const QByteArray& out)
{
    QList<QJsonObject> list;
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith('{'))
            list << QJsonDocument::fromJson(line).object();
    return list;
}

// Picks the events whose "event" field equals the given name and keeps their order, so last() on
// the result is the latest one. An object without that field compares as an empty string.
QList<QJsonObject> named(const QList<QJsonObject>& all, const char* name)
{
    QList<QJsonObject> list;
    for (const auto& e : all)
        if (e.value(QStringLiteral("event")).toString() == QLatin1String(name))
            list << e;
    return list;
}

}  // namespace

TEST(PlayCli, BackendsAndHeadlessPlayWithItsEventsAndResults)
{
    QTemporaryDir data;
    QProcess backends;
    backends.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), {QStringLiteral("backends")});
    ASSERT_TRUE(backends.waitForFinished(20000));
    // The whole output is compared, so adding an engine, changing the order or printing anything
    // else to standard output breaks this check.
    EXPECT_EQ(backends.readAllStandardOutput(), QByteArray("mpv\nvlc\nqt\n"));

    quorvel::test::DemoPanel panel;
    // The live flag decides two things below: which options the program is given, and which shape
    // of result the "end" event must carry.
    struct Case {
        const char* backend;
        QString path;
        bool live;
    } cases[] = {
        {"mpv", QStringLiteral("/movie/demo/demo/1002.mp4"), false},
        {"vlc", QStringLiteral("/live/demo/demo/2.m3u8"), true},
        {"qt", QStringLiteral("/movie/demo/demo/1002.mp4"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backend);
        QStringList args{QStringLiteral("--data-dir"), data.path(), QStringLiteral("play"), panel.base() + c.path,
                         QStringLiteral("--backend"), QString::fromLatin1(c.backend), QStringLiteral("--seconds"), QStringLiteral("3")};
        // A live source gets no start position. The movies start at 10 s, and the position and
        // result checks further down count on that number.
        if (c.live)
            args << QStringLiteral("--live");
        else
            args << QStringLiteral("--start") << QStringLiteral("10");
        QProcess play;
        play.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), args);
        // 30 s leaves ample room for 3 s of play plus start-up. An assertion that fails here
        // leaves the test, and the QProcess destructor then kills a child that still runs.
        ASSERT_TRUE(play.waitForFinished(30000));
        EXPECT_EQ(play.exitCode(), 0);
        const auto all = events(play.readAllStandardOutput());
        ASSERT_EQ(named(all, "opened").size(), 1);
        // An assertion rather than an expectation, because the next line reads element 0 of this
        // list.
        ASSERT_EQ(named(all, "first-frame").size(), 1);
        EXPECT_GE(named(all, "first-frame")[0].value(QStringLiteral("ms")).toInt(), 0);
        const auto positions = named(all, "position");
        ASSERT_FALSE(positions.isEmpty());
        // Play that ignored --start would run for 3 s from the beginning and end near 3, well
        // under 10.
        if (!c.live)
            EXPECT_GE(positions.last().value(QStringLiteral("s")).toDouble(), 10.0) << "started at 10 s";
        ASSERT_EQ(named(all, "end").size(), 1);
        // The type of the result depends on the source: the plain string "minimize" for live, an
        // array for a movie. The array's first number can't be below the 10 s start, and its
        // second must be at least 60.
        const QJsonValue result = named(all, "end")[0].value(QStringLiteral("result"));
        if (c.live) {
            EXPECT_EQ(result.toString(), QStringLiteral("minimize"));
        } else {
            ASSERT_TRUE(result.isArray());
            EXPECT_GE(result.toArray()[0].toDouble(), 10.0);
            EXPECT_GE(result.toArray()[1].toDouble(), 60.0);
        }
    }
}

// Most desktops run under their own language; the default engine must play there too.
TEST(PlayCli, DefaultEnginePlaysUnderTheUsersLanguageSetting)
{
    QTemporaryDir data;
    quorvel::test::DemoPanel panel;
    // The two differ in their decimal sign: a point in en_US, a comma in de_DE. Code that reads or
    // writes numbers through the C library can work under the first and fail under the second.
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // The locale must exist here, or the child would quietly run under "C" and prove nothing.
        const std::string saved = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << "locale data missing: scripts/install-deps.sh generates it";
        // The old name was copied into a std::string because a later setlocale call may overwrite
        // the buffer it came from. Putting it back keeps the test process as it was; the child
        // gets its locale from the environment below. When the assertion above fails, the locale
        // was not changed, so nothing needs restoring.
        std::setlocale(LC_ALL, saved.c_str());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
        // LC_ALL outranks LANG and the other LC_ variables, so a value inherited from the calling
        // shell can't win over the one under test.
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        QProcess play;
        play.setProcessEnvironment(env);
        play.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"),
                   {QStringLiteral("--data-dir"), data.path(), QStringLiteral("play"), panel.base() + QStringLiteral("/movie/demo/demo/1002.mp4"),
                    QStringLiteral("--backend"), QStringLiteral("mpv"), QStringLiteral("--seconds"), QStringLiteral("2")});
        ASSERT_TRUE(play.waitForFinished(30000));
        const QByteArray err = play.readAllStandardError();
        EXPECT_EQ(play.exitCode(), 0) << err.constData();
        // libmpv prints this complaint when the process's number format isn't the "C" one, so its
        // absence shows that the program set the format before it created the engine.
        EXPECT_FALSE(err.contains("Non-C locale")) << err.constData();
        EXPECT_EQ(named(events(play.readAllStandardOutput()), "first-frame").size(), 1);
    }
}

// Panels send live playlists on to another place with a 302: every engine must fetch the
// segments from where the playlist really is (the old place answers 500 for them). A source that
// shows nothing is a failure the caller sees, even when the engine never says so.
TEST(PlayCli, MovedLivePlaylistsPlayAndSilentSourcesFail)
{
    QTemporaryDir data;
    quorvel::test::DemoPanel panel;
    for (const char* backend : {"mpv", "vlc", "qt"}) {
        SCOPED_TRACE(backend);
        QProcess moved;
        moved.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"),
                    {QStringLiteral("--data-dir"), data.path(), QStringLiteral("play"), panel.base() + QStringLiteral("/fault/moved/live/demo/demo/3.m3u8"),
                     QStringLiteral("--backend"), QString::fromLatin1(backend), QStringLiteral("--live"), QStringLiteral("--seconds"), QStringLiteral("5")});
        ASSERT_TRUE(moved.waitForFinished(30000));
        const auto all = events(moved.readAllStandardOutput());
        EXPECT_EQ(moved.exitCode(), 0) << moved.readAllStandardError().constData();
        // Exit code 0 alone would not prove that a picture was shown, so the first frame must be
        // there and the "no-picture" event must not.
        EXPECT_EQ(named(all, "first-frame").size(), 1);
        EXPECT_TRUE(named(all, "no-picture").isEmpty());

        QProcess silent;
        // The same command on a stalled source: within its 3 s of play no picture comes, and the
        // program has to say so itself.
        silent.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"),
                     {QStringLiteral("--data-dir"), data.path(), QStringLiteral("play"), panel.base() + QStringLiteral("/fault/stall=30/live/demo/demo/3.ts"),
                      QStringLiteral("--backend"), QString::fromLatin1(backend), QStringLiteral("--live"), QStringLiteral("--seconds"), QStringLiteral("3")});
        ASSERT_TRUE(silent.waitForFinished(30000));
        // Both signals are needed: the exit code for scripts, and exactly one "no-picture" event
        // for whoever reads the lines.
        EXPECT_NE(silent.exitCode(), 0);
        EXPECT_EQ(named(events(silent.readAllStandardOutput()), "no-picture").size(), 1);
    }
}

// The demo panel's live playlists loop with a discontinuity every 12 s, as ad breaks and encoder
// restarts do: every engine plays on across it, without a stall or a reconnect, and the live
// position keeps going (libVLC restarts its clock there, and sometimes stops until reopened).
TEST(PlayCli, LiveDiscontinuitiesPlayOnWithoutStallsOnEveryEngine)
{
    QTemporaryDir data;
    quorvel::test::DemoPanel panel;
    for (const char* backend : {"mpv", "vlc", "qt"}) {
        SCOPED_TRACE(backend);
        QProcess play;
        // 15 s is longer than the 12 s between discontinuities, so a full run crosses at least
        // one.
        play.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"),
                   {QStringLiteral("--data-dir"), data.path(), QStringLiteral("play"), panel.base() + QStringLiteral("/live/demo/demo/5.m3u8"),
                    QStringLiteral("--backend"), QString::fromLatin1(backend), QStringLiteral("--live"), QStringLiteral("--seconds"), QStringLiteral("15")});
        ASSERT_TRUE(play.waitForFinished(40000));
        EXPECT_EQ(play.exitCode(), 0);
        const auto all = events(play.readAllStandardOutput());
        EXPECT_TRUE(named(all, "reconnect").isEmpty());
        // A "buffering" event with the value false is allowed; true means that play stopped to
        // wait.
        for (const auto& b : named(all, "buffering"))
            EXPECT_FALSE(b.value(QStringLiteral("value")).toBool()) << "a stall was reported";
        const auto positions = named(all, "position");
        ASSERT_FALSE(positions.isEmpty());
        // A position counted from 0 that fell back to 0 at a discontinuity after 12 s would end
        // near 3, below the limit of 9. The gap between 9 and 15 leaves room for a slow start.
        EXPECT_GE(positions.last().value(QStringLiteral("s")).toDouble(), 9.0) << "the position went back or stopped";
    }
}
