/*
 * Asks a panel's player_api.php for categories, lists, details and short guides, and builds the
 * addresses streams are played from. A lookup gets the current profile through prepare() and then
 * branches: a playlist profile is answered by PlaylistCatalogue, another by HttpClient, whose
 * answer must pass acceptedBody() before it is decoded. List loads may use the response cache and
 * report that through the shared lastFromCache_; details and short guides bypass it. Inner steps
 * signal failure by throwing, and the lookups log the exception and return none or an empty list.
 * The address builders are synchronous and answer with an empty text when they cannot build one.
 */
#include "repository/api/IpTvApi.h"

#include "repository/own/OwnProviders.h"
#include "repository/playlist/CatchupAddress.h"
#include "repository/playlist/PlaylistCatalogue.h"

#include <QDateTime>
#include <QTimeZone>

#include "helpers/DebugLog.h"
#include "helpers/WorkerDecode.h"
#include "repository/api/BodyForLog.h"
#include "repository/api/CacheKey.h"
#include "repository/api/HttpClient.h"
#include "repository/api/StoredStreamAddress.h"
#include "repository/locale/LocaleApi.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

namespace quorvel {

namespace {

// Leading whitespace is ignored but the match is case-sensitive: "\n<!DOCTYPE html>" counts as
// HTML, while any other text goes on to the decoder.
bool isHtml(const QByteArray& body) { return body.trimmed().startsWith("<!DOCTYPE"); }


// An id a provider sent, as one path segment: "/", "?", "#" and "%" are percent-encoded; an
// empty id and the segments "." and ".." are none.
QString idSegment(const QString& id)
{
    // Percent-encoding leaves dots alone, so "." and ".." would come through it unchanged and act
    // as path navigation. The empty result makes the address builders give up.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        return {};
    // For example, "a/b" becomes "a%2Fb" and stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// A container extension is letters and digits only.
bool isSafeExtension(const QString& extension)
{
    // Lengths 1 to 10 are accepted.
    if (extension.isEmpty() || extension.size() > 10)
        return false;
    // isLetterOrNumber() accepts letters and digits of every script, so the 0x80 test is what
    // limits this to ASCII. A dot or slash fails the second test.
    for (const QChar c : extension)
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber())
            return false;
    return true;
}

// The shared decoder behind the four list types. It runs on a worker thread when called through
// decodeOnWorker(), so it must use nothing but the body it is given.
template <class List>
List decodeList(const QByteArray& body)
{
    // Null is not the same as empty here: only a null body is replaced by an empty array, while an
    // empty but non-null one goes to the parser as it is.
    if (body.isNull())
        return List::parse("[]", json::NotArray::Empty);
    // The client leaves room past the end of large bodies, so they parse in place.
    return List::parse(std::string_view(body.constData(), size_t(body.size())), json::NotArray::Empty, size_t(body.capacity()));
}

// Three outcomes are possible: no user (nothing stored), a user without an address (server or
// account data missing), or both. An address never comes without a user.
struct Prepared {
    std::optional<UserModel> user;
    std::optional<QUrl> url;
};

// A missing address is not reported here, because a playlist profile does not need one. Callers
// test the user first, then the playlist case, and leave the missing address to panelRequest().
Prepared prepare(const QString& action, const QString& paramName, const QString& paramValue, bool stripSlash)
{
    Prepared prepared;
    prepared.user = LocaleApi::getUser();
    if (!prepared.user) {
        debugLine(lcApi(), QStringLiteral("User is Null"));
        return prepared;
    }
    prepared.url = IpTvApi::requestAddress(*prepared.user, action, paramName, paramValue, stripSlash);
    return prepared;
}

}  // namespace

// One shared object, created on the first call, so every list load made through it writes the same
// lastFromCache_.
IpTvApi& IpTvApi::instance()
{
    static IpTvApi api;
    return api;
}

// None when the profile lacks its account, its server or the server's address; panelRequest()
// later turns that into an exception.
std::optional<QUrl> IpTvApi::requestAddress(const UserModel& user, const QString& action, const QString& paramName,
                                            const QString& paramValue, bool stripSlash)
{
    if (!user.userInfo || !user.serverInfo || !user.serverInfo->serverUrl())
        return std::nullopt;
    QString base = QString::fromStdString(*user.serverInfo->serverUrl());
    // At most one slash goes. A base ending in "/" gives "/player_api.php" with stripSlash and
    // "//player_api.php" without it; the full lists ask for stripping, the other lookups do not.
    if (stripSlash && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Values are encoded one by one before they are joined, so a password such as "p&q" travels as
    // "p%26q" and cannot start a new parameter.
    QString query = QStringLiteral("password=") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(user.userInfo->password()))) +
                    QStringLiteral("&username=") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(user.userInfo->username()))) +
                    QStringLiteral("&action=") + QString::fromLatin1(QUrl::toPercentEncoding(action));
    // Only the value is encoded. The name goes in as it is, so it must be a plain literal such as
    // "vod_id".
    if (!paramName.isEmpty())
        query += QLatin1Char('&') + paramName + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(paramValue));
    QUrl url(base + QStringLiteral("/player_api.php"));
    // The query is already encoded; StrictMode takes it as such, without the corrections the
    // tolerant mode applies to stray characters.
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

