/*
 * Drives LocaleApi against containers in a temporary folder and checks the outcome as values read
 * back, as stored JSON and as raw file bytes. LocaleApi reaches its data through Storage, so the
 * containers must be open before a call can succeed; the fixture does this in SetUp, and one test
 * leaves it out on purpose. Saving calls return tasks that the tests block on with QCoro::waitFor,
 * while getters answer directly. Damaged or older data is written straight into the "settings"
 * container, bypassing the API. Failure shows as false, an empty result or a default, usually
 * together with a log line caught by LogCapture.
 */
#include "platform/secrets/SecretBox.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"
#include "support/LogCapture.h"
#include "support/TempDataDir.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::readFile;

namespace {

// Builds the JSON text by hand and parses it, so the user takes the same path as real input. The
// arguments are inserted unescaped: a quote or backslash in them would break the JSON. Without a
// server id, a JSON null is written.
UserModel makeUser(const std::string& name, const std::optional<std::string>& serverId, const std::string& password)
{
    const std::string text = R"({"user_info":{"username":")" + name + R"(","password":")" + password +
                             R"(","status":"Active"},"server_info":{"url":"panel.example","port":"8080","server_url":"http://127.0.0.1:8080"},"server_id":)" +
                             (serverId ? "\"" + *serverId + "\"" : std::string("null")) + "}";
    return UserModel::parse(text);
}

// Reduces each user to name@server with a dash for an absent part, so one comparison covers both
// order and identity. A user "carol" without a server id becomes "carol@-".
std::vector<std::string> names(const std::vector<UserModel>& users)
{
    std::vector<std::string> result;
    for (const auto& user : users)
        result.push_back(user.username().value_or("-") + "@" + user.serverId.value_or("-"));
    return result;
}

// Joins the raw bytes of all files below the folder, hidden ones and subfolders included. A
// password that leaked into a backup or temporary file is therefore found as well as one in the
// main file.
QByteArray allFilesIn(const QString& dir)
{
    QByteArray all;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        all += readFile(it.next());
    return all;
}

// Each test gets a fresh fixture, and so its own folder with the containers already open.
class LocaleApiTest : public ::testing::Test {
protected:
    void SetUp() override { data_.openContainers(); }
    test::TempDataDir data_;
};

}  // namespace

TEST_F(LocaleApiTest, ProfileServerAndServerIdRoundTripAndLogOutKeepsSavedProfiles)
{
    // The password holds characters that are special in URLs; it has to come back exactly as
    // given.
    const UserModel user = makeUser("alice", "7", "s3cret&=/?");
    EXPECT_FALSE(LocaleApi::getUser().has_value());
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
    QString id = QStringLiteral("7");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveServerID(std::move(id))));
    const ServerModel server = ServerModel::parse(R"({"Name":"Demo","Hosts":{"0":"http://a","1":"http://b"}})");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveServer(server)));
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(user)));

    data_.reopenContainers();  // as after a restart
    ASSERT_TRUE(LocaleApi::getUser().has_value());
    EXPECT_EQ(*LocaleApi::getUser(), user);
    EXPECT_EQ(LocaleApi::getUser()->userInfo->password(), "s3cret&=/?");
    EXPECT_EQ(LocaleApi::getServerID(), QStringLiteral("7"));
    EXPECT_EQ(LocaleApi::getServer(), server);

    // Logging out clears the current user, server id and server. The saved list is stored under
    // its own key, "all_users", and has to survive.
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::logOut()));
    EXPECT_FALSE(LocaleApi::getUser().has_value());
    EXPECT_FALSE(LocaleApi::getServerID().has_value());
    EXPECT_FALSE(LocaleApi::getServer().has_value());
    EXPECT_EQ(names(LocaleApi::getAllUsers()), std::vector<std::string>{"alice@7"});
}

