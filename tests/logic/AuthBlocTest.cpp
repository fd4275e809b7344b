/*
 * Signs in, reads back and logs out through AuthBloc against a demo panel on this machine. The
 * fixture fetches server record "1", stores it in ServerSession and notes each status the bloc
 * reports in seen_; a test starts a call, lets settle() wait for the outcome, then checks the
 * bloc's state and the users saved by LocaleApi. ServerSession and the directory base are shared
 * by the whole process, so TearDown resets both.
 */
#include "logic/blocs/AuthBloc.h"
#include "repository/api/BaseApi.h"
#include "repository/api/CacheManager.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"
#include "support/DemoPanel.h"
#include "support/LogCapture.h"
#include "support/TempDataDir.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QtTest/QTest>
#include "support/Wait.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

class AuthBlocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        CacheManager::instance().shutdown();
        BaseApi::setDirectoryBase(panel_.base());
        QString serverNumber = QStringLiteral("1");
        // waitFor() runs an event loop until the coroutine ends, so the record is there before a
        // test body starts. If it is missing, the ASSERT fails SetUp and gtest skips the body.
        const auto server = QCoro::waitFor(BaseApi::getServerDetails(std::move(serverNumber), true));
        ASSERT_TRUE(server.has_value());
        ServerSession::instance().setServer(*server);
        ServerSession::instance().setServerNumber(QStringLiteral("1"));
        QObject::connect(&bloc_, &AuthBloc::stateChanged, [this] { seen_.push_back(bloc_.state().status); });
    }
    void TearDown() override
    {
        ServerSession::instance().clear();
        BaseApi::setDirectoryBase(QString());
    }

    // Returns the newest status once it is no longer Loading. A settled status left from an
    // earlier call satisfies the wait too, so seen_ is cleared before a call that should end the
    // same way.
    AuthStatus settle()
    {
        EXPECT_TRUE(test::waitUntil([&] { return !seen_.empty() && seen_.back() != AuthStatus::Loading; }, 20000));
        if (seen_.empty())
            return AuthStatus::Initial;
        return seen_.back();
    }

    test::TempDataDir data_;
    test::DemoPanel panel_;
    AuthBloc bloc_;
    std::vector<AuthStatus> seen_;
};

}  // namespace

TEST_F(AuthBlocTest, AutomaticHostChoiceFailsOverToTheNextHost)
{
    EXPECT_EQ(AuthBloc::candidateHosts(QStringLiteral("auto")), (QStringList{"0", "1"}));
    test::LogCapture log;
    bloc_.authRegister(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("1"));
    EXPECT_EQ(settle(), AuthStatus::Success);
    // The dead first host leaves no Failed in between: failing over stays within one Loading
    // phase.
    EXPECT_EQ(seen_, (std::vector<AuthStatus>{AuthStatus::Loading, AuthStatus::Success}));
    EXPECT_EQ(bloc_.state().user->serverInfo->serverUrl(), panel_.base().toStdString());
    // Host "0" (nothing listens there) was tried first.
    EXPECT_TRUE(log.contains(QStringLiteral("Sign-in request: http://127.0.0.1:9/player_api.php")));
    const auto saved = LocaleApi::getAllUsers();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].username(), "demo");
}

TEST_F(AuthBlocTest, AChosenHostIsTheOnlyOneTriedWhenChoiceIsAllowed)
{
    EXPECT_EQ(AuthBloc::candidateHosts(QStringLiteral("1")), QStringList{"1"});
    EXPECT_EQ(AuthBloc::candidateHosts(QStringLiteral("7")), (QStringList{"0", "1"}));  // not a key: all of them
    // The fourth argument picks host "0", where nothing answers. Host "1" would have worked, so
    // Failed shows that no other host was tried.
    bloc_.authRegister(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("1"), QStringLiteral("0"));
    EXPECT_EQ(settle(), AuthStatus::Failed);
    EXPECT_FALSE(LocaleApi::getUser().has_value());

    // Without choice the hosts go in the record's order whatever the screen sent.
    ServerModel noChoice = *ServerSession::instance().server();
    // Without its information block the record no longer allows a choice, so asking for "1" still
    // gives both hosts.
    noChoice.information.reset();
    ServerSession::instance().setServer(noChoice);
    EXPECT_EQ(AuthBloc::candidateHosts(QStringLiteral("1")), (QStringList{"0", "1"}));

    // A record without hosts fails at once.
    ServerModel noHosts = noChoice;
    noHosts.hosts = nullptr;
    ServerSession::instance().setServer(noHosts);
    seen_.clear();
    bloc_.authRegister(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("1"));
    EXPECT_EQ(settle(), AuthStatus::Failed);
}

TEST_F(AuthBlocTest, GetUserAndLogOut)
{
    bloc_.authGetUser();
    EXPECT_EQ(settle(), AuthStatus::Failed);
    bloc_.authRegister(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_EQ(settle(), AuthStatus::Success);
    seen_.clear();
    bloc_.authGetUser();
    EXPECT_EQ(settle(), AuthStatus::Success);
    EXPECT_EQ(bloc_.state().user->username(), "demo");

    seen_.clear();
    bloc_.authLogOut();
    ASSERT_TRUE(test::waitUntil([&] { return !seen_.empty(); }));
    EXPECT_EQ(seen_.back(), AuthStatus::Failed);
    EXPECT_FALSE(LocaleApi::getUser().has_value());
    // Logging out drops the current user and the server session, but the account stays in the list
    // of saved users.
    EXPECT_EQ(LocaleApi::getAllUsers().size(), 1u);
    EXPECT_FALSE(ServerSession::instance().server().has_value());
    EXPECT_TRUE(ServerSession::instance().serverNumber().isEmpty());
}

// A user agent of spaces only counts as blank and gives the default, while " Agent/2 " comes back
// with its outer spaces untouched.
TEST(StreamUserAgent, TheRecordsOwnUnlessBlank)
{
    auto& session = ServerSession::instance();
    session.clear();
    EXPECT_EQ(session.streamUserAgent(), QByteArray("VADU Zidurodo Zav"));
    session.setServer(ServerModel::parse(R"({"Information": {"user_agent": "   "}})"));
    EXPECT_EQ(session.streamUserAgent(), QByteArray("VADU Zidurodo Zav"));
    session.setServer(ServerModel::parse(R"({"Information": {"user_agent": " Agent/2 "}})"));
    EXPECT_EQ(session.streamUserAgent(), QByteArray(" Agent/2 "));
    // A plain TEST has no TearDown, so the shared session is emptied here for whichever test runs
    // next.
    session.clear();
}