CategoryList IpTvApi::decodeCategories(const QByteArray& body) { return decodeList<CategoryList>(body); }
LiveList IpTvApi::decodeLive(const QByteArray& body) { return decodeList<LiveList>(body); }
MovieList IpTvApi::decodeMovies(const QByteArray& body) { return decodeList<MovieList>(body); }
SerieList IpTvApi::decodeSeries(const QByteArray& body) { return decodeList<SerieList>(body); }

namespace {

// Throws instead of returning none, so it has to be called inside the caller's try block. Code
// after it may rely on the profile having its account and server data, since requestAddress()
// gives no address without them.
HttpRequest panelRequest(std::optional<QUrl> url, bool noCache, TransferLimits limits)
{
    if (!url)
        throw std::runtime_error("the stored profile lacks its server or account data");
    return HttpRequest::get(*url, noCache, limits);
}

// Details of one title: at most a few MB, even for a long series.
TransferLimits detailLimits()
{
    TransferLimits limits;
    // 67,108,864 bytes. An answer that would pass this is aborted by the client as too large,
    // which acceptedBody() then throws as an error.
    limits.maxBodyBytes = 64LL * 1024 * 1024;
    return limits;
}

// The body of a good answer; none for another status or an HTML page (logged with `rejected`).
// A transport failure or an error status reported by the client throws.
std::optional<QByteArray> acceptedBody(const HttpResponse& response, const QStringList& rejected)
{
    // The client also sets an error for each status outside 200..299, so a 404 throws here. The
    // status test below is left with the other 2xx answers, such as 204, which count as no answer
    // without an exception.
    if (!response.error.isEmpty())
        throw std::runtime_error(response.error.toStdString());
    if (response.status != 200)
        return std::nullopt;
    if (isHtml(response.body)) {
        for (const QString& line : rejected)
            debugLine(lcApi(), line);
        return std::nullopt;
    }
    // The copy shares its data with the response, so the spare capacity the client reserved is
    // still there for decodeList().
    return response.body;
}

// The request lines the category lookups write to the debug log (who asked for what, where the
// answer came from, and the whole refused answer).
struct RequestTrace {
    QString username;
    QString action;
};

// fromCache may be null; otherwise it must point to something that outlives the whole wait, as it
// is written only after the answer has arrived. Strings and the request are taken by value because
// the coroutine keeps them while suspended.
QCoro::Task<std::optional<QByteArray>> fetchAnswer(HttpRequest request, QString rejected, bool* fromCache,
                                                   std::optional<RequestTrace> trace = std::nullopt)
{
    // This has to come before the send, which moves the request away and its address with it.
    if (trace) {
        debugLine(lcApi(), QStringLiteral("--- BEGIN REQUEST ---"));
        debugLine(lcApi(), QStringLiteral("URL: ") + maskedAddress(request.url));
        debugLine(lcApi(), QStringLiteral("PARAMS: username=") + trace->username + QStringLiteral(", action=") + trace->action);
        debugLine(lcApi(), QStringLiteral("--- END REQUEST ---"));
    }
    const HttpResponse response = co_await HttpClient::instance().send(std::move(request));
    // Set before the answer is judged, so it is filled in even when acceptedBody() refuses or
    // throws.
    if (fromCache)
        *fromCache = response.fromCache;
    QStringList rejectedLines{rejected};
    if (trace) {
        debugLine(lcApi(), QStringLiteral("STATUS: ") + QString::number(response.status));
        debugLine(lcApi(), QStringLiteral("REAL URI: ") + maskedAddress(response.finalUrl));
        // The line is prepared for every traced answer, but acceptedBody() writes it only when the
        // body is an HTML page.
        rejectedLines << QStringLiteral("FULL DATA: ") + bodyForLog(response.body);
    }
    co_return acceptedBody(response, rejectedLines);
}

// One list from the panel: fetched, decoded on a worker, and only then kept in the response cache,
// so an HTML page or broken JSON never replaces a good cached answer. None when it failed.
template <class List, class Decode>
QCoro::Task<std::optional<List>> fetchList(HttpRequest request, QString rejected, Decode decode, bool* fromCache,
                                           std::optional<RequestTrace> trace = std::nullopt)
{
    // Stops send() from storing the 200 answer by itself; keep() below does it after decoding.
    request.keepAfterCheck = true;
    // Copied now because the request is moved into fetchAnswer(), and keep() needs the address to
    // work out the same cache key.
    const QUrl url = request.url;
    // A local flag, not the caller's: that one is shared between loads, and another load could
    // overwrite it while this one waits for the decoder. The decision to store must rest on this
    // request's own answer.
    bool cached = false;
    // Temporaries stay out of the co_await expression (GCC 12 destroys them twice): the task is
    // named first.
    QCoro::Task<std::optional<QByteArray>> answer = fetchAnswer(std::move(request), std::move(rejected), &cached, std::move(trace));
    const auto body = co_await std::move(answer);
    *fromCache = cached;
    // A refused answer has updated the caller's flag by now, whereas an exception from
    // fetchAnswer() leaves it at its earlier value.
    if (!body)
        co_return std::nullopt;
    QFuture<Decoded<List>> decoded = decodeOnWorker<List>(*body, decode);
    // Must stay ahead of keep(): a decoding error thrown here leaves the function before anything
    // is stored.
    List list = valueOrThrow(co_await decoded);
    // An answer that came from the cache is stored already.
    if (!cached)
        HttpClient::keep(url, *body);
    co_return std::optional<List>(std::move(list));
}

// A profile without a server id counts as a panel profile.
bool isPlaylistProfile(const UserModel& user)
{
    return user.serverId && own::isPlaylistProviderId(QString::fromStdString(*user.serverId));
}
// No user is not a playlist profile either.
bool isPlaylistProfile(const std::optional<UserModel>& user) { return user && isPlaylistProfile(*user); }

// A playlist profile's list for an action, from its playlist; none when it cannot be had.
template <class List, class Decode>
QCoro::Task<std::optional<List>> playlistList(const UserModel& user, QString action, Decode decode, bool* fromCache)
{
    *fromCache = false;
    // Call this only after isPlaylistProfile() has said yes, as the id is dereferenced unchecked.
    // The user is a reference into the caller's frame, so the caller must await the task while its
    // profile is still alive.
    const QString providerId = QString::fromStdString(*user.serverId);
    const QString noParameter;
    QCoro::Task<std::optional<QByteArray>> answer = PlaylistCatalogue::instance().answer(providerId, action, noParameter);
    const auto body = co_await std::move(answer);
    if (!body)
        co_return std::nullopt;
    QFuture<Decoded<List>> decoded = decodeOnWorker<List>(*body, decode);
    co_return std::optional<List>(valueOrThrow(co_await decoded));
}

// The older contract of the list operations: a failed load is an empty list.
template <class List>
QCoro::Task<List> orEmpty(QCoro::Task<std::optional<List>> load)
{
    // Exceptions are not caught here; the load operations passed in have already turned theirs
    // into none.
    std::optional<List> list = co_await std::move(load);
    co_return list ? std::move(*list) : List();
}

}  // namespace

