// Casting to a real renderer: gmediarender on a private two-namespace network (the test runs
// under tests/support/with-renderer.sh, which names it in QUORVEL_RENDERER_NAME), the demo panel
// serving the media on this side at 192.0.2.1.
#include "platform/dlna/CastWatch.h"
#include "platform/dlna/DlnaService.h"
#include "platform/dlna/RendererWatch.h"
#include "platform/network/HeaderRelay.h"
#include "support/DemoPanel.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using namespace quorvel;
using namespace quorvel::dlna;

namespace {

// Pause before each reading of the renderer. A 12-second watch therefore gets about 24 readings at
// most, fewer when the answers are slow.
const std::chrono::milliseconds kPollInterval{500};

// Holds only the name of the renderer to look for. The clock and the CastWatch belong to the tests
// and are passed in, so one history of readings can run on through play, pause and seek.
class Cast : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, so a machine without the renderer reports
    // skipped tests, not failed ones.
    void SetUp() override
    {
        name_ = qEnvironmentVariable("QUORVEL_RENDERER_NAME");
        if (name_.isEmpty())
            GTEST_SKIP() << "no renderer: run under tests/support/with-renderer.sh";
    }
    // Searches for `ms` milliseconds and picks the device by its exact name, since other devices
    // may answer the same search. Gives nullopt when no device has that name.
    std::optional<Device> renderer(int ms = 3000)
    {
        for (const Device& d : QCoro::waitFor(DlnaService::discoverDevices(ms)))
            if (d.name == name_)
                return d;
        return std::nullopt;
    }
    // Reads the renderer's state each half second until `until` holds or `ms` pass; the last verdict.
    CastWatch::Verdict watch(const Device& device, CastWatch& watcher, QElapsedTimer& clock, int ms,
                             const std::function<bool(CastWatch::Verdict, std::optional<double>)>& until)
    {
        // Two clocks run here: `spent` limits this one call, while `clock` gives the watcher its
        // times. The watcher compares readings from several calls, so its times must not start
        // again at zero.
        QElapsedTimer spent;
        spent.start();
        // The value returned if the time limit leaves no room for a single reading.
        CastWatch::Verdict verdict = watcher.verdict();
        // The limit is checked only before a round, so a call can run over it by one pause and two
        // requests.
        while (spent.elapsed() < ms) {
            QCoro::waitFor(QCoro::sleepFor(kPollInterval));
            const auto transport = QCoro::waitFor(DlnaService::transportInfo(device));
            const auto position = QCoro::waitFor(DlnaService::positionInfo(device));
            // Both the whole answer and the position inside it can be absent; either way the
            // watcher gets nullopt and not a position of 0.
            const std::optional<double> at = position ? position->position : std::nullopt;
            // A renderer that gives no answer is passed on as an empty state. The watcher treats
            // that as silence, which becomes a failure only after the grace time.
            verdict = watcher.add(clock.elapsed(), transport ? transport->state : QString(), at);
            if (until(verdict, at))
                break;
        }
        return verdict;
    }
    QString name_;
};

}  // namespace

