/*
 * Runs the built quorvel-cli as a child process against a demo panel and checks its exit codes and
 * printed text. Most commands go through one helper that waits for the end and hands back the code
 * and the output; the standard input test drives its processes directly. Within a test the
 * commands share a temporary data directory, and that is how a later command finds the account and
 * the lists an earlier one stored. The order of the calls therefore matters: sign-in comes before
 * the catalogue, and the network read before the cached one.
 */
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace {

// Standard error is not kept, so a check can rely only on the exit code and on what went to
// standard output.
struct CliRun {
    int code;
    QString out;
};

// Starts a new process per call and blocks for up to 60 s. Nothing in memory survives from one
// call to the next; what carries over has to be on disk.
CliRun cli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

}  // namespace

TEST(ProviderCli, LookupSignInCatalogueAndDecodeRunTheProgramsOwnCode)
{
    quorvel::test::DemoPanel panel;
    QTemporaryDir data;
    // These options stand before the command's name, so each call below appends its command to
    // this list.
    const QStringList global{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--directory"), panel.base()};

    // Needs neither the data directory nor the panel. The exact name is pinned because a different
    // result for the same key would no longer find files stored under the old name.
    EXPECT_EQ(cli({QStringLiteral("cache-name"), QStringLiteral("abc")}).out, QStringLiteral("7aigaz.cache\n"));

    const CliRun lookup = cli(global + QStringList{QStringLiteral("lookup"), QStringLiteral("1")});
    EXPECT_EQ(lookup.code, 0);
    EXPECT_TRUE(lookup.out.contains(QStringLiteral("\"Name\":\"Quorvel Demo\"")));
    // An unknown number is an answer, not a crash: "none" on standard output and exit code 1.
    const CliRun missing = cli(global + QStringList{QStringLiteral("lookup"), QStringLiteral("99")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, QStringLiteral("none\n"));

    const CliRun refused = cli(global + QStringList{QStringLiteral("sign-in"), QStringLiteral("1"), QStringLiteral("demo"), QStringLiteral("nope")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.out.startsWith(QStringLiteral("AuthFailed")));
    // Runs after the refused attempt in the same data directory, so it also shows that a refusal
    // doesn't block a later sign-in. The catalogue commands below need the account it stores.
    const CliRun signedIn = cli(global + QStringList{QStringLiteral("sign-in"), QStringLiteral("1"), QStringLiteral("demo"), QStringLiteral("demo"),
                                                  QStringLiteral("--host"), QStringLiteral("1")});
    EXPECT_EQ(signedIn.code, 0) << signedIn.out.toStdString();
    EXPECT_TRUE(signedIn.out.startsWith(QStringLiteral("AuthSuccess\n")));
    EXPECT_TRUE(signedIn.out.contains(QStringLiteral("\"password\":\"***\"")));

    const CliRun first = cli(global + QStringList{QStringLiteral("catalogue")});
    EXPECT_EQ(first.code, 0);
    EXPECT_TRUE(first.out.contains(QStringLiteral("movies: 300 (network,"))) << first.out.toStdString();
    // A separate process, so "cache" here means the first run's lists outlived it. --refresh below
    // must go back to the network although that cache exists.
    const CliRun second = cli(global + QStringList{QStringLiteral("catalogue")});
    EXPECT_TRUE(second.out.contains(QStringLiteral("movies: 300 (cache,"))) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("live channels: 400 (cache,")));
    const CliRun refreshed = cli(global + QStringList{QStringLiteral("catalogue"), QStringLiteral("--refresh")});
    EXPECT_TRUE(refreshed.out.contains(QStringLiteral("series: 40 (network,"))) << refreshed.out.toStdString();

    const QString saved = data.filePath(QStringLiteral("movies.json"));
    quorvel::test::writeFile(saved, quorvel::test::httpGet(panel.base() + QStringLiteral("/player_api.php?username=demo&password=demo&action=get_vod_streams")));
    // decode works on the saved answer alone, without the global options. It must count the same
    // 300 movies as the catalogue did; the time after median_ms varies by machine and is left
    // unchecked.
    const CliRun decoded = cli({QStringLiteral("decode"), QStringLiteral("movie"), saved, QStringLiteral("--repeat"), QStringLiteral("3")});
    EXPECT_EQ(decoded.code, 0);
    EXPECT_TRUE(decoded.out.startsWith(QStringLiteral("records 300\nmedian_ms ")));
}

// The password need not be on the command line, where other users' process lists show it: without
// it, sign-in reads it from standard input.
TEST(ProviderCli, SignInReadsThePasswordFromStandardInput)
{
    quorvel::test::DemoPanel panel;
    QTemporaryDir data;
    // The user name is followed directly by --host: with no password in that place, the program
    // turns to standard input.
    const QStringList arguments{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--directory"), panel.base(), QStringLiteral("sign-in"),
                                QStringLiteral("1"), QStringLiteral("demo"), QStringLiteral("--host"), QStringLiteral("1")};
    for (const auto& [input, accepted] : {std::pair{QByteArray("demo\n"), true}, {QByteArray("wrong\n"), false}}) {
        QProcess process;
        process.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), arguments);
        ASSERT_TRUE(process.waitForStarted());
        process.write(input);
        // Ends the input once the written bytes are through, so a child that reads on sees the end
        // of it instead of waiting.
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), accepted ? 0 : 1) << out.toStdString();
        EXPECT_TRUE(out.startsWith(accepted ? QStringLiteral("AuthSuccess\n") : QStringLiteral("AuthFailed"))) << out.toStdString();
    }
    // Nothing on standard input: a usage error, no sign-in attempt.
    QProcess empty;
    empty.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), arguments);
    ASSERT_TRUE(empty.waitForStarted());
    empty.closeWriteChannel();
    ASSERT_TRUE(empty.waitForFinished(60000));
    // Code 2 sets a usage error apart from a refused sign-in, which gives 1.
    EXPECT_EQ(empty.exitCode(), 2);
}

