/*
 * Answers the requests of a demo provider: handle() splits a path into decoded segments, picks a
 * handler by the leading ones and leaves what remains to stream(). The panel API passes on the
 * JSON of catalogue_, while the M3U playlist and the XMLTV guide parse that same JSON again per
 * request, so they list the same items as the API. Media comes from files under mediaDir_ or from
 * functions that fill the response body piece by piece. Addresses in answers are built by base(),
 * so port and scheme have to be set before requests are served. The handlers are const; the
 * reshuffle route in handle() is the one that changes the catalogue, and later answers show it.
 */
#include "Panel.h"

#include "Guide.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QTimeZone>
#include <QFile>

namespace demo {

namespace {
// The media folder holds the loop cut into seg0.ts to seg5.ts. Segment numbers in playlists may
// run on without limit, since the routes reduce them modulo this count: 14 becomes seg2.ts.
constexpr int kSegmentCount = 6;
// The playlists in vodHls() spell the same two seconds out as text, so a change here has to be
// carried over there.
constexpr int kSegmentSeconds = 2;
// 6 * 2 = 12 s, taken as the playing time of live.ts when stream() works out its pace. A loop file
// of another length would run too fast or too slow.
constexpr int kLiveLoopSeconds = kSegmentCount * kSegmentSeconds;
constexpr int kKeyframeSeconds = 2;  // make-media.sh forces a keyframe every 2 s

// Meant for one path segment, after the split at '/': "a%2Fb" then stays one segment that reads
// "a/b". A '+' is left as it is.
QString decoded(const QByteArray& part) { return QString::fromUtf8(QByteArray::fromPercentEncoding(part)); }
}  // namespace

// Sets up four accounts whose password equals the user name. They differ in status, and
// authorised() accepts just "Active", so the other three can sign in and read their status but get
// no lists or streams. A later addAccount() with the same name replaces the entry.
Panel::Panel(const CatalogueSize& size, QString mediaDir) : catalogue_(size), mediaDir_(std::move(mediaDir))
{
    addAccount(QStringLiteral("demo"), {QStringLiteral("demo"), QStringLiteral("Active")});
    addAccount(QStringLiteral("expired"), {QStringLiteral("expired"), QStringLiteral("Expired")});
    addAccount(QStringLiteral("disabled"), {QStringLiteral("disabled"), QStringLiteral("Disabled")});
    addAccount(QStringLiteral("banned"), {QStringLiteral("banned"), QStringLiteral("Banned")});
}

// Cuts the user at the first colon and looks for a status after the last one, so colons between
// them belong to the password. "u:a:b:expired" gives password "a:b" and status "Expired"; "u:a:b"
// gives password "a:b" and the default "Active".
bool Panel::addAccountSpec(const QString& spec)
{
    const qsizetype first = spec.indexOf(QLatin1Char(':'));
    // Covers both a missing colon (-1) and an empty user name (0). An empty password is accepted.
    if (first <= 0)
        return false;
    const QString user = spec.left(first);
    QString password = spec.mid(first + 1);
    QString status = QStringLiteral("Active");
    const qsizetype last = password.lastIndexOf(QLatin1Char(':'));
    // A status counts only behind a second colon: in "u:active" the word is the password.
    if (last >= 0) {
        const QString tail = password.mid(last + 1);
        // A tail that is no known status stays part of the password. A password that itself ends
        // in such a word needs its status spelled out: "u:x:banned:Active" keeps "x:banned".
        for (const char* known : {"Active", "Expired", "Disabled", "Banned"}) {
            if (tail.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
                // Stores the spelling of the table, not the one typed, because authorised()
                // compares the status case-sensitively.
                status = QLatin1String(known);
                password = password.left(last);
                break;
            }
        }
    }
    addAccount(user, {password, status});
    return true;
}

// The host is fixed to loopback; scheme and port follow setSecure() and setPort(). Until setPort()
// is called the address carries port 0.
QString Panel::base() const { return QStringLiteral("%1://127.0.0.1:%2").arg(secure_ ? QStringLiteral("https") : QStringLiteral("http")).arg(port_); }

// The check for content: the user must exist, the password must match exactly and the status must
// be "Active". Sign-in in playerApi() leaves the status out, so that an expired account can still
// be told why it gets nothing.
bool Panel::authorised(const QString& user, const QString& password) const
{
    const auto it = accounts_.find(user);
    return it != accounts_.end() && it->password == password && it->status == QLatin1String("Active");
}

// Tests the fixed routes in order and returns at the first match. New routes belong above the
// final stream() call, which takes whatever is left, including the bare /U/P/ID form whose first
// segment is a user name.
Response Panel::handle(const Request& request)
{
    const qsizetype question = request.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
    // Keeps the leading '?', so the redirect route can append the query unchanged; without a query
    // this is empty.
    const QByteArray rawQuery = question < 0 ? QByteArray() : request.target.mid(question);
    QStringList segments;
    // Empty parts are dropped, so doubled or trailing slashes make no difference:
    // "/live//u/p/5.ts" has the same four segments as "/live/u/p/5.ts".
    for (const QByteArray& part : rawPath.split('/'))
        if (!part.isEmpty())
            segments << decoded(part);

    // Where moved playlists (and their segments) are served.
    if (!segments.isEmpty() && segments[0] == QLatin1String("moved"))
        segments.removeFirst();
    // "/Master/Servers/3.json" loses the five characters of ".json" and asks directory() for "3".
    if (segments.size() == 3 && segments[0] == QLatin1String("Master") && segments[1] == QLatin1String("Servers") &&
        segments[2].endsWith(QLatin1String(".json")))
        return directory(segments[2].chopped(5));
    if (segments.size() == 1 && segments[0] == QLatin1String("player_api.php"))
        return playerApi(request);
    // The provider's nightly reshuffle, on demand: groups in another order, one renamed.
    if (segments == QStringList{QStringLiteral("control"), QStringLiteral("reshuffle-groups")}) {
        // Changes the catalogue for the rest of the process; playlists and lists fetched
        // afterwards show the new order and name.
        catalogue_.reshuffleCategories();
        return Response::text(200, "reshuffled\n");
    }
    if (segments.size() == 1 && segments[0] == QLatin1String("get.php"))
        return m3u(request);
    // Both names lead to the same guide; the ".gz" ending alone decides on compression.
    if (segments.size() == 1 && (segments[0] == QLatin1String("xmltv.php") || segments[0] == QLatin1String("xmltv.xml.gz")))
        return xmltv(request, segments[0].endsWith(QLatin1String(".gz")));
    if (!segments.isEmpty() && segments[0] == QLatin1String("media") && segments.size() == 2)
        return media(segments[1]);
    if (!segments.isEmpty() && segments[0] == QLatin1String("blob") && segments.size() == 2)
        return blob(segments[1]);
    if (!segments.isEmpty() && segments[0] == QLatin1String("hls") && segments.size() >= 2)
        return vodHls(segments.mid(1));
    // Sends the client to whatever follows "/redirect", query included:
    // "/redirect/live/u/p/5.ts?x=1" leads to "/live/u/p/5.ts?x=1". It cuts the raw path, not the
    // decoded segments, so percent-encoding survives. sizeof counts the terminating null, hence
    // the - 1.
    if (!segments.isEmpty() && segments[0] == QLatin1String("redirect"))
        return Response::redirect(rawPath.mid(int(sizeof("/redirect") - 1)) + rawQuery);
    return stream(segments);
}

// /blob/<bytes>.bin: deterministic bytes of any size, with ranges (large downloads, resumption).
Response Panel::blob(const QString& name) const
{
    bool ok = false;
    // The size is the part before the first dot: "1000.bin" and plain "1000" both ask for 1000
    // bytes. A negative or unreadable number ends in 404, while 0 is a valid size.
    const qint64 size = name.section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    if (!ok || size < 0)
        return Response::text(404, "no such blob\n");
    Response r;
    r.contentType = "application/octet-stream";
    r.acceptRanges = true;
    r.body.generatedSize = size;
    // Produces the bytes from a given offset on, at most 256 KiB per call, so a huge blob is not
    // built in memory. The caller may get less than max and has to ask again from the new offset.
    r.body.generate = [](qint64 offset, qint64 max) {
        QByteArray out(qsizetype(std::min<qint64>(max, 256 * 1024)), Qt::Uninitialized);
        for (qsizetype i = 0; i < out.size(); ++i) {
            // A byte depends on nothing but its absolute position, so a range fetched later
            // matches the same stretch of a full download. Positions 0, 1 and 2 give 0, 187 and
            // 119. The arithmetic is unsigned, so overflow wraps in a defined way.
            const quint64 x = quint64(offset + i);
            out[i] = char((x * 2654435761u) >> 13);
        }
        return out;
    };
    return r;
}

// Video-on-demand HLS for downloads:
//   /hls/vod/<n>.m3u8        n segments, relative lines      /hls/vod-abs/<n>.m3u8  absolute lines
//   /hls/broken/<n>.m3u8     segment 2 answers 500           /hls/master.m3u8       two variants
//   /hls/empty.m3u8          no segments                      /hls/seg/<k>.ts        a segment
//   /hls/stream/<n>          a playlist without .m3u8 in its address (told by its content type)
//   /hls/ladder.m3u8         variants of 360 and 720 lines   /hls/ladder/<lines>.m3u8, /hls/ladder/<lines>_<k>.ts
//   /hls/ladder-inverted.m3u8  the same, 720 announced at the lower rate
Response Panel::vodHls(const QStringList& parts) const
{
    const QByteArray playlistType = "application/vnd.apple.mpegurl";
    if (parts.size() == 2 && parts[0] == QLatin1String("seg")) {
        bool ok = false;
        // Longer playlists reuse the six files: "/hls/seg/7.ts" is 7 % 6 = 1, thus seg1.ts.
        const int k = parts[1].section(QLatin1Char('.'), 0, 0).toInt(&ok);
        return ok ? media(QStringLiteral("seg%1.ts").arg(k % kSegmentCount)) : Response::text(404, "no such segment\n");
    }
    // Variant lines are relative, so "vod/3.m3u8" resolves to /hls/vod/3.m3u8 and comes back to
    // the counting code at the end. The two variants hold 3 and 5 segments, 6 s and 10 s, so their
    // length shows which one was fetched.
    if (parts.size() == 1 && parts[0] == QLatin1String("master.m3u8"))
        return Response::text(200, "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=300000,RESOLUTION=320x180\nvod/3.m3u8\n"
                                   "#EXT-X-STREAM-INF:BANDWIDTH=900000,RESOLUTION=640x360\nvod/5.m3u8\n", playlistType);
    if (parts.size() == 1 && parts[0] == QLatin1String("ladder.m3u8"))
        return Response::text(200, "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360\nladder/360.m3u8\n"
                                   "#EXT-X-STREAM-INF:BANDWIDTH=1500000,RESOLUTION=1280x720\nladder/720.m3u8\n", playlistType);
    // The same ladder announcing the taller variant at the lower rate: a player that starts with
    // the cheapest variant starts with 720 lines here.
    if (parts.size() == 1 && parts[0] == QLatin1String("ladder-inverted.m3u8"))
        return Response::text(200, "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1500000,RESOLUTION=640x360\nladder/360.m3u8\n"
                                   "#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=1280x720\nladder/720.m3u8\n", playlistType);
    // Has to come before the general two-part case below, which would read "ladder/360.m3u8" as a
    // playlist of 360 segments.
    if (parts.size() == 2 && parts[0] == QLatin1String("ladder")) {
        const QString name = parts[1];
        // Takes the line count out of both kinds of name: "720.m3u8" and "720_3.ts" give "720".
        // Anything but 360 and 720 is refused.
        const QString lines = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('_'), 0, 0);
        if (lines != QLatin1String("360") && lines != QLatin1String("720"))
            return Response::text(404, "no such variant\n");
        // The media file carries the prefix in its name: /hls/ladder/720_3.ts is served from
        // ladder720_3.ts.
        if (name.endsWith(QLatin1String(".ts")))
            return media(QStringLiteral("ladder") + name);
        // Six segments of 2 s, named relative to the playlist's own folder, so "720_0.ts" leads
        // back to this branch.
        QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n";
        for (int k = 0; k < kSegmentCount; ++k)
            playlist += "#EXTINF:2.000,\n" + lines.toUtf8() + "_" + QByteArray::number(k) + ".ts\n";
        return Response::text(200, playlist + "#EXT-X-ENDLIST\n", playlistType);
    }
    if (parts.size() == 1 && parts[0] == QLatin1String("empty.m3u8"))
        return Response::text(200, "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-ENDLIST\n", playlistType);
    // From here on the form is <kind>/<number>, with or without an ending; other lengths have no
    // meaning.
    if (parts.size() != 2)
        return Response::text(404, "not found\n");
    bool ok = false;
    const int count = parts[1].section(QLatin1Char('.'), 0, 0).toInt(&ok);
    // The upper bound keeps the size of the playlist text in check. A count of 0 passes and gives
    // a playlist without segments.
    if (!ok || count < 0 || count > 10000)
        return Response::text(404, "not found\n");
    // The kind is not checked against a list. "vod-abs" and "broken" get special lines below, and
    // other words, "vod" and "stream" among them, get plain relative ones.
    const QString kind = parts[0];
    QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (int i = 0; i < count; ++i) {
        playlist += "#EXTINF:2.000,\n";
        // Relative lines climb out of the kind's folder: "../seg/0.ts" seen from /hls/vod/3.m3u8
        // is /hls/seg/0.ts. The fault line of "broken" is the third entry, since i starts at 0, so
        // its playlist needs a count of at least 3 to contain it.
        if (kind == QLatin1String("vod-abs"))
            playlist += base().toUtf8() + "/hls/seg/" + QByteArray::number(i) + ".ts\n";
        else if (kind == QLatin1String("broken") && i == 2)
            playlist += base().toUtf8() + "/fault/status=500/hls/seg/" + QByteArray::number(i) + ".ts\n";
        else
            playlist += "../seg/" + QByteArray::number(i) + ".ts\n";
    }
    playlist += "#EXT-X-ENDLIST\n";
    return Response::text(200, playlist, playlistType);
}

