// The provider over HTTPS: a panel whose certificate the user's system (here: the test authority
// named in QUORVEL_EXTRA_CA_CERTS) trusts works end to end; any other certificate is refused with
// a certificate error, never silently accepted. Also answers shaped like widespread panels'.
#include "repository/api/AuthApi.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"
#include "support/TestCertificates.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// What one run of the command line leaves behind; the tests judge by the exit code and the text,
// and stream both texts into their failure messages.
struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

// Runs the command line as a child process and blocks until it ends, for 60 seconds at most. An
// authority file reaches the child through its environment alone, so two calls can differ in trust
// while this process stays as it is. An empty path means that the child gets no extra authority.
CliResult cli(const QStringList& arguments, const QString& trustedAuthority)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Taken out before the optional insert, since the environment is copied from this process: a
    // value set in the shell that runs the tests would otherwise make the untrusted runs trust the
    // panel.
    env.remove(QStringLiteral("QUORVEL_EXTRA_CA_CERTS"));
    if (!trustedAuthority.isEmpty())
        env.insert(QStringLiteral("QUORVEL_EXTRA_CA_CERTS"), trustedAuthority);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), arguments);
    // This wait runs no event loop, so a panel used with cli() has to answer without help from
    // this thread.
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Puts the certificate and key options first and appends the extra ones, so a test can combine
// HTTPS with any other behaviour of the panel.
QStringList tlsPanel(const QString& cert, const QString& key, const QStringList& more = {})
{
    return QStringList{QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key} + more;
}

}  // namespace