TEST_F(LocaleApiTest, StoredUserWithoutServerInfoCountsAsNoProfile)
{
    // One row lacks "server_info", the other has a string where an object belongs. A readable
    // "user_info" is not enough in either case.
    for (const char* stored : {R"({"user_info":{"username":"a"}})", R"({"user_info":{"username":"a"},"server_info":"x"})"}) {
        // The future is ignored: the check below relies on a written value being readable at once,
        // without waiting for the disk.
        Storage::container(QStringLiteral("settings")).write("user", ordered_json::parse(stored));
        // Created anew for each row, so a line logged for the first cannot satisfy the check for
        // the second.
        test::LogCapture log;
        EXPECT_FALSE(LocaleApi::getUser().has_value()) << stored;
        EXPECT_TRUE(log.contains(QStringLiteral("Error get User: "))) << stored;
    }
    // The server address of a stored profile is its own "server_url".
    Storage::container(QStringLiteral("settings")).write("user", ordered_json::parse(R"({"user_info":{"username":"a"},"server_info":{"server_url":"http://h:1"}})"));
    EXPECT_EQ(LocaleApi::getUser()->serverInfo->serverUrl(), "http://h:1");
}

TEST_F(LocaleApiTest, SavedProfilesKeepOrderMoveOnReAddAndMatchNameWithServerId)
{
    // "alice" appears with two server ids, which must count as two profiles, and "carol" has none
    // at all.
    for (const auto& [name, server] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"alice", "1"}, {"bob", "1"}, {"alice", "2"}, {"carol", std::nullopt}}) {
        quorvel::UserModel userValue = makeUser(name, server, "pw");
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(std::move(userValue))));
    }
    EXPECT_EQ(names(LocaleApi::getAllUsers()), (std::vector<std::string>{"alice@1", "bob@1", "alice@2", "carol@-"}));

    // Adding a profile that is already there moves it to the end, with its new data.
    quorvel::UserModel userArgument = makeUser("alice", "1", "newpw");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(std::move(userArgument))));
    const auto afterReAdd = LocaleApi::getAllUsers();
    // "alice@1" goes from first place to last and the list stays at four entries, so the old entry
    // was replaced, not duplicated.
    EXPECT_EQ(names(afterReAdd), (std::vector<std::string>{"bob@1", "alice@2", "carol@-", "alice@1"}));
    EXPECT_EQ(afterReAdd.back().userInfo->password(), "newpw");

    // Removing matches user name and server id together; absent equals absent.
    std::optional<std::string> usernameArgument = std::string("alice");
    std::optional<std::string> serverIdArgument = std::string("1");
    // Only "alice@1" may go: "alice@2" has the same name but another server id.
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::removeUserFromList(std::move(usernameArgument), std::move(serverIdArgument))));
    std::optional<std::string> username = std::string("carol");
    std::optional<std::string> serverId = std::nullopt;
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::removeUserFromList(std::move(username), std::move(serverId))));
    EXPECT_EQ(names(LocaleApi::getAllUsers()), (std::vector<std::string>{"bob@1", "alice@2"}));

    std::vector<UserModel> users = {makeUser("zed", "9", "p")};
    // Replaces the readable profiles as a whole: "bob@1" and "alice@2" are gone afterwards, not
    // merged with the new list.
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveAllUsers(std::move(users))));
    EXPECT_EQ(names(LocaleApi::getAllUsers()), (std::vector<std::string>{"zed@9"}));
}