TEST_F(Cast, DiscoversPlaysPausesSeeksAndStops)
{
    test::DemoPanel panel({QStringLiteral("--address"), QStringLiteral("192.0.2.1")});
    QElapsedTimer found;
    found.start();
    const auto device = renderer();
    ASSERT_TRUE(device) << "the renderer answers the search";
    // The search itself is given 3000 ms, which leaves half a second for everything around it.
    EXPECT_LT(found.elapsed(), 3500);
    EXPECT_TRUE(device->hasAvTransport());
    EXPECT_TRUE(device->hasRenderingControl());
    EXPECT_EQ(device->location.host(), QStringLiteral("192.0.2.2"));

    QString why;
    const QString url = panel.base() + QStringLiteral("/movie/demo/demo/1002.mp4");
    // The device is const and is needed again by later steps, so this call, like those below, gets
    // a copy of its own to move from.
    quorvel::dlna::Device device7 = *device;
    // The ampersand and the angle bracket have to be escaped in the XML sent to the renderer, so
    // this title tests the escaping against a real parser.
    QString title = QStringLiteral("Tom & Jerry <3>");
    ASSERT_TRUE(QCoro::waitFor(DlnaService::castToDevice(std::move(device7), url, std::move(title), &why))) << why.toStdString();
    QElapsedTimer clock;
    clock.start();
    // The start time 0 fits the clock started just above; the times given to add() and
    // expectJump() are read from that clock.
    CastWatch watcher(0);
    EXPECT_EQ(watch(*device, watcher, clock, 12000, [](auto v, auto) { return v == CastWatch::Verdict::Playing; }), CastWatch::Verdict::Playing)
        << "PLAYING with a position that moves";

    quorvel::dlna::Device device6 = *device;
    ASSERT_TRUE(QCoro::waitFor(DlnaService::pause(std::move(device6))).ok);
    // The same watcher goes on from Playing, so this checks the change to Paused and not a fresh
    // start.
    EXPECT_EQ(watch(*device, watcher, clock, 5000, [](auto v, auto) { return v == CastWatch::Verdict::Paused; }), CastWatch::Verdict::Paused);

    quorvel::dlna::Device device5 = *device;
    const SoapResult sought = QCoro::waitFor(DlnaService::seek(std::move(device5), 30));
    ASSERT_TRUE(sought.ok) << sought.error.toStdString();
    // Tells the watcher that the next change of position comes from the seek. Otherwise the leap
    // to 30 s could itself count as movement and give Playing before the renderer has really
    // played on. It has to come before the next reading.
    watcher.expectJump(clock.elapsed());
    quorvel::dlna::Device device4 = *device;
    ASSERT_TRUE(QCoro::waitFor(DlnaService::play(std::move(device4))).ok);
    // watch() returns only the verdict, so the callback stores each position here; what remains is
    // the reading that ended the watch.
    std::optional<double> at;
    // Playing alone is not enough: the position must be 30 s or more, so a renderer that resumed
    // from the old place keeps the watch going until it times out.
    EXPECT_EQ(watch(*device, watcher, clock, 12000, [&](auto v, auto p) { at = p; return v == CastWatch::Verdict::Playing && p && *p >= 30; }),
              CastWatch::Verdict::Playing);
    ASSERT_TRUE(at);
    EXPECT_GE(*at, 30) << "played on from the sought position";

    quorvel::dlna::Device device3 = *device;
    ASSERT_TRUE(QCoro::waitFor(DlnaService::setVolume(std::move(device3), 40)).ok);
    quorvel::dlna::Device device2 = *device;
    // Asks the renderer for its volume, so the value must have gone through SetVolume and come
    // back unchanged.
    EXPECT_EQ(QCoro::waitFor(DlnaService::volume(std::move(device2))), 40);

    // An action the renderer does not know is refused with a fault, not a crash.
    const Arguments none{{QStringLiteral("InstanceID"), QStringLiteral("0")}};
    quorvel::dlna::Device deviceNamed = *device;
    QString actionArgument = QStringLiteral("Record");
    const SoapResult unknown = QCoro::waitFor(DlnaService::invoke(std::move(deviceNamed), kAvTransport, std::move(actionArgument), none));
    // The refusal comes back as an ordinary result with `ok` false and a text to show, so callers
    // need to look at `ok`.
    EXPECT_FALSE(unknown.ok);
    EXPECT_FALSE(unknown.error.isEmpty());

    quorvel::dlna::Device deviceValue = *device;
    QCoro::waitFor(DlnaService::stopCasting(std::move(deviceValue)));
    quorvel::dlna::Device deviceArgument = *device;
    // Read once, with no polling: the renderer must already report STOPPED when stopCasting() has
    // finished.
    const auto stopped = QCoro::waitFor(DlnaService::transportInfo(std::move(deviceArgument)));
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->state, QStringLiteral("STOPPED"));
}