TEST(SecurePanel, DirectorySignInAndCatalogueOverHttpsWithATrustedCertificate)
{
    const auto& pki = quorvel::test::TestCertificates::get();
    // Numbers where text is expected, as widespread panels answer.
    quorvel::test::DemoPanel panel(tlsPanel(pki.serverCert, pki.serverKey, {QStringLiteral("--numeric-answers")}));
    // Checked before anything else: over plain HTTP the steps below could pass without a
    // certificate ever being looked at.
    ASSERT_TRUE(panel.base().startsWith(QLatin1String("https://"))) << panel.base().toStdString();
    QTemporaryDir data;
    // These options stand before the command and are shared by the three runs. The common data
    // directory is what links them: the catalogue run is given no account, so it depends on what
    // the sign-in run stored there.
    const QStringList global{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--directory"), panel.base()};

    const CliResult lookup = cli(global + QStringList{QStringLiteral("lookup"), QStringLiteral("1")}, pki.authority);
    ASSERT_EQ(lookup.code, 0) << lookup.out.toStdString() << lookup.err.toStdString();
    EXPECT_TRUE(lookup.out.contains(QStringLiteral("\"Name\":\"Quorvel Demo\""))) << lookup.out.toStdString();
    EXPECT_FALSE(lookup.err.contains(QStringLiteral("No TLS backend"))) << lookup.err.toStdString();

    const CliResult signedIn = cli(global + QStringList{QStringLiteral("sign-in"), QStringLiteral("1"), QStringLiteral("demo"), QStringLiteral("demo"),
                                                 QStringLiteral("--host"), QStringLiteral("1")},
                             pki.authority);
    // An assertion that ends the test, because the catalogue below has no account to use if this
    // sign-in failed.
    ASSERT_EQ(signedIn.code, 0) << signedIn.out.toStdString() << signedIn.err.toStdString();
    // The panel sends this value as a number here, and the quotes in the expected text show that
    // it comes out as a string. All ten digits have to survive, with no exponent or fraction
    // added.
    EXPECT_TRUE(signedIn.out.contains(QStringLiteral("\"exp_date\":\"4102444800\""))) << "the number kept as its decimal text";
    EXPECT_TRUE(signedIn.out.contains(QStringLiteral("\"max_connections\":\"2\"")));
    EXPECT_TRUE(signedIn.out.contains(QStringLiteral("\"server_url\":\"") + panel.base() + QStringLiteral("\"")));

    const CliResult catalogue = cli(global + QStringList{QStringLiteral("catalogue")}, pki.authority);
    EXPECT_EQ(catalogue.code, 0) << catalogue.err.toStdString();
    // The count and its source are checked together. The data directory was new at the start of
    // the test, so "network" is the source to expect for a first load.
    EXPECT_TRUE(catalogue.out.contains(QStringLiteral("movies: 300 (network,"))) << catalogue.out.toStdString();
    EXPECT_TRUE(catalogue.out.contains(QStringLiteral("live channels: 400 (network,"))) << catalogue.out.toStdString();
}

// A subscriber types the panel's address without a scheme: plain HTTP is tried first, then HTTPS,
// which the panel speaks; the panel's own playlist is read over HTTPS too.
TEST(SecurePanel, AnAddressWithoutSchemeSignsInOverHttpsAndAPlaylistIsReadOverHttps)
{
    const auto& pki = quorvel::test::TestCertificates::get();
    quorvel::test::DemoPanel panel(tlsPanel(pki.serverCert, pki.serverKey));
    ASSERT_TRUE(panel.base().startsWith(QLatin1String("https://"))) << panel.base().toStdString();
    QTemporaryDir data;
    const QStringList global{QStringLiteral("--data-dir"), data.path()};
    const CliResult signedIn = cli(global + QStringList{QStringLiteral("sign-in"), QStringLiteral("--address"), panel.base().mid(8),
                                                        QStringLiteral("--user"), QStringLiteral("demo"), QStringLiteral("--password"),
                                                        QStringLiteral("demo")},
                                   pki.authority);
    ASSERT_EQ(signedIn.code, 0) << signedIn.out.toStdString() << signedIn.err.toStdString();
    // No server number was given, so the id is a made one. The expected text has no closing quote:
    // it fixes how the id begins and leaves the rest open.
    EXPECT_TRUE(signedIn.out.contains(QStringLiteral("\"server_id\":\"@a"))) << signedIn.out.toStdString();
    const CliResult catalogue = cli(global + QStringList{QStringLiteral("catalogue")}, pki.authority);
    EXPECT_EQ(catalogue.code, 0) << catalogue.err.toStdString();
    EXPECT_TRUE(catalogue.out.contains(QStringLiteral("movies: 300 (network,"))) << catalogue.out.toStdString();

    const QString link = panel.base() + QStringLiteral("/get.php?username=demo&password=demo&type=m3u_plus");
    // The same link is read twice and just the authority differs, so the failure of the second run
    // can be put down to trust and not to the account or the path.
    const CliResult trusted = cli({QStringLiteral("playlist"), link}, pki.authority);
    EXPECT_EQ(trusted.code, 0) << trusted.out.toStdString() << trusted.err.toStdString();
    EXPECT_TRUE(trusted.out.startsWith(QStringLiteral("entries: "))) << trusted.out.toStdString();
    const CliResult untrusted = cli({QStringLiteral("playlist"), link}, QString());
    EXPECT_EQ(untrusted.code, 1) << "an untrusted certificate is no playlist: " << untrusted.out.toStdString();
}

// A live channel over HTTPS is captured as over HTTP (the capture feeds both a channel's back
// buffer and a recording); a certificate nobody trusts records nothing and says why.
TEST(SecurePanel, ALiveChannelIsRecordedOverHttpsOnlyWithATrustedCertificate)
{
    const auto& pki = quorvel::test::TestCertificates::get();
    quorvel::test::DemoPanel panel(tlsPanel(pki.serverCert, pki.serverKey));
    quorvel::test::DemoPanel stranger(tlsPanel(pki.strangerCert, pki.strangerKey));
    QTemporaryDir dir;
    // Both recordings run with the test authority trusted. What differs is the panel and the
    // output file, so a refusal comes from the stranger's certificate and not from a missing
    // setting.
    auto record = [&](const quorvel::test::DemoPanel& from, const QString& file) {
        return cli({QStringLiteral("record"), from.base() + QStringLiteral("/live/demo/demo/3.ts"), QStringLiteral("--seconds"), QStringLiteral("3"),
                    QStringLiteral("--out"), dir.filePath(file)},
                   pki.authority);
    };
    const CliResult trusted = record(panel, QStringLiteral("trusted.ts"));
    EXPECT_EQ(trusted.code, 0) << trusted.out.toStdString() << trusted.err.toStdString();
    // A lower bound and not an exact size, since how much arrives in three seconds depends on
    // timing. A missing file has size 0 and fails here as well.
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("trusted.ts"))).size(), 50000);
    EXPECT_TRUE(trusted.out.contains(QLatin1String("\"failure\":\"\""))) << trusted.out.toStdString();

    const CliResult untrusted = record(stranger, QStringLiteral("untrusted.ts"));
    EXPECT_NE(untrusted.code, 0) << untrusted.out.toStdString() << "/" << untrusted.err.toStdString();
    // QFileInfo gives size 0 for a file that does not exist, so this holds whether the output was
    // never created or was left empty.
    EXPECT_LE(QFileInfo(dir.filePath(QStringLiteral("untrusted.ts"))).size(), 0);
    // Both streams are joined and case is ignored, so the check depends on the reason being told
    // and not on where or how it is spelled.
    EXPECT_TRUE((untrusted.out + untrusted.err).contains(QLatin1String("certificate"), Qt::CaseInsensitive)) << untrusted.out.toStdString() << untrusted.err.toStdString();
}

