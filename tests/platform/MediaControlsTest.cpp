// The desktop's media controls: the MPRIS 2 service on a session bus of the test's own, read
// and driven by a client the way desktop shells and media-key daemons do.
#include "platform/mpris/MprisService.h"

#include "support/PrivateBus.h"
#include "support/Wait.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// A player whose state the test sets and whose calls it records.
class FakePlayer : public MprisTarget {
public:
    // Handed out by value whenever it is asked for, so a test can change it between two calls; a
    // change is announced only after refresh().
    MprisState state;
    // Each entry holds the call and its argument, so comparing one list checks the order, the
    // values and that nothing extra arrived.
    QStringList calls;
    MprisState mprisState() const override { return state; }
    void mprisPlay() override { calls << "play"; }
    void mprisPause() override { calls << "pause"; }
    void mprisPlayPause() override { calls << "playpause"; }
    void mprisStop() override { calls << "stop"; }
    void mprisNext() override { calls << "next"; }
    void mprisPrevious() override { calls << "previous"; }
    void mprisSeekBy(qint64 us) override { calls << QStringLiteral("seekby %1").arg(us); }
    void mprisSetPosition(qint64 us) override { calls << QStringLiteral("position %1").arg(us); }
    void mprisSetVolume(double v) override { calls << QStringLiteral("volume %1").arg(v); }
};

// The service answers on this thread: a client call waits with the events running.
constexpr auto kWait = QDBus::BlockWithGui;

// A property of the player interface as a client reads it.
QVariant property(QDBusConnection& bus, const char* name, const char* interface = "org.mpris.MediaPlayer2.Player")
{
    // D-Bus properties are read through the standard Properties interface, with the owning
    // interface and the property name as arguments.
    QDBusMessage get = QDBusMessage::createMethodCall(MprisService::kService, MprisService::kPath, "org.freedesktop.DBus.Properties", "Get");
    get << QString::fromLatin1(interface) << QString::fromLatin1(name);
    const QDBusMessage reply = bus.call(get, kWait);
    // A failed read becomes an invalid QVariant, which converts to an empty string, 0 or false.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get answers with the value wrapped in a D-Bus variant, so it is unwrapped twice: from the
    // argument list, then from the QDBusVariant.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// Calls a method of the player interface.
void callPlayer(QDBusConnection& bus, const char* method, const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(MprisService::kService, MprisService::kPath, "org.mpris.MediaPlayer2.Player", method);
    call.setArguments(arguments);
    // The reply is dropped; the effect is checked through the calls the fake player recorded.
    bus.call(call, kWait);
}

QVariantMap metadataOf(const QVariant& value)
{
    QVariantMap map;
    // A map nested in a variant arrives from the bus still marshalled as a QDBusArgument and has
    // to be streamed out; a value that is already a map takes the other branch.
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> map;
    else
        map = value.toMap();
    return map;
}

// Collects the PropertiesChanged signals the service sends.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> changes;
public slots:
    // The parameters must match both the D-Bus signal and the SLOT() text in connect(), since a
    // string-based connection is only resolved at run time.
    void changed(const QString& interface, const QVariantMap& props, const QStringList&)
    {
        // PropertiesChanged is one signal shared by all interfaces of the object, and its first
        // argument tells which one changed.
        if (interface == QLatin1String("org.mpris.MediaPlayer2.Player"))
            changes << props;
    }
};

}  // namespace