// Picks one fixed provider description by number: 1 is the fully filled one, 2 to 4 are sparse
// variants, and other numbers get the JSON value null. Addresses are built from base() at request
// time, because the port is not known before the server listens.
Response Panel::directory(const QString& number) const
{
    if (number == QLatin1String("1")) {
        // Mixes the value shapes a client has to cope with: empty strings beside nulls, a
        // notification without a title, one with an ISO time and one with no time at all. The
        // literals leave out the quotation marks around values that pass through quoted().
        const std::string text =
            "{\"Colors\":{\"Bright\":\"#FF7A45\",\"Dark\":\"#1B1F2A\",\"Theme\":\"#1E88E5\"},"
            "\"Hosts\":{\"0\":\"http://127.0.0.1:9\",\"1\":" + quoted(base().toStdString()) + "},"
            "\"Icon\":" + quoted((base() + QStringLiteral("/media/logo.png")).toStdString()) + ","
            "\"Information\":{\"Download\":\"yes\",\"user_agent\":\"QuorvelDemoPlayer/1.0\",\"can_select_dns\":\"yes\"},"
            "\"Links\":{\"Whatsapp\":\"+10000000000\",\"Website\":\"https://demo.invalid\",\"Facebook\":\"\",\"Telegram\":\"quorvel_demo\",\"Instagram\":null},"
            "\"Name\":\"demo\",\"expire\":\"2099-12-31\",\"iAndroid\":\"Quorvel Demo\",\"user_uid\":\"demo-owner\","
            "\"iWindows\":\"Quorvel Demo\",\"iWeb\":\"Quorvel Demo\",\"iWebOS\":null,\"iIos\":\"Quorvel Demo\",\"iLinux\":\"Quorvel Demo\",\"iMac\":null,"
            "\"notifications\":[{\"title\":\"Welcome\",\"message\":\"Welcome to the Quorvel demo provider.\",\"created_at\":\"2026-01-05 10:00:00\"},"
            "{\"message\":\"Short maintenance on Sunday night.\",\"created_at\":\"2026-02-01T22:00:00Z\"},"
            "{\"title\":\"New channels\",\"message\":\"Eight new categories.\",\"created_at\":null}],"
            // Offers: two pictures, an empty one and a price that is no picture.
            "\"Offers\":{\"Monthly\":" + quoted((base() + QStringLiteral("/media/poster.jpg")).toStdString()) +
            ",\"Yearly\":" + quoted((base() + QStringLiteral("/media/logo.png")).toStdString()) + ",\"Trial\":\"\",\"Price\":\"9.99 USD\"}}";
        return Response::json(QByteArray::fromStdString(text));
    }
    // Names no Windows application and switches downloads off. base() goes in without quoted(),
    // which works because it consists of scheme, loopback address and port, with nothing to
    // escape.
    if (number == QLatin1String("2")) {
        return Response::json(
            "{\"Hosts\":{\"0\":\"" + base().toUtf8() + "\"},\"Name\":\"Phones only\",\"iAndroid\":\"Phones Only Provider\","
            "\"Information\":{\"Download\":\"no\"}}");
    }
    if (number == QLatin1String("3")) {
        // Three hosts, the first two dead, and no host choice: sign-in fails over in order.
        return Response::json(
            "{\"Colors\":{\"Theme\":\"#2E7D32\"},\"Hosts\":{\"0\":\"http://127.0.0.1:9\",\"1\":\"http://127.0.0.1:9/\",\"2\":\"" +
            base().toUtf8() + "\"},\"Name\":\"Failover\",\"iWindows\":\"Failover Provider\",\"Information\":{\"can_select_dns\":\"no\"}}");
    }
    // Has no "Hosts" member at all, as opposed to an empty one.
    if (number == QLatin1String("4"))
        return Response::json("{\"Name\":\"No hosts\",\"iWindows\":\"No Hosts Provider\"}");
    return Response::json("null");
}