TEST(SecurePanel, AnUntrustedCertificateIsRefusedWithACertificateError)
{
    const auto& pki = quorvel::test::TestCertificates::get();
    quorvel::test::DemoPanel stranger(tlsPanel(pki.strangerCert, pki.strangerKey));
    quorvel::test::DemoPanel trustedChain(tlsPanel(pki.serverCert, pki.serverKey));
    // Trust can fail from either side: the first panel's certificate comes from an authority that
    // was not named, the second one's authority is the right one but is not passed on to the
    // child.
    struct Case {
        const char* name;
        QString base;
        QString authority;
    } cases[] = {
        {"signed by an unknown authority", stranger.base(), pki.authority},
        {"test authority not trusted here", trustedChain.base(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that no answer stored by an earlier lookup can stand
        // in for the refused one.
        QTemporaryDir data;
        const QStringList global{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--directory"), c.base};
        const CliResult lookup = cli(global + QStringList{QStringLiteral("lookup"), QStringLiteral("1")}, c.authority);
        EXPECT_EQ(lookup.code, 1);
        // Standard output holds exactly this one word, and the reason goes to the error stream, so
        // a script reading the output never meets the message.
        EXPECT_EQ(lookup.out, QStringLiteral("none\n"));
        EXPECT_TRUE(lookup.err.contains(QStringLiteral("certificate problem"))) << lookup.err.toStdString();
        // Without a TLS backend the lookup would fail too, but for the wrong reason. This line
        // keeps such a build from passing as a correct refusal.
        EXPECT_FALSE(lookup.err.contains(QStringLiteral("No TLS backend"))) << lookup.err.toStdString();
    }

    // Sign-in against a panel whose certificate is refused says so, not "wrong password".
    quorvel::test::TempDataDir dataDir;
    // From here on the code runs in this process and not in a child, so the storage has to be
    // opened here, in a temporary directory, before signing in.
    dataDir.openContainers();
    QString username = QStringLiteral("demo");
    QString passwordArgument = QStringLiteral("demo");
    QString url = stranger.base();
    QString serverId = QStringLiteral("1");
    // waitFor runs an event loop until the coroutine is done, so the network replies can arrive
    // while this line waits.
    const SignInResult result = QCoro::waitFor(AuthApi::signIn(std::move(username), std::move(passwordArgument), std::move(url), std::move(serverId)));
    EXPECT_FALSE(result.user.has_value());
    // Compared as integers so that a mismatch prints two plain numbers.
    EXPECT_EQ(int(result.failure), int(SignInFailure::Certificate)) << result.detail.toStdString();
    EXPECT_TRUE(result.detail.startsWith(QStringLiteral("certificate problem: "))) << result.detail.toStdString();
}

// Secure streams carry the account in their path: every engine checks the server's certificate
// against the system's authorities and the extra ones, and plays only what they vouch for.
TEST(SecurePanel, EveryEnginePlaysAnHttpsStreamOnlyWhenItTrustsTheCertificate)
{
    const auto& pki = quorvel::test::TestCertificates::get();
    quorvel::test::DemoPanel panel(tlsPanel(pki.serverCert, pki.serverKey));
    QTemporaryDir data;
    const QString movie = panel.base() + QStringLiteral("/movie/demo/demo/1002.mp4");
    for (const char* backend : {"mpv", "vlc", "qt"}) {
        // The trusted run comes first and both share the data directory, so the refusal also has
        // to hold after the same film has just played with the same engine.
        for (const bool trusted : {true, false}) {
            SCOPED_TRACE(std::string(backend) + (trusted ? " trusting the authority" : " with the system's authorities only"));
            const CliResult play = cli({QStringLiteral("--data-dir"), data.path(), QStringLiteral("play"), movie, QStringLiteral("--backend"),
                                        QString::fromLatin1(backend), QStringLiteral("--seconds"), QStringLiteral("4")},
                                       trusted ? pki.authority : QString());
            // Playing is judged by the first picture and not by the exit code: the event shows
            // that data really came through the connection and was decoded.
            const bool pictured = play.out.contains(QStringLiteral("\"event\":\"first-frame\""));
            EXPECT_EQ(pictured, trusted) << play.out.toStdString() << play.err.toStdString();
            // A refused stream may not report a playing position either, which would catch an
            // engine that plays sound without ever showing a picture.
            if (!trusted)
                EXPECT_FALSE(play.out.contains(QStringLiteral("\"event\":\"position\""))) << play.out.toStdString();
        }
    }
}