// The provider refuses requests without its User-Agent, and the renderer sends its own: the
// stream goes through the relay on this side's address, for the renderer alone.
TEST_F(Cast, AStreamThatNeedsTheProvidersHeadersPlaysThroughTheRelay)
{
    test::DemoPanel panel({QStringLiteral("--address"), QStringLiteral("192.0.2.1")});
    const auto device = renderer();
    ASSERT_TRUE(device);
    const QString origin = panel.base() + QStringLiteral("/fault/needua/movie/demo/demo/1002.mp4");
    // Proves first that the address really needs the header. If it were served to everyone, the
    // cast playing below would say nothing about the relay.
    EXPECT_TRUE(test::httpGet(origin).startsWith("this provider serves its own players only")) << "without the header: refused";

    // The first address is the one the renderer will connect to, the second the only client that
    // is served. The relay stays in scope to the end of the test because the renderer fetches
    // through it while playing.
    HeaderRelay relay(QHostAddress(QStringLiteral("192.0.2.1")), QHostAddress(device->location.host()));
    const QUrl relayed = relay.wrapSealed(QUrl(origin), {{"User-Agent", "QuorvelDemoPlayer/1.0"}});
    EXPECT_EQ(relayed.host(), QStringLiteral("192.0.2.1"));
    // The renderer learns neither the account nor the provider's paths.
    EXPECT_FALSE(relayed.toString().contains(QLatin1String("demo/demo"))) << relayed.toString().toStdString();
    EXPECT_FALSE(relayed.toString().contains(QLatin1String("movie"))) << relayed.toString().toStdString();
    // This request comes from the test's own side and not from the renderer's address, so it is
    // turned away even though it uses the right URL.
    EXPECT_TRUE(test::httpGet(relayed.toString()).isEmpty()) << "the relay serves the renderer only (403, no body)";

    quorvel::dlna::Device deviceValue = *device;
    // The address travels as plain text from here on, so it is written out fully percent-encoded.
    QString url = relayed.toString(QUrl::FullyEncoded);
    QString title = QStringLiteral("Relayed");
    ASSERT_TRUE(QCoro::waitFor(DlnaService::castToDevice(std::move(deviceValue), std::move(url), std::move(title))));
    QElapsedTimer clock;
    clock.start();
    CastWatch watcher(0);
    // A moving position means that media arrived, which the provider gives only to requests with
    // its User-Agent; so the relay must have added it.
    EXPECT_EQ(watch(*device, watcher, clock, 12000, [](auto v, auto) { return v == CastWatch::Verdict::Playing; }), CastWatch::Verdict::Playing);
    quorvel::dlna::Device deviceArgument = *device;
    QCoro::waitFor(DlnaService::stopCasting(std::move(deviceArgument)));
}

// The same headless: quorvel-cli cast discover / cast play, with and without the relay.
TEST_F(Cast, TheCliDiscoversAndCastsThroughTheRelayWhenAskedTo)
{
    test::DemoPanel panel({QStringLiteral("--address"), QStringLiteral("192.0.2.1")});
    // Runs the built command-line program and waits up to 60 s for it to end. `out` is replaced
    // with the standard output of this run, so the checks after a call see nothing of an earlier
    // one.
    auto cli = [](const QStringList& arguments, QByteArray* out) {
        QProcess process;
        process.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), arguments);
        process.waitForFinished(60000);
        *out = process.readAllStandardOutput();
        return process.exitCode();
    };
    QByteArray out;
    ASSERT_EQ(cli({QStringLiteral("cast"), QStringLiteral("discover"), QStringLiteral("--seconds"), QStringLiteral("2")}, &out), 0);
    // The output is read as one JSON object to a line and only the first line is parsed, so the
    // wanted renderer has to be printed first.
    const QJsonObject found = QJsonDocument::fromJson(out.split('\n').first()).object();
    EXPECT_EQ(found.value(QStringLiteral("name")).toString(), name_);
    EXPECT_TRUE(found.value(QStringLiteral("avTransport")).toBool());
    EXPECT_TRUE(found.value(QStringLiteral("renderingControl")).toBool());
    EXPECT_TRUE(found.value(QStringLiteral("udn")).toString().startsWith(QLatin1String("uuid:")));

    const QString origin = panel.base() + QStringLiteral("/fault/needua/movie/demo/demo/1002.mp4");
    // Both runs below share these arguments. They differ only in the User-Agent option, so that
    // option accounts for the different results.
    const QStringList play{QStringLiteral("cast"), QStringLiteral("play"), origin, QStringLiteral("--renderer"), name_, QStringLiteral("--seconds"),
                           QStringLiteral("4")};
    EXPECT_EQ(cli(play + QStringList{QStringLiteral("--user-agent"), QStringLiteral("QuorvelDemoPlayer/1.0")}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("\"relay\"")) << out.toStdString();
    EXPECT_FALSE(out.contains("demo/demo")) << "the relay address hides the account: " << out.toStdString();
    EXPECT_TRUE(out.contains("\"verdict\":\"playing\"")) << out.toStdString();
    // Without the provider's header the renderer is refused: the position never moves.
    EXPECT_EQ(cli(play, &out), 1) << out.toStdString();
    // The exit code of 1 tells scripts about the failure, and this text tells the user the reason:
    // the position stood still.
    EXPECT_TRUE(out.contains("never advanced")) << out.toStdString();
}