// Builds the sign-in JSON in one of two shapes, chosen by numericAnswers_. The caller has already
// matched the password; the account may still be expired or banned, which shows in "status" while
// "auth" stays 1.
QByteArray Panel::signInAnswer(const QString& user, const Account& account) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Begins with a comma because it is appended after the last member of "server_info". With no
    // address set the member is left out altogether rather than sent empty.
    const std::string serverUrlField = serverUrl_.isEmpty() ? std::string() : ",\"server_url\":" + quoted(serverUrl_.toStdString());
    // Here expiry, limits and ports are JSON numbers; the other shape sends them as text. "auth"
    // and "timestamp_now" are numbers in both. A field added to one shape has to be considered for
    // the other.
    if (numericAnswers_) {
        const std::string text =
            "{\"user_info\":{\"username\":" + quoted(user.toStdString()) + ",\"password\":" + quoted(account.password.toStdString()) +
            ",\"message\":\"\",\"auth\":1,\"status\":" + quoted(account.status.toStdString()) +
            ",\"exp_date\":4102444800,\"is_trial\":0,\"active_cons\":0,\"created_at\":1700000000,\"max_connections\":2,"
            "\"allowed_output_formats\":[\"m3u8\",\"ts\",\"rtmp\"]},"
            "\"server_info\":{\"xui\":true,\"version\":\"1.5.12\",\"revision\":2,\"url\":\"127.0.0.1\",\"port\":" + std::to_string(port_) +
            ",\"https_port\":443,\"server_protocol\":" + quoted(secure_ ? "https" : "http") + ",\"rtmp_port\":8880,\"timestamp_now\":" +
            std::to_string(now) + ",\"time_now\":" +
            quoted(QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()) +
            ",\"timezone\":\"UTC\"" + serverUrlField + "}}";
        return QByteArray::fromStdString(text);
    }
    const std::string text =
        "{\"user_info\":{\"username\":" + quoted(user.toStdString()) + ",\"password\":" + quoted(account.password.toStdString()) +
        ",\"message\":\"Welcome to the demo panel\",\"auth\":1,\"status\":" + quoted(account.status.toStdString()) +
        ",\"exp_date\":\"4102444800\",\"is_trial\":\"0\",\"active_cons\":\"0\",\"created_at\":\"1700000000\",\"max_connections\":\"2\","
        "\"allowed_output_formats\":[\"m3u8\",\"ts\"]},"
        "\"server_info\":{\"url\":\"127.0.0.1\",\"port\":\"" + std::to_string(port_) + "\",\"https_port\":\"443\",\"server_protocol\":\"http\","
        "\"rtmp_port\":\"8880\",\"timezone\":\"UTC\",\"timestamp_now\":" + std::to_string(now) +
        ",\"time_now\":" + quoted(QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()) +
        ",\"process\":true" + serverUrlField + "}}";
    return QByteArray::fromStdString(text);
}

