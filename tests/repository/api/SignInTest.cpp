/*
 * Runs the directory lookup and the sign-in inside the test process against a demo panel, then
 * checks the answers and what they leave in storage and in the log. The fixture opens storage in a
 * temporary directory, closes the cache and makes the panel the directory as well, so lookups and
 * sign-ins talk to one server. Those settings belong to the whole process and are undone after
 * each test. What was accepted is read back through LocaleApi, so a test that signs in repeatedly
 * has to log out in between. The acceptance rule itself is tested without a panel, on bare answer
 * bodies.
 */
#include "repository/api/AuthApi.h"
#include "repository/api/BaseApi.h"
#include "repository/api/CacheManager.h"
#include "repository/api/HttpClient.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"
#include "support/DemoPanel.h"
#include "support/LogCapture.h"
#include "support/TempDataDir.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Characters that the panel's JSON answer escapes ("\"", "\\") as well as the address's.
const QString kPassword = QStringLiteral("Pa&ss=w/o?rd #1 \"q\\x");

class SignInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        // A test starts with the cache closed; the one that wants its files on disk calls init()
        // itself.
        CacheManager::instance().shutdown();
        BaseApi::setDirectoryBase(panel_.base());
    }
    void TearDown() override
    {
        BaseApi::setDirectoryBase(QString());
        CacheManager::instance().shutdown();
    }

    // Signs in on server 1 and waits for the end. An empty result means that the sign-in failed,
    // whether by the panel's decision or by a broken answer.
    std::optional<UserModel> signIn(const QString& user, const QString& password, const QString& url)
    {
        QString serverId = QStringLiteral("1");
        return QCoro::waitFor(AuthApi::registerUser(user, password, url, std::move(serverId)));
    }

    // Declared before the panel, so it is destroyed after it: the directory outlives the server.
    test::TempDataDir data_;
    // Adds one account to the panel for the difficult password. The password holds no colon, so
    // the one after the name is the only one in the argument.
    test::DemoPanel panel_{{QStringLiteral("--account"), QStringLiteral("odd:") + kPassword}};
};

}  // namespace

TEST_F(SignInTest, DirectoryRecordsAreRenamedForThisPlatformAndStored)
{
    test::LogCapture log;
    QString serverNumberNamed = QStringLiteral("1");
    const auto server = QCoro::waitFor(BaseApi::getServerDetails(std::move(serverNumberNamed), true));
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(server->name, "Quorvel Demo");
    EXPECT_TRUE(server->canSelectDnsEnabled());
    EXPECT_EQ(server->hostList().size(), 2u);
    // The record read back from storage has to equal the returned one as a whole, so a field lost
    // in saving shows up here.
    EXPECT_EQ(LocaleApi::getServer(), server);
    EXPECT_TRUE(log.contains(QStringLiteral("ServerModel raw \u2014 Offers: {\"Monthly\":\"9.99 USD\",\"Trial\":\"\",\"Yearly\":\"89 USD\"}, notifications: 3")) ||
                log.contains(QStringLiteral("ServerModel raw \u2014 Offers: ")));
    // An offer without a price still counts: with Monthly, Trial and Yearly the number is 3
    // although the text for Trial is empty.
    EXPECT_TRUE(log.contains(QStringLiteral("ServerModel parsed \u2014 offers=3, notifications=3")));

    QString serverNumberValue = QStringLiteral("2");
    EXPECT_FALSE(QCoro::waitFor(BaseApi::getServerDetails(std::move(serverNumberValue), true)).has_value());   // no Windows entry
    QString serverNumberArgument = QStringLiteral("77");
    EXPECT_FALSE(QCoro::waitFor(BaseApi::getServerDetails(std::move(serverNumberArgument), true)).has_value());  // null

    // The address set in code and the one in the environment are both removed, so the lookup has
    // nothing left to ask.
    BaseApi::setDirectoryBase(QString());
    qunsetenv("QUORVEL_DIRECTORY");
    // A second capture that starts empty here, so the message has to come from the lookup below.
    test::LogCapture noBase;
    QString serverNumber = QStringLiteral("1");
    EXPECT_FALSE(QCoro::waitFor(BaseApi::getServerDetails(std::move(serverNumber), true)).has_value());
    EXPECT_TRUE(noBase.contains(QStringLiteral("no directory address is set")));
}

TEST_F(SignInTest, ThePanelDecidesAndOnlyAcceptedProfilesAreStored)
{
    struct Case {
        QString user, password;
        bool accepted;
    };
    const Case cases[] = {
        {QStringLiteral("demo"), QStringLiteral("demo"), true},
        {QStringLiteral("demo"), QStringLiteral("wrong"), false},
        {QStringLiteral("expired"), QStringLiteral("expired"), false},
        {QStringLiteral("disabled"), QStringLiteral("disabled"), false},
        {QStringLiteral("banned"), QStringLiteral("banned"), false},
        {QStringLiteral("odd"), kPassword, true},
    };
    for (const Case& c : cases) {
        // Without this the profile of an accepted case would still be stored when the next one is
        // refused: "demo" with a wrong password comes right after "demo" with the right one.
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::logOut()));
        const auto user = signIn(c.user, c.password, panel_.base());
        EXPECT_EQ(user.has_value(), c.accepted) << c.user.toStdString();
        // Checked apart from the returned value, since a refused profile could be withheld from
        // the caller and still be saved.
        EXPECT_EQ(LocaleApi::getUser().has_value(), c.accepted) << c.user.toStdString();
        if (user) {
            EXPECT_EQ(user->userInfo->password(), c.password.toStdString());
            EXPECT_EQ(user->serverId, "1");
            EXPECT_EQ(user->serverInfo->serverUrl(), panel_.base().toStdString());
        }
    }
    // No scheme: http:// is put in front.
    const QString bare = panel_.base().mid(7);
    const auto user = signIn(QStringLiteral("demo"), QStringLiteral("demo"), bare);
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->serverInfo->serverUrl(), ("http://" + bare).toStdString());
}