TEST(MediaControls, AClientReadsThePlayerAndDrivesIt)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.running()) << "dbus-daemon is part of the installed dependencies";
    // Declared before the service, which is given a reference to it, so the service is destroyed
    // first.
    FakePlayer player;
    player.state.status = QStringLiteral("Playing");
    player.state.title = QStringLiteral("Demo movie");
    player.state.artUrl = QStringLiteral("http://127.0.0.1/poster.jpg");
    // Times are in microseconds: this is 70 s, and the position below is 12 s.
    player.state.lengthUs = 70'000'000;
    player.state.positionUs = 12'000'000;
    player.state.volume = 0.8;
    player.state.canPlay = player.state.canPause = player.state.canSeek = true;
    MprisService service(player, bus.connect(QStringLiteral("service")));
    ASSERT_TRUE(service.published());

    // A second connection with its own name makes the client a separate peer on the bus, so the
    // calls really travel through the daemon.
    QDBusConnection client = bus.connect(QStringLiteral("client"));
    EXPECT_EQ(property(client, "PlaybackStatus").toString(), QStringLiteral("Playing"));
    EXPECT_EQ(property(client, "Position").toLongLong(), 12'000'000);
    EXPECT_DOUBLE_EQ(property(client, "Volume").toDouble(), 0.8);
    EXPECT_TRUE(property(client, "CanSeek").toBool());
    EXPECT_FALSE(property(client, "CanGoNext").toBool()) << "on demand there is no next channel";
    const QVariantMap meta = metadataOf(property(client, "Metadata"));
    EXPECT_EQ(meta.value("xesam:title").toString(), QStringLiteral("Demo movie"));
    EXPECT_EQ(meta.value("mpris:length").toLongLong(), 70'000'000);
    EXPECT_EQ(meta.value("mpris:artUrl").toString(), QStringLiteral("http://127.0.0.1/poster.jpg"));
    EXPECT_EQ(property(client, "Identity", "org.mpris.MediaPlayer2").toString(), QStringLiteral("Quorvel"));

    // The methods reach the player.
    callPlayer(client, "PlayPause");
    callPlayer(client, "Pause");
    callPlayer(client, "Play");
    // The offset is a 64-bit integer in MPRIS; a plain int literal would be sent as a 32-bit one
    // and not fit the method's signature.
    callPlayer(client, "Seek", {qlonglong(10'000'000)});
    // The position comes with the track it is meant for. This path is the current track and gets
    // through; the next call names another one and must leave no entry.
    callPlayer(client, "SetPosition", {QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/track/current")), qlonglong(5'000'000)});
    callPlayer(client, "SetPosition", {QVariant::fromValue(QDBusObjectPath("/some/other/track")), qlonglong(1)});
    // Reaches the player although CanGoNext reads false here.
    callPlayer(client, "Next");
    callPlayer(client, "Stop");
    QDBusMessage set = QDBusMessage::createMethodCall(MprisService::kService, MprisService::kPath, "org.freedesktop.DBus.Properties", "Set");
    // Set takes its value as a variant, hence the QDBusVariant around the number.
    set << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Volume") << QVariant::fromValue(QDBusVariant(0.25));
    EXPECT_EQ(client.call(set, kWait).type(), QDBusMessage::ReplyMessage);
    // Eight method calls less the ignored SetPosition make seven entries, and the volume set
    // through Properties is the eighth.
    EXPECT_TRUE(test::waitUntil([&] { return player.calls.size() >= 8; }));
    EXPECT_EQ(player.calls, (QStringList{"playpause", "pause", "play", "seekby 10000000", "position 5000000", "next", "stop", "volume 0.25"}))
        << "a position for another track is ignored";

    // Changes are announced.
    ChangeListener listener;
    // Subscribed before the state changes, as a signal sent earlier would not be delivered to this
    // listener.
    ASSERT_TRUE(client.connect(MprisService::kService, MprisService::kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", &listener,
                               SLOT(changed(QString, QVariantMap, QStringList))));
    player.state.status = QStringLiteral("Paused");
    player.state.positionUs = 20'000'000;  // the position alone is never announced
    // The new status is sent because it differs from what was last announced, while the moved
    // position travels along in no signal.
    service.refresh();
    ASSERT_TRUE(test::waitUntil([&] { return !listener.changes.isEmpty(); }));
    EXPECT_EQ(listener.changes.first().value("PlaybackStatus").toString(), QStringLiteral("Paused"));
    EXPECT_FALSE(listener.changes.first().contains("Position"));
    listener.changes.clear();
    // The state is the same as at the last refresh. Silence can only be shown by waiting, so the
    // check gives a signal half a second to turn up.
    service.refresh();
    EXPECT_FALSE(test::waitUntil([&] { return !listener.changes.isEmpty(); }, 500)) << "nothing changed, nothing sent";
}

TEST(MediaControls, LiveHasChannelsNotSeekingAndASecondCopyStaysOff)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.running());
    FakePlayer player;
    player.state.status = QStringLiteral("Playing");
    player.state.title = QStringLiteral("Channel 1");
    // Seeking and the length are left at their defaults, which is how a live channel looks to the
    // service.
    player.state.canGoNext = player.state.canGoPrevious = player.state.canPlay = player.state.canPause = true;
    MprisService service(player, bus.connect(QStringLiteral("service")));
    ASSERT_TRUE(service.published());
    QDBusConnection client = bus.connect(QStringLiteral("client"));
    EXPECT_TRUE(property(client, "CanGoNext").toBool());
    EXPECT_FALSE(property(client, "CanSeek").toBool());
    // The key is left out altogether instead of being sent as 0.
    EXPECT_FALSE(metadataOf(property(client, "Metadata")).contains("mpris:length")) << "live has no length";

    FakePlayer other;
    // The first service is still alive and owns the bus name, so this one, on its own connection
    // to the same bus, cannot get it.
    MprisService second(other, bus.connect(QStringLiteral("second")));
    EXPECT_FALSE(second.published()) << "the name is taken by the first copy";
    // No connection was ever opened under this name, so the object is a disconnected one; the
    // constructor must cope and simply stay unpublished.
    MprisService offline(other, QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(offline.published());
}

#include "MediaControlsTest.moc"