// The empty-list forms name their task first: temporaries stay out of co_await expressions.
QCoro::Task<CategoryList> IpTvApi::getCategories(QString action)
{
    QCoro::Task<std::optional<CategoryList>> load = loadCategories(std::move(action));
    QCoro::Task<CategoryList> list = orEmpty(std::move(load));
    co_return co_await std::move(list);
}

// None means the load failed or no user is stored; a list without entries is a success.
QCoro::Task<std::optional<CategoryList>> IpTvApi::loadCategories(QString action)
{
    const QString prefix = QStringLiteral("Error ") + action + QStringLiteral(": ");
    const Prepared prepared = prepare(action, {}, {}, false);
    if (!prepared.user)
        co_return std::nullopt;
    try {
        // Decided before panelRequest(), which would throw for a playlist profile that has no
        // panel address.
        if (isPlaylistProfile(prepared.user)) {
            QCoro::Task<std::optional<CategoryList>> list = playlistList<CategoryList>(*prepared.user, action, &decodeCategories, &lastFromCache_);
            co_return co_await std::move(list);
        }
        // Temporaries stay out of the co_await expression (GCC 12 destroys them twice): the
        // request, its trace and the task are named first.
        HttpRequest request = panelRequest(prepared.url, false, TransferLimits());
        // userInfo can be dereferenced because panelRequest() just above has thrown if it was
        // missing; keep the two in this order.
        RequestTrace trace{QString::fromStdString(prepared.user->userInfo->username()), action};
        QString rejected = QStringLiteral("REJECTED: Server returned HTML instead of JSON for action ") + action;
        std::optional<RequestTrace> traceArgument = std::move(trace);
        QCoro::Task<std::optional<CategoryList>> list =
            fetchList<CategoryList>(std::move(request), std::move(rejected),
                                    &decodeCategories, &lastFromCache_, std::move(traceArgument));
        // Awaited inside the try block on purpose: the exceptions of fetchList() surface at this
        // co_await, and a task handed out unawaited would carry them past the handler.
        co_return co_await std::move(list);
    } catch (const std::exception& e) {
        debugLine(lcApi(), prefix, e.what());
        co_return std::nullopt;
    }
}