// Without an action this is a sign-in, which asks for the right password alone; with one it hands
// out catalogue data and asks for an active account as well. Refusals are JSON with "auth":0, not
// an HTTP error status.
Response Panel::playerApi(const Request& request) const
{
    // Full decoding matters for the comparison: a password "a&b" arrives as "a%26b" and would not
    // match otherwise. A missing parameter reads as an empty string.
    const QString user = request.query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded);
    const QString password = request.query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    const QString action = request.query.queryItemValue(QStringLiteral("action"), QUrl::FullyDecoded);
    const auto account = accounts_.find(user);
    // Leaves the status aside, unlike authorised().
    const bool known = account != accounts_.end() && account->password == password;

    if (action.isEmpty()) {
        if (!known)
            return Response::json("{\"user_info\":{\"auth\":0}}");
        return Response::json(signInAnswer(user, *account));
    }
    // An expired account that signed in successfully above is turned away here.
    if (!authorised(user, password))
        return Response::json("{\"user_info\":{\"auth\":0}}");
    if (action == QLatin1String("get_live_categories"))
        return Response::json(catalogue_.liveCategories());
    if (action == QLatin1String("get_vod_categories"))
        return Response::json(catalogue_.vodCategories());
    if (action == QLatin1String("get_series_categories"))
        return Response::json(catalogue_.seriesCategories());
    if (action == QLatin1String("get_live_streams"))
        return Response::json(catalogue_.liveStreams());
    if (action == QLatin1String("get_vod_streams")) {
        Response r = Response::json(catalogue_.vodStreams());
        // The demo-sized movie list goes out at 1 MB/s, as over a modest provider link, so the
        // speed test has something to measure on loopback; large catalogues go at full speed.
        if (catalogue_.movieCount() <= 5000)
            r.body.bytesPerSecond = 1'000'000;
        return r;
    }
    if (action == QLatin1String("get_series"))
        return Response::json(catalogue_.series());
    if (action == QLatin1String("get_vod_info"))
        return Response::json(catalogue_.vodInfo(request.query.queryItemValue(QStringLiteral("vod_id"), QUrl::FullyDecoded)));
    if (action == QLatin1String("get_series_info"))
        return Response::json(catalogue_.seriesInfo(request.query.queryItemValue(QStringLiteral("series_id"), QUrl::FullyDecoded)));
    // The current time is passed in, so the short guide is cut relative to the moment of the
    // request.
    if (action == QLatin1String("get_short_epg"))
        return Response::json(catalogue_.shortEpg(request.query.queryItemValue(QStringLiteral("stream_id"), QUrl::FullyDecoded),
                                                  QDateTime::currentSecsSinceEpoch()));
    // An action this panel does not know gets an empty list, not an error.
    return Response::json("[]");
}