// Last of the casts: gmediarender sometimes keeps the failed address in its pipeline and plays
// it again at the next Play, so a cast that follows this one could fail for the renderer's sake.
TEST_F(Cast, AnAddressTheRendererCannotFetchIsReportedAsFailed)
{
    test::DemoPanel panel({QStringLiteral("--address"), QStringLiteral("192.0.2.1")});
    const auto device = renderer();
    ASSERT_TRUE(device);
    // The renderer accepts the address and says PLAYING, but the media answers 404.
    quorvel::dlna::Device deviceValue = *device;
    QString url = panel.base() + QStringLiteral("/no/such/file.mp4");
    QString title = QStringLiteral("x");
    // Success here means only that the renderer took the address. Whether it can fetch the media
    // shows later, in the readings.
    ASSERT_TRUE(QCoro::waitFor(DlnaService::castToDevice(std::move(deviceValue), std::move(url), std::move(title))));
    QElapsedTimer clock;
    clock.start();
    CastWatch watcher(0);
    // The verdict can turn to Failed only when the grace time has run out; the extra 4 s leave
    // room for the polling pauses and the requests.
    EXPECT_EQ(watch(*device, watcher, clock, CastWatch::kGraceMs + 4000, [](auto v, auto) { return v == CastWatch::Verdict::Failed; }),
              CastWatch::Verdict::Failed);
    quorvel::dlna::Device deviceArgument = *device;
    QCoro::waitFor(DlnaService::stopCasting(std::move(deviceArgument)));
}

// While the picker is open the list follows the network: the real renderer is found by a search;
// a second one announces itself and says goodbye (only its own host may say so).
TEST_F(Cast, TheWatchSeesRenderersComeAndGo)
{
    RendererWatch watch;
    watch.start(2000);
    // Reads the list afresh on each call, because the wait conditions below call it repeatedly
    // while renderers come and go.
    auto names = [&] {
        QStringList list;
        for (const Device& d : watch.devices())
            list << d.name;
        return list;
    };
    ASSERT_TRUE(test::waitUntil([&] { return names().contains(name_); }, 4000));

    // A second renderer on this side: its description, and its announcements.
    QTcpServer server;
    // Port 0 lets the system choose a free port, which is then read back to build the announced
    // LOCATION.
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("192.0.2.1")), 0));
    // The smallest description that makes a usable renderer here: a name, an identity and an
    // AVTransport service. The UDN has to match the USN in the announcements, and the relative
    // control address resolves to this same host.
    const QByteArray xml = "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device><friendlyName>Kitchen</friendlyName>"
                           "<UDN>uuid:fake-kitchen</UDN><serviceList><service><serviceType>urn:schemas-upnp-org:service:AVTransport:1</serviceType>"
                           "<serviceId>urn:upnp-org:serviceId:AVTransport</serviceId><controlURL>/ctl</controlURL></service></serviceList></device></root>";
    // Still empty at this point. The handler holds a reference, so it serves the text that is
    // filled in later, once the real renderer's identity is known.
    QByteArray impostor;  // another renderer's identity, described at /imp.xml
    bool impostorDescribed = false;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &xml, &impostor, &impostorDescribed] {
            // Other paths get the kitchen's description, so one server can play both renderers.
            const bool imp = socket->readAll().startsWith("GET /imp.xml");
            // Once set, the flag stays set, even if the kitchen's description is fetched again
            // afterwards.
            impostorDescribed = impostorDescribed || imp;
            const QByteArray& body = imp ? impostor : xml;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body);
            // Qt sends what is still waiting to be written before it closes the connection, so the
            // answer is not cut short.
            socket->disconnectFromHost();
        });
    });
    const QByteArray location = "http://192.0.2.1:" + QByteArray::number(server.serverPort()) + "/desc.xml";
    QUdpSocket announcer;
    // Binding to this address fixes the sender of the datagrams. The watch judges a goodbye by the
    // host it comes from, so the sender matters as much as the text.
    ASSERT_TRUE(announcer.bind(QHostAddress(QStringLiteral("192.0.2.1")), 0));
    // Sends one SSDP notification to the multicast group. The LOCATION is the kitchen's whatever
    // the arguments, so a goodbye for the real renderer differs from the kitchen's only in its
    // USN.
    auto announce = [&](const QByteArray& nts, const QByteArray& usn) {
        announcer.writeDatagram("NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nCACHE-CONTROL: max-age=60\r\nLOCATION: " + location +
                                    "\r\nNT: urn:schemas-upnp-org:service:AVTransport:1\r\nNTS: " + nts + "\r\nUSN: " + usn + "\r\n\r\n",
                                QHostAddress(QStringLiteral("239.255.255.250")), 1900);
    };
    announce("ssdp:alive", "uuid:fake-kitchen::urn:schemas-upnp-org:service:AVTransport:1");
    ASSERT_TRUE(test::waitUntil([&] { return names().contains(QStringLiteral("Kitchen")); }, 4000)) << names().join(u',').toStdString();

    // A goodbye for the real renderer from another host changes nothing; the kitchen's own does.
    const Device real = watch.devices().front();
    // Sent before the kitchen's goodbye and from the same socket. When the kitchen has left the
    // list, this one has had its chance to act too, which gives the later check for the real
    // renderer its meaning.
    announce("ssdp:byebye", ("uuid:" + real.uuid()).toUtf8());
    announce("ssdp:byebye", "uuid:fake-kitchen::urn:schemas-upnp-org:service:AVTransport:1");
    ASSERT_TRUE(test::waitUntil([&] { return !names().contains(QStringLiteral("Kitchen")); }, 4000));
    EXPECT_TRUE(names().contains(name_));

    // Another host announcing the real renderer's identity does not take its place.
    impostor = QByteArray(xml).replace("Kitchen", "Impostor").replace("uuid:fake-kitchen", ("uuid:" + real.uuid()).toUtf8());
    // Written out in full because announce() always names /desc.xml. Here the LOCATION leads to a
    // description with the real renderer's UDN but the name Impostor, so a takeover would show in
    // the list.
    announcer.writeDatagram("NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nCACHE-CONTROL: max-age=60\r\nLOCATION: http://192.0.2.1:" +
                                QByteArray::number(server.serverPort()) + "/imp.xml\r\nNT: urn:schemas-upnp-org:service:AVTransport:1\r\n"
                                "NTS: ssdp:alive\r\nUSN: uuid:" + real.uuid().toUtf8() + "::urn:schemas-upnp-org:service:AVTransport:1\r\n\r\n",
                            QHostAddress(QStringLiteral("239.255.255.250")), 1900);
    // Waits until the description has been fetched. Before that, the absence of the name Impostor
    // would prove nothing. A rejection leaves no change to wait for, hence the fixed pause that
    // follows.
    ASSERT_TRUE(test::waitUntil([&] { return impostorDescribed; }, 4000));
    QTest::qWait(500);  // the description's answer is judged
    EXPECT_FALSE(names().contains(QStringLiteral("Impostor"))) << names().join(u',').toStdString();
    ASSERT_TRUE(names().contains(name_));
    // The name alone would not reveal an entry that kept its name but took the other host's
    // address, so the location is compared as well.
    for (const Device& d : watch.devices()) {
        if (d.uuid() == real.uuid())
            EXPECT_EQ(d.location, real.location);
    }
    watch.stop();
}