// A panel named by its address, no directory: the provider's record is made from the answer, and
// the catalogue command reads that panel.
TEST(ProviderCli, SignInByAddressNeedsNoDirectory)
{
    quorvel::test::DemoPanel panel;
    QTemporaryDir data;
    const QStringList global{QStringLiteral("--data-dir"), data.path()};
    const CliRun refused = cli(global + QStringList{QStringLiteral("sign-in"), QStringLiteral("--address"), panel.base(), QStringLiteral("--user"),
                                                    QStringLiteral("demo"), QStringLiteral("--password"), QStringLiteral("nope")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.out, QStringLiteral("AuthFailed (wrong-credentials)\n"));
    // An address with a scheme other than HTTP gets its own reason, distinct from wrong
    // credentials.
    const CliRun bad = cli(global + QStringList{QStringLiteral("sign-in"), QStringLiteral("--address"), QStringLiteral("ftp://x"), QStringLiteral("--user"),
                                                QStringLiteral("demo"), QStringLiteral("--password"), QStringLiteral("demo")});
    EXPECT_EQ(bad.out, QStringLiteral("AuthFailed (bad-address)\n"));
    const CliRun signedIn = cli(global + QStringList{QStringLiteral("sign-in"), QStringLiteral("--address"), panel.base().mid(7), QStringLiteral("--user"),
                                                     QStringLiteral("demo"), QStringLiteral("--password"), QStringLiteral("demo")});
    EXPECT_EQ(signedIn.code, 0) << signedIn.out.toStdString();
    // No directory supplied a number such as the 1 used in the tests above, so the record carries
    // an id of its own that begins with "@a".
    EXPECT_TRUE(signedIn.out.contains(QStringLiteral("\"server_id\":\"@a"))) << signedIn.out.toStdString();
    EXPECT_TRUE(signedIn.out.contains(QStringLiteral("\"password\":\"***\"")));
    // Neither an address nor a directory is passed: the panel is found from what sign-in left in
    // the data directory.
    const CliRun catalogue = cli(global + QStringList{QStringLiteral("catalogue")});
    EXPECT_EQ(catalogue.code, 0);
    EXPECT_TRUE(catalogue.out.contains(QStringLiteral("movies: 300 (network,"))) << catalogue.out.toStdString();
}