// "xmltv.php?username=&password=": the whole guide as XMLTV; "xmltv.xml.gz" the same compressed.
// The demo's own extras shape it: days_back, days_ahead, channels (the first so many),
// slot_minutes (every programme's length), endless=1.
Response Panel::xmltv(const Request& request, bool gzip) const
{
    const auto value = [&](const char* name) { return request.query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded); };
    // Credentials are checked before the guide switch, so a wrong password gives 401 even when no
    // guide is offered.
    if (!authorised(value("username"), value("password")))
        return Response::text(401, "unknown user or wrong password\n");
    if (!xmltv_)
        return Response::text(404, "no guide here\n");
    // Channels are read back from the JSON of the live list, so the guide uses the ids players see
    // there. Going through toVariant() accepts a stream_id sent as a number or as text.
    std::vector<GuideChannel> channels;
    for (const QJsonValue& c : QJsonDocument::fromJson(catalogue_.liveStreams()).array())
        channels.push_back({c[QStringLiteral("stream_id")].toVariant().toInt(), c[QStringLiteral("epg_channel_id")].toString(),
                            c[QStringLiteral("name")].toString()});
    GuideShape shape;
    shape.now = QDateTime::currentSecsSinceEpoch();
    shape.gzip = gzip;
    // Reused by the four checks below; toInt() sets it anew each time. A parameter that is absent,
    // unreadable or out of range leaves the default of GuideShape in place.
    bool ok = false;
    if (const int days = value("days_back").toInt(&ok); ok && days >= 0)
        shape.daysBack = days;
    if (const int days = value("days_ahead").toInt(&ok); ok && days >= 0)
        shape.daysAhead = days;
    if (const int count = value("channels").toInt(&ok); ok && count >= 0)
        shape.channels = count;
    // Zero is refused here, though it is allowed for days and channels, since a programme needs a
    // length. 30 minutes become 1800 s.
    if (const int minutes = value("slot_minutes").toInt(&ok); ok && minutes > 0)
        shape.slotSeconds = minutes * 60;
    shape.endless = value("endless") == QLatin1String("1");
    Response r;
    r.contentType = gzip ? "application/gzip" : "application/xml";
    // The guide is pulled from this function in pieces while it is being sent. The channel list is
    // moved into it and must not be used afterwards.
    r.body.next = guideBody(std::move(channels), shape);
    return r;
}