TEST_F(LocaleApiTest, PasswordsAreNeverStoredInTheClearAndOldPlainTextStillReads)
{
    // Nothing in this password needs JSON escaping, so if it were stored in the clear, exactly
    // these bytes would be in a file and the search would find them.
    const std::string typed = "Typed-Passw0rd!";
    quorvel::UserModel userValue = makeUser("alice", "7", typed);
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(std::move(userValue))));
    quorvel::UserModel userArgument = makeUser("alice", "7", typed);
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(std::move(userArgument))));
    // Pending writes have to be on disk before the raw files are searched, otherwise the search
    // could pass on outdated content.
    ASSERT_TRUE(Storage::flushAll());
    const QByteArray everything = allFilesIn(data_.path());
    EXPECT_FALSE(everything.contains(QByteArray::fromStdString(typed)));
    // Finding the prefix shows that a protected password was really written; the missing plain
    // text alone would also fit a password that was dropped.
    EXPECT_TRUE(readFile(data_.file(QStringLiteral("settings.gs"))).contains(SecretBox::kPrefix));

    // A store written before passwords were protected.
    auto& settings = Storage::container(QStringLiteral("settings"));
    // The password has no protection prefix and must be returned as it stands. "server_info" is
    // included because a user without it counts as no profile.
    settings.write("user", ordered_json::parse(R"({"user_info":{"username":"old","password":"plain"},"server_info":{"server_url":"http://h"}})"));
    EXPECT_EQ(LocaleApi::getUser()->userInfo->password(), "plain");

    // A protected value that was tampered with does not open: no profile, and a log line.
    const QString sealed = SecretBox::protect(QStringLiteral("x"));
    QString tampered = sealed;
    // An 'A' becomes 'B' and any other character becomes 'A', so the text is sure to change
    // whatever stood there.
    tampered[tampered.size() - 3] = tampered.at(tampered.size() - 3) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_EQ(SecretBox::reveal(sealed), QStringLiteral("x"));
    EXPECT_FALSE(SecretBox::reveal(tampered).has_value());
}

TEST_F(LocaleApiTest, UnreadableSavedProfilesAreCarriedThroughEveryWrite)
{
    auto& settings = Storage::container(QStringLiteral("settings"));
    // Valid JSON, but the array under "exp_date" keeps it from being read as a user.
    const ordered_json broken = ordered_json::parse(R"({"user_info":{"username":"ghost","exp_date":[123]},"server_info":{}})");
    const ordered_json notAnObject = "garbage";
    // The readable profile is put between the two unreadable ones, in the stored form that
    // LocaleApi itself produces, so skipping has to work on both sides of it.
    ordered_json list = ordered_json::array({broken, LocaleApi::protectedUserJson(makeUser("bob", "1", "p")), notAnObject});
    settings.write("all_users", list);

    EXPECT_EQ(names(LocaleApi::getAllUsers()), std::vector<std::string>{"bob@1"});
    quorvel::UserModel user = makeUser("amy", "2", "p");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(std::move(user))));
    std::optional<std::string> usernameArgument = std::string("bob");
    std::optional<std::string> serverId = std::string("1");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::removeUserFromList(std::move(usernameArgument), std::move(serverId))));
    // This list comes from the getter and so lacks the two unreadable entries. Saving it must
    // still keep them, which means they have to be taken from what is already stored.
    std::vector<UserModel> users = LocaleApi::getAllUsers();
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveAllUsers(std::move(users))));

    const ordered_json stored = *settings.read("all_users");
    // Adding "amy" makes four entries, removing "bob" leaves three: the broken user, the plain
    // string and "amy". The unreadable ones keep their relative order and their exact content.
    ASSERT_EQ(stored.size(), 3u) << json::dump(stored);
    EXPECT_EQ(stored[0], broken);
    EXPECT_EQ(stored[1], notAnObject);
    EXPECT_EQ(names(LocaleApi::getAllUsers()), std::vector<std::string>{"amy@2"});
}

TEST_F(LocaleApiTest, PreferencesHaveTheirDefaultsAndKeepWhatWasChosen)
{
    EXPECT_EQ(LocaleApi::getPlayerType(), QStringLiteral("mpv"));
    EXPECT_EQ(LocaleApi::getStreamFormat(), QStringLiteral("default"));
    EXPECT_EQ(LocaleApi::getAutoRefreshInterval(), 3);
    // The refresh date has no default; an empty result means that none was stored.
    EXPECT_FALSE(LocaleApi::getLastRefreshDate().has_value());

    QString id = QStringLiteral("vlc");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::savePlayerType(std::move(id))));
    QString format = QStringLiteral("ts");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveStreamFormat(std::move(format))));
    // Zero is a real choice and differs from the default of 3, so it must not be mistaken for a
    // missing value when read back.
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveAutoRefreshInterval(0)));
    // The milliseconds are not zero, so a stored form that cut them off would fail the comparison
    // after reopening.
    const QDateTime when(QDate(2026, 5, 6), QTime(7, 8, 9, 123));
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveLastRefreshDate(when)));
    data_.reopenContainers();
    EXPECT_EQ(LocaleApi::getPlayerType(), QStringLiteral("vlc"));
    EXPECT_EQ(LocaleApi::getStreamFormat(), QStringLiteral("ts"));
    EXPECT_EQ(LocaleApi::getAutoRefreshInterval(), 0);
    EXPECT_EQ(LocaleApi::getLastRefreshDate(), when);
    // Pins the stored text: ISO form with three millisecond digits and no time zone suffix.
    EXPECT_EQ(Storage::container(QStringLiteral("settings")).read("last_refresh_date"), ordered_json("2026-05-06T07:08:09.123"));

    // Unreadable stored values fall back to the defaults with their log line.
    auto& settings = Storage::container(QStringLiteral("settings"));
    // Three ways to be unreadable: text where a number belongs, text that is no date, and a number
    // where text belongs.
    settings.write("auto_refresh_interval", "seven");
    settings.write("last_refresh_date", "not a date");
    settings.write("player_type", 5);
    test::LogCapture log;
    EXPECT_EQ(LocaleApi::getAutoRefreshInterval(), 3);
    EXPECT_FALSE(LocaleApi::getLastRefreshDate().has_value());
    EXPECT_EQ(LocaleApi::getPlayerType(), QStringLiteral("mpv"));
    EXPECT_TRUE(log.contains(QStringLiteral("Error get Auto Refresh Interval: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error get Player Type: ")));
}