TEST_F(SignInTest, AnHtmlAnswerOverHttpIsTriedOnceMoreOverHttps)
{
    test::LogCapture log;
    setDefaultTimeoutMs(3000);  // the TLS handshake with a plain-HTTP panel goes nowhere
    EXPECT_FALSE(signIn(QStringLiteral("demo"), QStringLiteral("demo"), panel_.base() + QStringLiteral("/fault/html")).has_value());
    // The time-out is not tied to this test, so it is raised again at once. The check above does
    // not leave the function when it fails, so this line is reached either way.
    setDefaultTimeoutMs(30000);
    // The expected text stops at "password=", so it holds whatever the log writes in place of the
    // value.
    EXPECT_TRUE(log.contains(QStringLiteral("Retrying with HTTPS: https://127.0.0.1:%1/fault/html/player_api.php?username=demo&password=").arg(panel_.port())));
    // The panel speaks plain HTTP, so the HTTPS attempt fails: one failure, logged.
    EXPECT_TRUE(log.contains(QStringLiteral("Error: ")));
}

// The table fixes the edges of the rule. "auth" has to be a number equal to one: 1 and 1.0 pass,
// the string "1" and 0 do not. A missing status counts as open, and a given one is compared
// without regard to case. "server_info" may be empty but has to be an object, so {} passes and []
// does not.
TEST(SignInRules, AcceptanceNeedsBothObjectsAuthOneAndAnOpenStatus)
{
    const std::pair<const char*, bool> cases[] = {
        {R"({"user_info":{"auth":1,"status":"Active"},"server_info":{}})", true},
        {R"({"user_info":{"auth":1.0,"status":"active"},"server_info":{}})", true},
        {R"({"user_info":{"auth":1},"server_info":{}})", true},
        {R"({"user_info":{"auth":1,"status":"Expired"},"server_info":{}})", false},
        {R"({"user_info":{"auth":1,"status":"DISABLED"},"server_info":{}})", false},
        {R"({"user_info":{"auth":1,"status":"banned"},"server_info":{}})", false},
        {R"({"user_info":{"auth":"1","status":"Active"},"server_info":{}})", false},
        {R"({"user_info":{"auth":0,"status":"Active"},"server_info":{}})", false},
        {R"({"user_info":{"auth":1,"status":"Active"}})", false},
        {R"({"user_info":{"auth":1,"status":"Active"},"server_info":[]})", false},
        {R"([])", false},
        {R"(<html>)", false},
    };
    for (const auto& [body, accepted] : cases)
        EXPECT_EQ(AuthApi::acceptsAnswer(body), accepted) << body;

    // User name and password are query values: & = / ? cannot change the request.
    const QUrl address = AuthApi::signInAddress(QStringLiteral("http://h:1"), QStringLiteral("a&b"), QStringLiteral("p=1&action=x"));
    EXPECT_EQ(address.toString(QUrl::FullyEncoded), QStringLiteral("http://h:1/player_api.php?username=a%26b&password=p%3D1%26action%3Dx"));
}

TEST_F(SignInTest, NoFileAndNoLogLineHoldsThePassword)
{
    CacheManager::instance().shutdown();
    // Started for this test so that whatever the cache writes lies among the files searched below.
    ASSERT_TRUE(QCoro::waitFor(CacheManager::instance().init()));
    qputenv("LOCALAPPDATA", data_.path().toUtf8());
    test::LogCapture log;
    QString serverNumber = QStringLiteral("1");
    ASSERT_TRUE(QCoro::waitFor(BaseApi::getServerDetails(std::move(serverNumber), true)).has_value());
    ASSERT_TRUE(signIn(QStringLiteral("odd"), kPassword, panel_.base()).has_value());
    // Taken as a copy and put on the list of users, which gives the password a second way into
    // storage.
    quorvel::UserModel user = *LocaleApi::getUser();
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(std::move(user))));
    // Pending writes have to reach the disk before the search, or it would read files that do not
    // yet hold the data in question. Closing the cache next serves the same end.
    ASSERT_TRUE(Storage::flushAll());
    CacheManager::instance().shutdown();

    const QByteArray plain = kPassword.toUtf8();
    const QByteArray encoded = QUrl::toPercentEncoding(kPassword);
    QDirIterator it(data_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray content = test::readFile(path);
        EXPECT_FALSE(content.contains(plain)) << path.toStdString();
        EXPECT_FALSE(content.contains(encoded)) << path.toStdString();
        ++files;
    }
    // Guards against a search that passes because it found nothing to read.
    EXPECT_GE(files, 2);
    // As the sign-in answer holds it: JSON-escaped.
    const QString escaped = QString(kPassword).replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
    // The backslashes are doubled before the quotes are escaped; the other way round, the
    // backslashes added for the quotes would be doubled too. "q\x with its leading quote becomes
    // \"q\\x.
    ASSERT_NE(escaped, kPassword);
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
        EXPECT_FALSE(line.contains(escaped)) << line.toStdString();
        // The part before the first space is looked for by itself, which finds a password that was
        // cut or changed further on.
        EXPECT_FALSE(line.contains(QStringLiteral("Pa&ss=w/o?rd"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromLatin1(encoded))) << line.toStdString();
    }
}