namespace {

// A full list, or none when it could not be had (network, status, HTML, broken JSON).
template <class List, class Decode>
QCoro::Task<std::optional<List>> fetchFullList(QString action, QString errorPrefix, Decode decode, bool* fromCache)
{
    // Strips the trailing slash, unlike the category and detail lookups.
    const Prepared prepared = prepare(action, {}, {}, true);
    if (!prepared.user)
        co_return std::nullopt;
    try {
        if (isPlaylistProfile(prepared.user)) {
            QCoro::Task<std::optional<List>> list = playlistList<List>(*prepared.user, action, decode, fromCache);
            co_return co_await std::move(list);
        }
        // The same default limits and cache use as for categories, but no trace is passed, so
        // neither the request nor a refused body is logged.
        HttpRequest request = panelRequest(prepared.url, false, TransferLimits());
        QString rejected = QStringLiteral("REJECTED: Server returned HTML for action ") + action;
        QCoro::Task<std::optional<List>> list =
            fetchList<List>(std::move(request), std::move(rejected), decode, fromCache);
        co_return co_await std::move(list);
    } catch (const std::exception& e) {
        debugLine(lcApi(), errorPrefix, e.what());
        co_return std::nullopt;
    }
}

// Fetches and decodes the details of one title or series. Unlike the lists it bypasses the
// response cache both ways and leaves lastFromCache_ alone; decoding still happens on a worker.
template <class Result, class Decode>
QCoro::Task<std::optional<Result>> fetchDetail(QString action, QString paramName, QString id, QString errorPrefix,
                                               QByteArray absentBody, Decode decode)
{
    const Prepared prepared = prepare(action, paramName, id, false);
    if (!prepared.user)
        co_return std::nullopt;
    try {
        std::optional<QByteArray> body;
        if (isPlaylistProfile(prepared.user)) {
            const QString providerId = QString::fromStdString(*prepared.user->serverId);
            // The id is passed unencoded, because the catalogue gets it as a value and not as part
            // of an address.
            QCoro::Task<std::optional<QByteArray>> answer = PlaylistCatalogue::instance().answer(providerId, action, id);
            body = co_await std::move(answer);
        } else {
            quorvel::HttpRequest request = panelRequest(prepared.url, true, detailLimits());
            QString rejected = QStringLiteral("REJECTED: Server returned HTML for action ") + action + QLatin1Char(' ') + id;
            body = co_await fetchAnswer(std::move(request),
                                    std::move(rejected), nullptr);
        }
        if (!body)
            co_return std::nullopt;
        // absentBody stands in only for a null body. The movie lookup passes "[]", so its parser
        // then sees an empty array; an empty but non-null body is decoded as it is.
        QFuture<Decoded<Result>> decoded = decodeOnWorker<Result>(body->isNull() ? absentBody : *body, decode);
        co_return std::optional<Result>(valueOrThrow(co_await decoded));
    } catch (const std::exception& e) {
        debugLine(lcApi(), errorPrefix, e.what());
        co_return std::nullopt;
    }
}
}  // namespace