// Run on its own (it ends the renderer): a renderer that disappears mid-cast without a word is
// reported as failed once it has been silent for the grace time.
TEST_F(Cast, ARendererThatVanishesMidCastIsReportedAsFailed)
{
    const qint64 pid = qEnvironmentVariableIntValue("QUORVEL_RENDERER_PID");
    // An unset or unreadable variable gives 0. The check also matters for kill(), where 0 or a
    // negative number would signal process groups and not one process.
    if (pid <= 0 || qEnvironmentVariableIsEmpty("QUORVEL_RENDERER_MAY_END"))
        GTEST_SKIP() << "only in the run that may end the renderer";
    test::DemoPanel panel({QStringLiteral("--address"), QStringLiteral("192.0.2.1")});
    const auto device = renderer();
    ASSERT_TRUE(device);
    quorvel::dlna::Device deviceArgument = *device;
    QString url = panel.base() + QStringLiteral("/movie/demo/demo/1002.mp4");
    QString title = QStringLiteral("x");
    ASSERT_TRUE(QCoro::waitFor(DlnaService::castToDevice(std::move(deviceArgument), std::move(url), std::move(title))));
    QElapsedTimer clock;
    clock.start();
    CastWatch watcher(0);
    // The cast must be playing first; otherwise the Failed below could come from a cast that never
    // started.
    ASSERT_EQ(watch(*device, watcher, clock, 12000, [](auto v, auto) { return v == CastWatch::Verdict::Playing; }), CastWatch::Verdict::Playing);
    // SIGKILL cannot be caught, so the renderer has no chance to announce that it is leaving.
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);  // no goodbye
    // Allows 20 s beyond the grace time, since each round now also waits for two requests that
    // nobody answers. There is no stopCasting() afterwards, as the renderer is gone.
    EXPECT_EQ(watch(*device, watcher, clock, CastWatch::kGraceMs + 20000, [](auto v, auto) { return v == CastWatch::Verdict::Failed; }),
              CastWatch::Verdict::Failed);
}