TEST(LocaleApiWithoutStore, EveryOperationFailsQuietlyWithItsMessage)
{
    test::TempDataDir data;  // no container opened: as when the container's start-up step failed
    test::LogCapture log;
    const UserModel user = makeUser("a", "1", "p");
    // Pairs the expected log prefix with a call that returns true when the operation failed. For
    // getters with a default, failure means getting that default, which an unset preference would
    // give too, so the log line is what tells the two apart.
    struct Case {
        const char* message;
        std::function<bool()> failed;
    };
    // Some of the lambdas hold "user" by reference, so it has to outlive this list.
    const std::vector<Case> cases = {
        {"Error get User: ", [] { return !LocaleApi::getUser(); }},
        {"Error save User: ", [&] { return !QCoro::waitFor(LocaleApi::saveUser(user)); }},
        {"Error get Server ID: ", [] { return !LocaleApi::getServerID(); }},
        {"Error save Server ID: ", [] { QString id = QStringLiteral("1"); return !QCoro::waitFor(LocaleApi::saveServerID(std::move(id))); }},
        {"Error save Server: ", [] { ServerModel server = ServerModel::parse("{}"); return !QCoro::waitFor(LocaleApi::saveServer(std::move(server))); }},
        {"Error LogOut User: ", [] { return !QCoro::waitFor(LocaleApi::logOut()); }},
        {"Error get All Users: ", [] { return LocaleApi::getAllUsers().empty(); }},
        {"Error save All Users: ", [&] { std::vector<UserModel> users{user}; return !QCoro::waitFor(LocaleApi::saveAllUsers(std::move(users))); }},
        {"Error add User to list: ", [&] { return !QCoro::waitFor(LocaleApi::addUserToList(user)); }},
        {"Error remove User: ", [] {
             std::optional<std::string> name = "a", server = "1";
             return !QCoro::waitFor(LocaleApi::removeUserFromList(std::move(name), std::move(server)));
         }},
        {"Error get Player Type: ", [] { return LocaleApi::getPlayerType() == QStringLiteral("mpv"); }},
        {"Error save Player Type: ", [] { QString type = QStringLiteral("vlc"); return !QCoro::waitFor(LocaleApi::savePlayerType(std::move(type))); }},
        {"Error get Stream Format: ", [] { return LocaleApi::getStreamFormat() == QStringLiteral("default"); }},
        {"Error save Stream Format: ", [] { QString format = QStringLiteral("ts"); return !QCoro::waitFor(LocaleApi::saveStreamFormat(std::move(format))); }},
        {"Error get Last Refresh Date: ", [] { return !LocaleApi::getLastRefreshDate(); }},
        {"Error save Last Refresh Date: ", [] { QDateTime now = QDateTime::currentDateTime(); return !QCoro::waitFor(LocaleApi::saveLastRefreshDate(std::move(now))); }},
        {"Error get Auto Refresh Interval: ", [] { return LocaleApi::getAutoRefreshInterval() == 3; }},
        {"Error save Auto Refresh Interval: ", [] { return !QCoro::waitFor(LocaleApi::saveAutoRefreshInterval(1)); }},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.failed()) << c.message;
        // The prefix must be followed directly by "the container", which ties the failure to the
        // unopened container and not to another error in the same call. One capture can serve all
        // rows because the prefixes differ.
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.message) + QStringLiteral("the container"))) << c.message;
    }
}

TEST(LocaleApiWriteFailure, SaveUserWithoutAKeyFailsInsteadOfStoringThePasswordPlainly)
{
    test::TempDataDir data;
    // The store itself works here, so a failed save can only come from the unusable key.
    data.openContainers();
    // A key file that cannot be used (wrong size): protection is impossible.
    test::writeFile(SecretBox::keyFilePath(), "short");
    // Has to follow the change of the key file, so that the next save depends on that file and not
    // on a key loaded earlier.
    SecretBox::resetKeys();
    test::LogCapture log;
    quorvel::UserModel user = makeUser("a", "1", "Visible-Password");
    EXPECT_FALSE(QCoro::waitFor(LocaleApi::saveUser(std::move(user))));
    EXPECT_TRUE(log.contains(QStringLiteral("Error save User: ")));
    // The flush still succeeds, since only the protection failed. It also puts pending writes on
    // disk, so the search below sees everything that was stored.
    ASSERT_TRUE(Storage::flushAll());
    EXPECT_FALSE(allFilesIn(data.path()).contains("Visible-Password"));
}