// The three full-list loads differ only in action, log prefix and decoder. Each passes
// lastFromCache_, so after overlapping loads the flag describes whichever wrote it last.
QCoro::Task<std::optional<LiveList>> IpTvApi::loadAllLiveChannels()
{
    QString action = QStringLiteral("get_live_streams");
    QString errorPrefix = QStringLiteral("Error All Channels: ");
    co_return co_await fetchFullList<LiveList>(std::move(action), std::move(errorPrefix), &decodeLive, &lastFromCache_);
}

QCoro::Task<std::optional<MovieList>> IpTvApi::loadAllMovieChannels()
{
    QString action = QStringLiteral("get_vod_streams");
    QString errorPrefix = QStringLiteral("Error All Movies: ");
    co_return co_await fetchFullList<MovieList>(std::move(action), std::move(errorPrefix), &decodeMovies, &lastFromCache_);
}

QCoro::Task<std::optional<SerieList>> IpTvApi::loadAllSeriesChannels()
{
    QString action = QStringLiteral("get_series");
    QString errorPrefix = QStringLiteral("Error All Series: ");
    co_return co_await fetchFullList<SerieList>(std::move(action), std::move(errorPrefix), &decodeSeries, &lastFromCache_);
}

// Callers that must tell a failure from a panel without channels need loadAllLiveChannels()
// instead.
QCoro::Task<LiveList> IpTvApi::getAllLiveChannels()
{
    QCoro::Task<std::optional<LiveList>> load = loadAllLiveChannels();
    QCoro::Task<LiveList> list = orEmpty(std::move(load));
    co_return co_await std::move(list);
}

QCoro::Task<MovieList> IpTvApi::getAllMovieChannels()
{
    QCoro::Task<std::optional<MovieList>> load = loadAllMovieChannels();
    QCoro::Task<MovieList> list = orEmpty(std::move(load));
    co_return co_await std::move(list);
}

QCoro::Task<SerieList> IpTvApi::getAllSeriesChannels()
{
    QCoro::Task<std::optional<SerieList>> load = loadAllSeriesChannels();
    QCoro::Task<SerieList> list = orEmpty(std::move(load));
    co_return co_await std::move(list);
}


QCoro::Task<std::optional<MovieDetail>> IpTvApi::getMovieDetails(QString vodId)
{
    QString action = QStringLiteral("get_vod_info");
    QString paramName = QStringLiteral("vod_id");
    QString errorPrefix = QStringLiteral("Error Movie ") + vodId + QStringLiteral(": ");
    QByteArray absentBody = "[]";
    // The parser gets just the bytes and their length, without the spare capacity decodeList()
    // passes on.
    co_return co_await fetchDetail<MovieDetail>(std::move(action), std::move(paramName), vodId,
                                                std::move(errorPrefix), std::move(absentBody),
                                                [](const QByteArray& body) { return MovieDetail::parse(std::string_view(body.constData(), size_t(body.size()))); });
}

QCoro::Task<std::optional<SerieDetails>> IpTvApi::getSerieDetails(QString seriesId)
{
    QString action = QStringLiteral("get_series_info");
    QString paramName = QStringLiteral("series_id");
    QString errorPrefix = QStringLiteral("Error MovSerie ") + seriesId + QStringLiteral(": ");
    QByteArray absentBody = "";
    co_return co_await fetchDetail<SerieDetails>(std::move(action), std::move(paramName), seriesId,
                                                 std::move(errorPrefix), std::move(absentBody),
                                                 [](const QByteArray& body) { return SerieDetails::parse(std::string_view(body.constData(), size_t(body.size()))); });
}