// The catalogue as panels hand it out for other players: live channels with their guide ids,
// logos, numbers, groups and catch-up, then films, then every series' episodes. Every tenth
// channel plays only for the User-Agent its entry names (half of them by #EXTVLCOPT, half after
// "|"), as some providers' playlists do.
Response Panel::m3u(const Request& request) const
{
    const QString user = request.query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded);
    const QString password = request.query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    if (!authorised(user, password))
        return Response::text(401, "unknown user or wrong password\n");
    // Encoding keeps a '/' in a password from splitting the path: "a/b" is written "a%2Fb", and
    // handle() decodes it after its own split.
    const QByteArray credentials = QUrl::toPercentEncoding(user) + '/' + QUrl::toPercentEncoding(password);
    const QByteArray root = base().toUtf8();
    // A double quote would end the attribute early, so it turns into an apostrophe. The title
    // after the comma needs no such change and keeps its quotes.
    auto attribute = [](const QString& value) { return QString(value).replace(QLatin1Char('"'), QLatin1Char('\'')).toUtf8(); };
    // Maps category ids to names. Keys are turned into text whether the JSON holds numbers or
    // strings, and the lookups below do the same, so both forms meet. An id without a category
    // gives an empty group title.
    auto names = [](const QByteArray& categories) {
        QHash<QString, QString> byId;
        for (const QJsonValue& c : QJsonDocument::fromJson(categories).array())
            byId.insert(c[QStringLiteral("category_id")].toVariant().toString(), c[QStringLiteral("category_name")].toString());
        return byId;
    };
    QByteArray out = "#EXTM3U x-tvg-url=\"" + root + "/xmltv.php?username=" + QUrl::toPercentEncoding(user) + "&password=" +
                     QUrl::toPercentEncoding(password) + "\"\n";
    const auto liveGroups = names(catalogue_.liveCategories());
    for (const QJsonValue& c : QJsonDocument::fromJson(catalogue_.liveStreams()).array()) {
        const QString id = c[QStringLiteral("stream_id")].toVariant().toString();
        const int number = c[QStringLiteral("num")].toVariant().toInt();
        out += "#EXTINF:-1 tvg-id=\"" + attribute(c[QStringLiteral("epg_channel_id")].toString()) + "\" tvg-name=\"" +
               attribute(c[QStringLiteral("name")].toString()) + "\" tvg-logo=\"" + attribute(c[QStringLiteral("stream_icon")].toString()) +
               "\" tvg-chno=\"" + QByteArray::number(number) + "\" group-title=\"" +
               attribute(liveGroups.value(c[QStringLiteral("category_id")].toVariant().toString())) + "\"";
        if (c[QStringLiteral("tv_archive")].toVariant().toString() == QLatin1String("1"))
            out += " catchup=\"xc\" catchup-days=\"" + c[QStringLiteral("tv_archive_duration")].toVariant().toString().toUtf8() + "\"";
        out += "," + c[QStringLiteral("name")].toString().toUtf8() + "\n";
        const QByteArray address = "/live/" + credentials + "/" + id.toUtf8() + ".ts";
        // Channels 10, 30, 50 get the option line and 20, 40, 60 the suffix after "|". Both kinds
        // go through the same fault address, so a player that ignores its form of the hint sends
        // the wrong User-Agent there.
        if (number % 20 == 10)
            out += "#EXTVLCOPT:http-user-agent=DemoBox\n" + root + "/fault/needua=DemoBox" + address + "\n";
        else if (number % 20 == 0)
            out += root + "/fault/needua=DemoBox" + address + "|User-Agent=DemoBox\n";
        else
            out += root + address + "\n";
    }
    const auto movieGroups = names(catalogue_.vodCategories());
    for (const QJsonValue& c : QJsonDocument::fromJson(catalogue_.vodStreams()).array()) {
        const QString id = c[QStringLiteral("stream_id")].toVariant().toString();
        out += "#EXTINF:-1 tvg-name=\"" + attribute(c[QStringLiteral("name")].toString()) + "\" tvg-logo=\"" +
               attribute(c[QStringLiteral("stream_icon")].toString()) + "\" group-title=\"" +
               attribute(movieGroups.value(c[QStringLiteral("category_id")].toVariant().toString())) + "\"," +
               c[QStringLiteral("name")].toString().toUtf8() + "\n" + root + "/movie/" + credentials + "/" + id.toUtf8() + "." +
               c[QStringLiteral("container_extension")].toString().toUtf8() + "\n";
    }
    // Episodes are not part of the series list, so seriesInfo() is built and parsed once per
    // series; a large catalogue makes this the costly part of the playlist.
    const auto seriesGroups = names(catalogue_.seriesCategories());
    for (const QJsonValue& s : QJsonDocument::fromJson(catalogue_.series()).array()) {
        const QString seriesId = s[QStringLiteral("series_id")].toVariant().toString();
        const QString name = s[QStringLiteral("name")].toString();
        // Seasons come as an object by number or, from some panels, as a list.
        const QJsonValue episodes = QJsonDocument::fromJson(catalogue_.seriesInfo(seriesId)).object()[QStringLiteral("episodes")];
        // Brings both forms to one list of seasons, each an array of episodes, so a single loop
        // can write them.
        QJsonArray seasons;
        if (episodes.isObject())
            for (const QJsonValue& season : episodes.toObject())
                seasons.append(season);
        else
            seasons = episodes.toArray();
        for (const QJsonValue& season : std::as_const(seasons))
            for (const QJsonValue& e : season.toArray()) {
                // Pads season and episode to two digits: season 1, episode 5 reads "S01 E05",
                // while episode 120 keeps its three digits.
                const QString title = QStringLiteral("%1 S%2 E%3").arg(name).arg(e[QStringLiteral("season")].toVariant().toInt(), 2, 10, QLatin1Char('0'))
                                          .arg(e[QStringLiteral("episode_num")].toVariant().toInt(), 2, 10, QLatin1Char('0'));
                out += "#EXTINF:-1 tvg-name=\"" + attribute(title) + "\" tvg-logo=\"" + attribute(s[QStringLiteral("cover")].toString()) +
                       "\" group-title=\"" + attribute(seriesGroups.value(s[QStringLiteral("category_id")].toVariant().toString())) + "\"," +
                       title.toUtf8() + "\n" + root + "/series/" + credentials + "/" + e[QStringLiteral("id")].toVariant().toString().toUtf8() + "." +
                       e[QStringLiteral("container_extension")].toString().toUtf8() + "\n";
            }
    }
    Response r = Response::text(200, out);
    r.contentType = "audio/x-mpegurl";
    return r;
}

