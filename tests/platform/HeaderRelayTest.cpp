// The header relay against a real panel on loopback: a sealed route serves its one stream (and a
// playlist's parts beside it) and nothing else of the provider's host; a request head is bounded.
#include "platform/network/HeaderRelay.h"
#include "platform/media/HlsVariantChoice.h"
#include "support/DemoPanel.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The status line and body of a plain GET of a raw request target.
QByteArray rawGet(quint16 port, const QByteArray& target)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    answer += socket.readAll();
    return answer;
}

}  // namespace

TEST(HeaderRelay, ASealedRouteServesItsOneStreamAndHidesTheAccount)
{
    test::DemoPanel panel;
    HeaderRelay relay;
    const QUrl sealed = relay.wrapSealed(QUrl(panel.base() + QStringLiteral("/movie/demo/demo/1002.mp4")), {{"User-Agent", "QuorvelDemoPlayer/1.0"}});
    const QByteArray path = sealed.path(QUrl::FullyEncoded).toUtf8();
    EXPECT_FALSE(sealed.toString().contains(QLatin1String("demo"))) << sealed.toString().toStdString();
    EXPECT_TRUE(path.startsWith("/s/") && path.endsWith("/1002.mp4")) << path.constData();
    const QByteArray route = path.left(path.lastIndexOf('/'));

    const QByteArray origin = test::httpGet(panel.base() + QStringLiteral("/movie/demo/demo/1002.mp4"));
    ASSERT_GT(origin.size(), 1000);
    const QByteArray relayed = rawGet(sealed.port(), path);
    EXPECT_TRUE(relayed.startsWith("HTTP/1.1 200")) << relayed.left(80).constData();
    EXPECT_TRUE(relayed.endsWith(origin)) << relayed.size();

    // Nothing else of the provider: another movie beside it, a way up, the host route's form.
    for (const QByteArray& target : {route + "/1001.mp4", route + "/../../movie/demo/demo/1001.mp4", route + "/%2e%2e/%2e%2e/player_api.php",
                                     route + "/1002.mp4?x=1", "/r/" + route.mid(3) + "/movie/demo/demo/1001.mp4", QByteArray("/s/unknown/1002.mp4")}) {
        const QByteArray answer = rawGet(sealed.port(), target);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 404")) << target.constData() << ": " << answer.left(60).constData();
    }
}

TEST(HeaderRelay, ASealedPlaylistServesItsPartsInItsFolderOnly)
{
    test::DemoPanel panel;
    HeaderRelay relay;
    const QUrl sealed = relay.wrapSealed(QUrl(panel.base() + QStringLiteral("/hls/master.m3u8")), {});
    const QByteArray path = sealed.path(QUrl::FullyEncoded).toUtf8();
    const QByteArray route = path.left(path.lastIndexOf('/'));
    const QByteArray master = rawGet(sealed.port(), path);
    ASSERT_TRUE(master.contains("vod/3.m3u8")) << master.constData();
    // As a renderer resolves the parts against the relay address.
    const QByteArray variant = rawGet(sealed.port(), route + "/vod/3.m3u8");
    ASSERT_TRUE(variant.contains("../seg/0.ts")) << variant.constData();
    EXPECT_TRUE(rawGet(sealed.port(), route + "/seg/0.ts").startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(rawGet(sealed.port(), route + "/vod/../../movie/demo/demo/1001.mp4").startsWith("HTTP/1.1 404"));
}

TEST(HeaderRelay, ARequestHeadIsBoundedAndAnOversizedOneRefused)
{
    test::DemoPanel panel;
    HeaderRelay relay;
    const QUrl url = relay.wrap(QUrl(panel.base() + QStringLiteral("/movie/demo/demo/1002.mp4")), {});
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, url.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    // A 10 MB request line that never ends.
    socket.write("GET /r/" + QByteArray(10 * 1024 * 1024, 'a'));
    QByteArray answer;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            socket.waitForReadyRead(50);
            answer += socket.readAll();
            return answer.contains("\r\n\r\n") || socket.state() != QAbstractSocket::ConnectedState;
        },
        20000));
    answer += socket.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 431")) << answer.left(80).constData();
    // The relay goes on serving others.
    EXPECT_TRUE(rawGet(url.port(), url.path(QUrl::FullyEncoded).toUtf8()).startsWith("HTTP/1.1 200"));
}

// A local program that opens connection after connection and sends nothing: the oldest are let go
// (it once held hundreds, near the descriptor limit), and a real request is still served.
TEST(HeaderRelay, IdleConnectionsAreCapped)
{
    test::DemoPanel panel;
    HeaderRelay relay;
    const QUrl url = relay.wrap(QUrl(panel.base() + QStringLiteral("/movie/demo/demo/1002.mp4")), {});
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 3 * kMaxWaitingConnections; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, url.port());
        ASSERT_TRUE(idle.back()->waitForConnected(5000));
    }
    const auto open = [&] {
        return std::count_if(idle.begin(), idle.end(), [](const auto& s) {
            s->waitForReadyRead(1);
            return s->state() == QAbstractSocket::ConnectedState;
        });
    };
    EXPECT_TRUE(test::waitUntil([&] { return open() <= kMaxWaitingConnections; }, 20000)) << open();
    EXPECT_EQ(idle.back()->state(), QAbstractSocket::ConnectedState) << "the newest stay";
    EXPECT_TRUE(rawGet(url.port(), url.path(QUrl::FullyEncoded).toUtf8()).startsWith("HTTP/1.1 200"));
}

TEST(RequestHeads, TheLineAndTheRangeOfAHead)
{
    EXPECT_FALSE(parseRequestHead("GET / HTTP/1.1\r\nHost: x\r\n"));
    const auto head = parseRequestHead("GET /r/abc/x.ts?y=1 HTTP/1.1\r\nHost: x\r\nrAnGe :  bytes=5-\r\n\r\nrest");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->method, "GET");
    EXPECT_EQ(head->target, "/r/abc/x.ts?y=1");
    EXPECT_EQ(head->range, "bytes=5-");
    const auto bare = parseRequestHead("\r\n\r\n");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->method.isEmpty() && bare->target.isEmpty());
}

TEST(HlsVariantChoice, APlaylistOfVariantsWithoutAddressesIsReadInOnePass)
{
    // 2 MB of variants none of which names an address, then one that does: the last is the one
    // kept, the others are left as they are (the old scan looked to the end for each).
    QByteArray playlist = "#EXTM3U\n";
    while (playlist.size() < 2 * 1024 * 1024)
        playlist += "#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=640x360\n";
    playlist += "#EXT-X-STREAM-INF:BANDWIDTH=2,RESOLUTION=1280x720\nhigh.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=640x360\nlow.m3u8\n";
    const QByteArray kept = keepPreferredVariants(playlist, {720});
    EXPECT_TRUE(kept.contains("high.m3u8"));
    EXPECT_FALSE(kept.contains("low.m3u8"));
    EXPECT_GT(kept.size(), 2 * 1024 * 1024 - 100);

    // None names an address at all: nothing to choose among, the playlist passes unchanged.
    QByteArray bare = "#EXTM3U\n";
    while (bare.size() < 2 * 1024 * 1024)
        bare += "#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=1280x720\n";
    EXPECT_EQ(keepPreferredVariants(bare, {720}), bare);
}