// No user, a refused answer and an exception all come back as an empty list, the same as a stream
// without listings; only the log tells them apart.
QCoro::Task<EpgList> IpTvApi::getEPGbyStreamId(QString streamId)
{
    const Prepared prepared = prepare(QStringLiteral("get_short_epg"), QStringLiteral("stream_id"), streamId, false);
    if (!prepared.user || isPlaylistProfile(prepared.user))
        co_return EpgList();  // a playlist's guide is its XMLTV file, not the panel's short guide
    try {
        quorvel::HttpRequest request = panelRequest(prepared.url, true, TransferLimits::smallAnswer());
        QString rejected = QStringLiteral("REJECTED: Server returned HTML for action get_short_epg ") + streamId;
        const auto body = co_await fetchAnswer(std::move(request),
                                               std::move(rejected), nullptr);
        if (!body)
            co_return EpgList();
        // Decoded directly on the calling thread, not through decodeOnWorker(), so the limits of
        // the request also bound the work done here.
        EpgList list = EpgList::parseMember(std::string_view(body->constData(), size_t(body->size())), "epg_listings");
        debugLine(lcApi(), QStringLiteral("EPG length: ") + QString::number(list.size()));
        co_return list;
    } catch (const std::exception& e) {
        debugLine(lcApi(), QStringLiteral("Error EPG Series ") + streamId + QStringLiteral(": "), e.what());
        co_return EpgList();
    }
}

namespace {
// The panel's address and the account's credentials as the first segments of a stream address.
// Live and archive addresses drop one trailing slash of the panel's address; on-demand ones keep
// it as the panel gave it.
QString streamBase(const UserModel& user, bool dropSlash)
{
    // An empty result also tells the caller that userInfo may be missing, so it has to be checked
    // before credentials() is called.
    if (!user.userInfo || !user.serverInfo || !user.serverInfo->serverUrl())
        return {};
    QString base = QString::fromStdString(*user.serverInfo->serverUrl());
    if (dropSlash && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// Dereferences userInfo unchecked: call it only after streamBase() has returned a non-empty text.
// The order is username, then password.
QString credentials(const UserModel& user) { return credentialSegment(user.userInfo->username()) + QLatin1Char('/') + credentialSegment(user.userInfo->password()); }

// A playlist profile plays each entry at the address the playlist gives it.
std::optional<QString> playlistAddress(const UserModel& user, const QString& streamId)
{
    // The result has three meanings: none for a panel profile, whose address the caller builds
    // itself; an empty text for a playlist entry that is not found; otherwise the entry's address.
    // Callers return the empty text too, so a playlist profile never falls through to a panel
    // address.
    if (!isPlaylistProfile(user))
        return std::nullopt;
    const auto entry = PlaylistCatalogue::instance().entry(streamId);
    return entry ? entry->address : QString();
}
}  // namespace

QStringList guideAddresses(const UserModel& user)
{
    if (isPlaylistProfile(user)) {
        // A playlist provider may name several guides separated by commas: "a,,b" gives "a" and
        // "b". A provider that is not found gives no address.
        const auto provider = own::find(QString::fromStdString(*user.serverId));
        return provider ? provider->guideAddress.split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
    }
    // A panel has exactly one guide address. The emptiness check also covers the account data
    // dereferenced below.
    const QString base = streamBase(user, true);
    if (base.isEmpty())
        return {};
    const auto encoded = [](const std::string& text) { return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(text))); };
    return {base + QStringLiteral("/xmltv.php?username=") + encoded(std::string(user.userInfo->username())) + QStringLiteral("&password=") +
            encoded(std::string(user.userInfo->password()))};
}

// A panel's addresses are put together from the profile alone, so they are known at once; only a
// playlist has to be read first.
bool streamAddressesKnown(const UserModel& user)
{
    return !isPlaylistProfile(user) || PlaylistCatalogue::instance().streamsKnown(QString::fromStdString(*user.serverId));
}

