// Keeping the display awake through a screen saver service on a real session bus of the test's
// own (dbus-daemon), served by a small screen saver in this process.
#include "platform/window/DisplayKeepAwake.h"

#include "support/PrivateBus.h"
#include "support/Wait.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Records what it is asked, so the tests can compare requests and releases. The class info sets
// the D-Bus interface name under which Qt exports the slots; callers address them by that name.
class ScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList requests;
    QList<uint> released;

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        requests << application + QLatin1Char('|') + reason;
        // Counts up before returning, so the first cookie is 41 and a second would be 42.
        return ++next_;
    }
    void UnInhibit(uint cookie) { released << cookie; }

private:
    uint next_ = 40;
};

class DisplayKeepAwakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus_.running()) << "dbus-daemon is part of the installed dependencies"; }
    // Registers the saver on a bus connection separate from the client's, so calls cross the real
    // bus. The saver stays the caller's and has to live as long as calls can arrive.
    void serve(ScreenSaver* saver)
    {
        QDBusConnection service = bus_.connect(QStringLiteral("service"));
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), saver, QDBusConnection::ExportAllSlots));
    }
    QDBusConnection client() { return bus_.connect(QStringLiteral("client")); }

    test::PrivateBus bus_;
};

}  // namespace

TEST_F(DisplayKeepAwakeTest, HoldsWhileItLivesAndLetsGoAfter)
{
    ScreenSaver saver;
    serve(&saver);
    auto keeper = std::make_unique<DisplayKeepAwake>(QStringLiteral("Playing video"), client());
    ASSERT_TRUE(test::waitUntil([&] { return keeper->holding(); }));
    EXPECT_EQ(saver.requests, QStringList{QStringLiteral("Quorvel|Playing video")});
    EXPECT_TRUE(saver.released.isEmpty());
    keeper.reset();
    // The release is a message handled by this process's event loop, so it is waited for and not
    // expected at once.
    ASSERT_TRUE(test::waitUntil([&] { return !saver.released.isEmpty(); }));
    EXPECT_EQ(saver.released, QList<uint>{41}) << "the cookie the service gave";
}

TEST_F(DisplayKeepAwakeTest, APlayerClosedBeforeTheAnswerStillLetsGo)
{
    ScreenSaver saver;
    serve(&saver);
    // Made and gone before the bus could answer.
    std::make_unique<DisplayKeepAwake>(QStringLiteral("Playing video"), client()).reset();
    // The keeper is already destroyed when the cookie arrives, so the release has to come from
    // something that outlives it. Exactly one request and its own cookie are expected.
    ASSERT_TRUE(test::waitUntil([&] { return !saver.released.isEmpty(); }));
    EXPECT_EQ(saver.requests.size(), 1);
    EXPECT_EQ(saver.released, QList<uint>{41});
}

TEST_F(DisplayKeepAwakeTest, WithoutAServiceNothingIsHeldAndNothingBreaks)
{
    DisplayKeepAwake keeper(QStringLiteral("Playing video"), client());
    // Waits the full second, so that a late change to holding would still be noticed.
    EXPECT_FALSE(test::waitUntil([&] { return keeper.holding(); }, 1000));
    DisplayKeepAwake offline(QStringLiteral("Playing video"), QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(offline.holding());
}

#include "DisplayKeepAwakeTest.moc"