// Serves one file of the media folder by its bare name. A missing file becomes 404, and callers
// that set their own content type look at the status first.
Response Panel::media(const QString& name) const
{
    const QString path = mediaDir_.filePath(name);
    // Segments are decoded after the split, so a "%2F" can still put a slash into the name; such
    // names are answered with 404.
    if (name.contains(QLatin1Char('/')) || !QFile::exists(path))
        return Response::text(404, "no such media\n");
    const QByteArray type = name.endsWith(QLatin1String(".png"))   ? "image/png"
                            : name.endsWith(QLatin1String(".jpg")) ? "image/jpeg"
                                                                   : "application/octet-stream";
    return Response::file(path, type);
}

// Resolves the address forms listed below to a handful of sample files. Ids choose between files
// at most; they are not looked up in the catalogue here, so an active account gets a picture for
// live ids the catalogue does not list.
Response Panel::stream(const QStringList& segments) const
{
    // /live/U/P/ID.ext, /live/U/P/ID/N.ts, /U/P/ID, /movie/U/P/ID.ext, /series/U/P/ID.ext,
    // /timeshift/U/P/MINUTES/YYYY-MM-DD:HH-MM/ID.ts
    if (segments.size() == 6 && segments[0] == QLatin1String("timeshift"))
        return archive(segments.mid(1));
    // Addresses without a leading kind are live channels. Once a kind has been taken off the
    // front, user, password and item sit at 0, 1 and 2 in both forms.
    QString kind = QStringLiteral("live");
    QStringList rest = segments;
    if (!rest.isEmpty() && (rest[0] == QLatin1String("live") || rest[0] == QLatin1String("movie") || rest[0] == QLatin1String("series")))
        kind = rest.takeFirst();
    if (rest.size() < 3)
        return Response::text(404, "not found\n");
    if (!authorised(rest[0], rest[1]))
        return Response::text(403, "forbidden\n");
    const QString item = rest[2];

    if (kind == QLatin1String("live")) {
        if (rest.size() == 4) {  // an HLS segment
            bool ok = false;
            const qint64 n = rest[3].section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
            if (!ok)
                return Response::text(404, "no such segment\n");
            // Live segment numbers come from the clock and grow without end, so they are folded
            // onto the six files: 503 % 6 = 5 is seg5.ts.
            return media(QStringLiteral("seg%1.ts").arg(n % kSegmentCount));
        }
        if (item.endsWith(QLatin1String(".m3u8"))) {
            const QString id = item.chopped(5);
            // Derived from the clock alone, so clients share one timeline without state on the
            // server. At second 1004 the first segment is 502 and the list runs to 505; two
            // seconds later it has moved on by one.
            const qint64 sequence = QDateTime::currentSecsSinceEpoch() / kSegmentSeconds;
            QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + QByteArray::number(kSegmentSeconds) +
                                  "\n#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(sequence) + "\n";
            for (qint64 n = sequence; n < sequence + 4; ++n) {
                // Marks the jump from seg5.ts back to seg0.ts, where the loop starts over: in 502
                // to 505 the tag stands before 504. The first entry gets none, as nothing precedes
                // it in the list.
                if (n % kSegmentCount == 0 && n != sequence)
                    playlist += "#EXT-X-DISCONTINUITY\n";
                // Relative to the playlist: "12/502.ts" beside /live/U/P/12.m3u8 is
                // /live/U/P/12/502.ts, which returns as the four-part case above. No end tag
                // follows, so players keep reloading the list.
                playlist += "#EXTINF:" + QByteArray::number(kSegmentSeconds) + ".000,\n" + QUrl::toPercentEncoding(id) + "/" +
                            QByteArray::number(n) + ".ts\n";
            }
            Response r = Response::text(200, playlist, "application/vnd.apple.mpegurl");
            return r;
        }
        // MPEG-TS, endless: the loop file over and over at its own pace.
        QFile file(mediaDir_.filePath(QStringLiteral("live.ts")));
        if (!file.open(QIODevice::ReadOnly))
            return Response::text(404, "no live media\n");
        const QByteArray loop = file.readAll();
        Response r;
        r.contentType = "video/mp2t";
        // Holds its own copy of the array, because the body is still sent after this method has
        // returned. QByteArray shares its data, so handing the loop out again does not duplicate
        // it.
        r.body.next = [loop] { return loop; };
        // Bytes of the loop spread over its 12 s; a file of 1,200,000 bytes goes out at 100,001
        // per second. The + 1 makes up for the rounding down and keeps the rate above zero for a
        // tiny file.
        r.body.bytesPerSecond = loop.size() / kLiveLoopSeconds + 1;
        // Like many IPTV servers, the newest picture group goes out at once (one keyframe
        // interval), then the stream runs at its own pace.
        r.body.burstBytes = r.body.bytesPerSecond * kKeyframeSeconds;
        return r;
    }
    bool ok = false;
    const int id = item.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (!ok)
        return Response::text(404, "not found\n");
    // The last dot counts here, the first one for the id. An item without a dot yields itself,
    // which is simply not "mkv" and so ends up as MP4.
    const QString ext = item.section(QLatin1Char('.'), -1);
    QString file;
    // The ending wins over the id: "mkv" gives the same file for films and episodes. isFeature()
    // is asked for films alone; remaining ids go by parity, so 8 plays the long file and 7 the
    // short one.
    if (ext == QLatin1String("mkv"))
        file = QStringLiteral("multi.mkv");
    else if (kind == QLatin1String("movie") && Catalogue::isFeature(id))
        file = QStringLiteral("movie_feature.mp4");
    else
        file = id % 2 == 0 ? QStringLiteral("movie_long.mp4") : QStringLiteral("movie_short.mp4");
    Response r = media(file);
    // A 404 from media() keeps its text type instead of being announced as video.
    if (r.status == 200)
        r.contentType = ext == QLatin1String("mkv") ? "video/x-matroska" : "video/mp4";
    return r;
}