QCoro::Task<void> streamAddressesReady()
{
    const auto user = LocaleApi::getUser();
    if (!user || streamAddressesKnown(*user))
        co_return;
    // serverId is present here: streamAddressesKnown() says no only for a playlist profile, and
    // that needs an id.
    QString providerId = QString::fromStdString(*user->serverId);
    QCoro::Task<void> reading = PlaylistCatalogue::instance().streamsReady(std::move(providerId));
    co_await std::move(reading);
}

QString generateLiveUrl(const UserModel& user, const QString& streamId, const QString& streamFormat)
{
    if (const auto own = playlistAddress(user, streamId))
        return *own;
    const QString base = streamBase(user, true);
    const QString id = idSegment(streamId);
    if (base.isEmpty() || id.isEmpty())
        return {};
    // With user u, password p and id 5, "ts" gives base/live/u/p/5.ts, while any format other than
    // these two gives base/u/p/5 without an extension. An unexpected format text therefore never
    // enters the address.
    if (streamFormat == QLatin1String("ts") || streamFormat == QLatin1String("m3u8"))
        return base + QStringLiteral("/live/") + credentials(user) + QLatin1Char('/') + id + QLatin1Char('.') + streamFormat;
    return base + QLatin1Char('/') + credentials(user) + QLatin1Char('/') + id;
}

QString timeshiftUrl(const UserModel& user, const QString& streamId, int minutes, const QString& start)
{
    if (isPlaylistProfile(user)) {
        // A playlist's times are UTC (its profile names no other zone).
        const auto entry = PlaylistCatalogue::instance().entry(streamId);
        // fromString() reads the text as local time at first; the zone is corrected below, once
        // the entry and the time are known to be valid.
        QDateTime when = QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd:HH-mm"));
        if (!entry || !when.isValid())
            return {};
        // Replaces the zone but keeps the clock reading: a start of 18-30 becomes 18:30 UTC.
        // Converting with toUTC() would shift the hour by the local offset instead.
        when.setTimeZone(QTimeZone::utc());
        return playlist::archiveAddress(*entry, when.toSecsSinceEpoch(), minutes, QDateTime::currentSecsSinceEpoch()).value_or(QString());
    }
    // For a panel the start is not parsed or converted, so the caller must supply it in the
    // panel's own time and format.
    const QString base = streamBase(user, true);
    const QString id = idSegment(streamId);
    // "yyyy-MM-dd:HH-mm" keeps its colon, as panels expect it.
    const QString when = QString::fromLatin1(QUrl::toPercentEncoding(start, ":"));
    if (base.isEmpty() || id.isEmpty() || when.isEmpty())
        return {};
    // With user u, password p, 90 minutes, start S and id 5 this gives
    // base/timeshift/u/p/90/S/5.ts.
    return base + QStringLiteral("/timeshift/") + credentials(user) + QLatin1Char('/') + QString::number(minutes) + QLatin1Char('/') + when +
           QLatin1Char('/') + id + QStringLiteral(".ts");
}

// Uses the stored stream format, read anew on each call.
QString generateLiveUrl(const UserModel& user, const QString& streamId)
{
    return generateLiveUrl(user, streamId, LocaleApi::getStreamFormat());
}

namespace {
// Shared by movies and episodes; kind becomes a path segment unencoded, so it must be a plain
// literal. A playlist profile ignores both kind and extension.
QString onDemandUrl(const UserModel& user, const char* kind, const QString& streamId, const QString& extension)
{
    if (const auto own = playlistAddress(user, streamId))
        return *own;
    const QString base = streamBase(user, false);
    const QString id = idSegment(streamId);
    // An unfit extension is refused, not encoded like the id. For example, kind "movie", id 7 and
    // "mkv" give base/movie/u/p/7.mkv, while "mkv?x" gives an empty text.
    if (base.isEmpty() || id.isEmpty() || !isSafeExtension(extension))
        return {};
    return base + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/') + credentials(user) + QLatin1Char('/') + id + QLatin1Char('.') +
           extension;
}
}  // namespace

QString movieUrl(const UserModel& user, const QString& streamId, const QString& containerExtension)
{
    return onDemandUrl(user, "movie", streamId, containerExtension);
}

// The path segment is "series", but the id that follows is the episode's own.
QString episodeUrl(const UserModel& user, const QString& episodeId, const QString& containerExtension)
{
    return onDemandUrl(user, "series", episodeId, containerExtension);
}

}  // namespace quorvel
