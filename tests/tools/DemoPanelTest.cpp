#include "repository/api/HttpClient.h"
#include "support/DemoPanel.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {
HttpResponse fetch(const QString& url, QList<QPair<QByteArray, QByteArray>> headers = {}, qint64 maxBody = 512LL << 20)
{
    HttpRequest request;
    request.url = QUrl(url);
    request.noCache = true;
    request.headers = std::move(headers);
    request.limits.maxBodyBytes = maxBody;
    return QCoro::waitFor(HttpClient::instance().send(request));
}
}  // namespace

TEST(DemoPanel, ServesRealHttpAndInjectsFaults)
{
    test::DemoPanel panel{{QStringLiteral("--account"), QStringLiteral("a:b:c:Expired")}};
    const QString movie = panel.base() + QStringLiteral("/movie/demo/demo/1002.mp4");
    const HttpResponse whole = fetch(movie);
    ASSERT_TRUE(whole.ok());
    EXPECT_GT(whole.body.size(), 1000000);

    // Byte ranges, and a server that ignores them.
    const HttpResponse part = fetch(movie, {{"Range", "bytes=100-199"}});
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, whole.body.mid(100, 100));
    const HttpResponse ignored = fetch(panel.base() + QStringLiteral("/fault/norange/movie/demo/demo/1002.mp4"), {{"Range", "bytes=100-199"}});
    EXPECT_EQ(ignored.status, 200);
    EXPECT_EQ(ignored.body.size(), whole.body.size());

    // A dropped connection, a missing length, a redirect, an injected status that clears after N times.
    EXPECT_FALSE(fetch(panel.base() + QStringLiteral("/fault/drop=1000/movie/demo/demo/1002.mp4")).ok());
    const HttpResponse noLength = fetch(panel.base() + QStringLiteral("/fault/nolength/movie/demo/demo/1002.mp4"));
    EXPECT_TRUE(noLength.ok());
    EXPECT_EQ(QCryptographicHash::hash(noLength.body, QCryptographicHash::Sha256), QCryptographicHash::hash(whole.body, QCryptographicHash::Sha256));
    const HttpResponse redirected = fetch(panel.base() + QStringLiteral("/redirect/movie/demo/demo/1002.mp4"));
    EXPECT_TRUE(redirected.ok());
    EXPECT_EQ(redirected.body.size(), whole.body.size());
    const QString flaky = panel.base() + QStringLiteral("/fault/status=503,times=2/media/logo.png");
    EXPECT_EQ(fetch(flaky).status, 503);
    EXPECT_EQ(fetch(flaky).status, 503);
    EXPECT_EQ(fetch(flaky).status, 200);

    // A slow link is slow: 20 kB at 40 kB/s takes about half a second.
    QElapsedTimer timer;
    timer.start();
    const HttpResponse slow = fetch(panel.base() + QStringLiteral("/fault/rate=40000/movie/demo/demo/1002.mp4"), {{"Range", "bytes=0-19999"}});
    EXPECT_EQ(slow.body.size(), 20000);
    EXPECT_GE(timer.elapsed(), 300);

    // Live MPEG-TS never ends: the client refuses to buffer it past its limit.
    const HttpResponse endless = fetch(panel.base() + QStringLiteral("/live/demo/demo/1.ts"), {}, 100000);
    EXPECT_FALSE(endless.ok());
    EXPECT_TRUE(endless.error.contains(QStringLiteral("larger than"))) << endless.error.toStdString();

    // Accounts: an extra one whose password holds ':' keeps its status; streams check the account.
    EXPECT_TRUE(fetch(panel.base() + QStringLiteral("/player_api.php?username=a&password=b%3Ac")).body.contains("\"status\":\"Expired\""));
    EXPECT_EQ(fetch(panel.base() + QStringLiteral("/movie/demo/wrong/1002.mp4")).status, 403);

    // What the panel saw, passwords masked, User-Agent recorded.
    bool sawAgent = false;
    for (const auto& request : panel.requests()) {
        EXPECT_FALSE(request.toObject().value(QStringLiteral("target")).toString().contains(QStringLiteral("password=b")));
        sawAgent = sawAgent || !request.toObject().value(QStringLiteral("user_agent")).toString().isEmpty();
    }
    EXPECT_TRUE(sawAgent);
}