// Expects exactly five parts, which the size check in stream() ensures; they are indexed without a
// further check.
Response Panel::archive(const QStringList& parts) const
{
    // U, P, minutes, start (panel time), ID.ts: a programme of the archive, within the channel's
    // archive window and not in the future.
    if (!authorised(parts[0], parts[1]))
        return Response::text(403, "forbidden\n");
    bool minutesOk = false, idOk = false;
    const int minutes = parts[2].toInt(&minutesOk);
    const int id = parts[4].section(QLatin1Char('.'), 0, 0).toInt(&idOk);
    QDateTime start = QDateTime::fromString(parts[3], QStringLiteral("yyyy-MM-dd:HH-mm"));
    // Keeps the clock reading and declares it UTC. Without this step the text would count as local
    // time and the window below would shift with the machine's zone.
    start.setTimeZone(QTimeZone::utc());
    // Just the ids divisible by four, within the number of live channels, have an archive: 8
    // passes, 6 does not. The minutes must be positive but have no further effect on the answer.
    if (!minutesOk || minutes <= 0 || !idOk || !start.isValid() || id < 1 || id > catalogue_.liveCount() || id % 4 != 0)
        return Response::text(404, "no such programme\n");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 begins = start.toSecsSinceEpoch();
    // The window is 3 * 86400 = 259200 s back from now, both ends included.
    if (begins > now || begins < now - 3 * 86400)
        return Response::text(404, "outside the archive\n");
    Response r = media(QStringLiteral("archive.mp4"));
    if (r.status == 200)
        r.contentType = "video/mp4";
    return r;
}

}  // namespace demo
