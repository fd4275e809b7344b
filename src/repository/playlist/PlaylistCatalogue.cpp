/*
 * Turns a playlist, read from a local file or downloaded, into the JSON answers to list and
 * details actions. answer() serves a kept list from the response cache when its stamp still fits;
 * otherwise it goes through ensureLoaded() and load() to loadNow(), which fetches the source,
 * parses it on a worker and lets build() sort the entries into live, movie and series tables. The
 * catalogue holds one finished PlaylistAnswers at a time, shared read-only, with its provider id
 * and stamp. adoptStamp() has to run before keepList(), which refuses a list whose stamp is not
 * the cached one. Serving a kept list also schedules a delayed reading, so that entry() and
 * headersFor() can answer afterwards.
 */
#include "repository/playlist/PlaylistCatalogue.h"

#include "core/ErrorZone.h"
#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "helpers/ParentalLock.h"
#include "helpers/WorkerDecode.h"
#include "repository/api/CacheKey.h"
#include "repository/api/CacheManager.h"
#include "repository/api/HttpClient.h"
#include "repository/locale/LocaleApi.h"
#include "repository/own/OwnProviders.h"
#include "repository/playlist/PlaylistStore.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTimer>

#include <cstdio>
#include <map>

namespace quorvel {

namespace {

// A fresh download right after another (the sign-in, then the refresh of the first home) is not
// repeated within this time.
constexpr qint64 kFreshForMs = 60'000;
// The kept lists' playlist is read this long after the last of them was asked for.
constexpr int kReadBehindMs = 1500;

// The list answers made from a playlist are kept in the response cache, so a later start shows
// them without reading the playlist first. A stamp names the playlist they were made from: a
// local file's size and time (known without reading it), a download's size and hash.
constexpr const char* kListActions[] = {"get_live_categories", "get_vod_categories", "get_series_categories",
                                        "get_live_streams",    "get_vod_streams",    "get_series"};

// Separates the answers that depend on the playlist alone, which may be kept, from those that also
// take a parameter, such as get_vod_info, which are made anew.
bool isListAction(const QString& action)
{
    return std::any_of(std::begin(kListActions), std::end(kListActions), [&](const char* name) { return action == QLatin1String(name); });
}

// The stamp and the lists of one provider share a prefix: provider "p1" has
// "playlist-answers:p1:stamp" beside "playlist-answers:p1:get_series".
QString keptKey(const QString& providerId, const QString& what) { return QStringLiteral("playlist-answers:") + providerId + QLatin1Char(':') + what; }
QString stampKey(const QString& providerId) { return keptKey(providerId, QStringLiteral("stamp")); }

// Leaves the stamp in place: adoptStamp() overwrites it afterwards, and forgetCached() removes it
// itself.
void forgetKeptLists(const QString& providerId)
{
    for (const char* action : kListActions)
        CacheManager::instance().remove(keptKey(providerId, QLatin1String(action)));
}

// A file of 1200 bytes modified at 5000 ms gives "file:1200:5000". A missing file gives an empty
// stamp, for which loadNow() falls back to bodyStamp().
QString fileStamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return QStringLiteral("file:%1:%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

// The seed is fixed at 0, because Qt's per-process random seed would give the same download
// another stamp after a restart and the kept lists would no longer match.
QString bodyStamp(const QByteArray& bytes)
{
    return QStringLiteral("body:%1:%2").arg(bytes.size()).arg(qHashBits(bytes.constData(), size_t(bytes.size()), 0), 0, 16);
}

// Writes a quoted JSON string, copying unescaped runs in one piece. For a"b the quote at index 1
// flushes the run "a", sets plain to 2 and writes the escaped quote; the final append then adds
// "b".
void appendEscaped(QByteArray& out, QByteArrayView utf8)
{
    out += '"';
    qsizetype plain = 0;  // the start of the run that needs no escaping
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // The cast matters where char is signed: bytes from 0x80 up would be negative, count as
        // control characters and break multi-byte UTF-8, which has to pass through unchanged.
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
            continue;
        out.append(utf8.sliced(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            // The longest text is a backslash, "u", four hex digits and the terminating zero, 7
            // bytes in all.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            out += buffer;
        }
        }
    }
    // When the last byte was escaped, plain equals the size and this adds an empty run.
    out.append(utf8.sliced(plain));
    out += '"';
}

// One JSON object written field by field.
class JsonObject {
public:
    // The braces follow the object's lifetime. A temporary closes its object at the end of the
    // statement; a named one closes at the end of its scope, so that scope has to end before the
    // buffer is returned or a sibling is written.
    explicit JsonObject(QByteArray& out) : out_(out) { out_ += '{'; }
    ~JsonObject() { out_ += '}'; }
    JsonObject& text(const char* key, const QString& value) { return bytes(key, value.toUtf8()); }
    JsonObject& bytes(const char* key, QByteArrayView utf8)
    {
        name(key);
        appendEscaped(out_, utf8);
        return *this;
    }
    JsonObject& number(const char* key, qint64 value)
    {
        name(key);
        out_ += QByteArray::number(value);
        return *this;
    }
    // Opens a nested value: the caller writes it next.
    QByteArray& raw(const char* key)
    {
        // Writes the comma and the key, then hands out the same buffer. Exactly one value has to
        // be appended before the next field is added, or the JSON is malformed.
        name(key);
        return out_;
    }

private:
    // Keys go out unescaped, so they have to be plain literals, as they are at the calls here.
    void name(const char* key)
    {
        if (!first_)
            out_ += ',';
        first_ = false;
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }
    // Borrowed: the buffer has to outlive this object, whose destructor still writes to it.
    QByteArray& out_;
    bool first_ = true;
};

// Joins kind and text with "|" before hashing, so a live group and a movie group of the same name
// get different ids. The first 10 hex digits, 40 bits of the SHA-1, are kept; the same input gives
// the same id after a restart.
QString hashId(const char* kind, QByteArrayView utf8)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(kind));
    hash.addData(QByteArrayView("|"));
    hash.addData(utf8);
    return QString::fromLatin1(hash.result().toHex().left(10));
}

// The file extension of an address' path ("mp4" when it names none).
QByteArrayView extensionOf(QByteArrayView address)
{
    // Skips past "://" so that a dot in the host name is not taken for the start of an extension.
    // For "/x/film.MKV?t=1.2" there is no scheme, the path starts at 0 and is cut at the "?" at
    // 11, and the last dot at 7 gives "MKV".
    const qsizetype scheme = address.indexOf("://");
    const qsizetype pathStart = address.indexOf('/', scheme < 0 ? 0 : scheme + 3);
    if (pathStart < 0)
        return "mp4";
    // The nearer of "?" and "#" ends the path, so dots in a query or fragment do not count.
    qsizetype pathEnd = address.size();
    for (const char stop : {'?', '#'})
        if (const qsizetype at = address.indexOf(stop, pathStart); at >= 0)
            pathEnd = std::min(pathEnd, at);
    const QByteArrayView path = address.sliced(pathStart, pathEnd - pathStart);
    const qsizetype dot = path.lastIndexOf('.');
    // Falls back when the last dot belongs to a folder, when nothing follows it, or when more than
    // 10 characters do, which is hardly an extension.
    if (dot < 0 || dot < path.lastIndexOf('/') || path.size() - dot - 1 > 10 || dot + 1 == path.size())
        return "mp4";
    // A view into the caller's address, valid as long as that text is; lowerExtensionOf() makes a
    // copy of its own.
    return path.sliced(dot + 1);
}

QByteArray lowerExtensionOf(QByteArrayView address) { return extensionOf(address).toByteArray().toLower(); }

// Entries without a group are gathered under a visible name instead of an empty one.
QByteArrayView shownGroup(QByteArrayView group) { return group.isEmpty() ? QByteArrayView("Other") : group; }

// The same group of the same kind has the same category id in every reading of the playlist.
QString categoryId(const char* kind, QByteArrayView group) { return hashId(kind, shownGroup(group)); }

// The categories of one kind, in the order their groups first appear.
class Categories {
public:
    // Neither pointer is owned: the list is a member of the answers being built and has to outlive
    // this helper.
    Categories(const char* kind, std::vector<PlaylistCategory>* list) : kind_(kind), list_(list) {}
    // Returns the group's position in the list, adding the category at its first appearance.
    // build() stores that position in categoryOf, so the list may grow but must not be reordered.
    quint32 indexOf(QByteArrayView group)
    {
        // Borrows the group's bytes for the lookup, which spares an allocation per entry; the key
        // inserted below is a real copy.
        const QByteArray key = QByteArray::fromRawData(group.data(), group.size());
        const auto found = index_.constFind(key);
        if (found != index_.constEnd())
            return *found;
        const QString name = QString::fromUtf8(shownGroup(group));
        list_->push_back({categoryId(kind_, group), name, ParentalLock::looksAdult(name)});
        const quint32 index = quint32(list_->size() - 1);
        index_.insert(group.toByteArray(), index);
        return index;
    }

private:
    const char* kind_;
    std::vector<PlaylistCategory>* list_;
    // Keyed by the group as the playlist gives it, before shownGroup() names an empty one.
    QHash<QByteArray, quint32> index_;
};

QByteArray categoriesJson(const std::vector<PlaylistCategory>& categories)
{
    QByteArray out = "[";
    for (size_t i = 0; i < categories.size(); ++i) {
        if (i)
            out += ',';
        // The temporary ends with this statement, so its closing brace is written before the next
        // comma. The categories form a flat list, hence parent_id 0.
        JsonObject(out).text("category_id", categories[i].id).text("category_name", categories[i].name).number("parent_id", 0);
    }
    out += ']';
    return out;
}

QByteArray vodInfo(const playlist::Playlist& list, size_t index, const QString& categoryId)
{
    const playlist::StoredEntry& entry = list.stored(index);
    QByteArray out;
    {
        // The inner block makes this object write its closing brace before out is returned;
        // without the block the brace would depend on when the destructor runs against the return.
        JsonObject answer(out);
        JsonObject(answer.raw("info")).bytes("name", list.text(entry.name)).bytes("movie_image", list.text(entry.logo)).text("plot", QString());
        JsonObject(answer.raw("movie_data"))
        .text("stream_id", list.id(index))
        .bytes("name", list.text(entry.name))
        .text("added", QString())
        .text("category_id", categoryId)
        .bytes("container_extension", lowerExtensionOf(list.text(entry.address)))
        .text("custom_sid", QString())
        .text("direct_source", QString());
    }
    return out;
}

// An episode that names no series uses its own title, so it still has a name to be grouped and
// shown by.
QByteArrayView seriesName(const playlist::Playlist& list, const playlist::StoredEntry& entry)
{
    return entry.series.size ? list.text(entry.series) : list.text(entry.name);
}

// Builds the season list and the episodes from the entry indexes that build() gathered under this
// id. An unknown id gets a well-formed answer with empty parts, not an error.
QByteArray seriesInfo(const PlaylistAnswers& answers, const QString& seriesId)
{
    const auto found = answers.seriesEpisodes.constFind(seriesId);
    if (found == answers.seriesEpisodes.constEnd() || found->empty())
        return "{\"seasons\":[],\"info\":[],\"episodes\":[]}";
    const playlist::Playlist& list = answers.playlist;
    // The ordered map puts seasons in ascending number whatever their order in the playlist, and
    // both loops below rely on it to list them alike.
    std::map<int, std::vector<quint32>> seasons;
    for (const quint32 index : *found)
        seasons[list.stored(index).season].push_back(index);
    // The first episode in playlist order lends the series its name and cover; the seasons show
    // that same cover.
    const playlist::StoredEntry& first = list.stored(found->front());
    QByteArray out;
    {
        JsonObject answer(out);
        QByteArray& seasonList = answer.raw("seasons");
        seasonList += '[';
        bool firstSeason = true;
        for (const auto& [season, episodes] : seasons) {
            if (!firstSeason)
                seasonList += ',';
            firstSeason = false;
            JsonObject(seasonList)
                .number("season_number", season)
                .text("name", QStringLiteral("Season %1").arg(season))
                .number("episode_count", qint64(episodes.size()))
                .bytes("cover", list.text(first.logo));
        }
        seasonList += ']';
        JsonObject(answer.raw("info")).bytes("name", seriesName(list, first)).bytes("cover", list.text(first.logo)).text("plot", QString());
        // An object keyed by season number, not an array: seasons 1 and 3 give
        // {"1":[...],"3":[...]}, without a gap to fill for 2.
        QByteArray& byseason = answer.raw("episodes");
        byseason += '{';
        firstSeason = true;
        for (auto& [season, episodes] : seasons) {
            // Stable, so episodes with the same number, such as two copies of one episode, stay in
            // playlist order.
            std::stable_sort(episodes.begin(), episodes.end(), [&list](quint32 a, quint32 b) { return list.stored(a).episode < list.stored(b).episode; });
            if (!firstSeason)
                byseason += ',';
            firstSeason = false;
            byseason += '"' + QByteArray::number(season) + "\":[";
            for (size_t i = 0; i < episodes.size(); ++i) {
                if (i)
                    byseason += ',';
                const playlist::StoredEntry& episode = list.stored(episodes[i]);
                // Named because fields are added after the nested "info"; it closes at the end of
                // the loop pass, before the next comma.
                JsonObject item(byseason);
                item.text("id", list.id(episodes[i]))
                    .number("episode_num", episode.episode)
                    .bytes("title", list.text(episode.name))
                    .bytes("container_extension", lowerExtensionOf(list.text(episode.address)));
                JsonObject(item.raw("info")).bytes("movie_image", list.text(episode.logo)).bytes("name", list.text(episode.name));
                item.number("season", season).text("custom_sid", QString()).text("added", QString()).text("direct_source", QString());
            }
            byseason += ']';
        }
        byseason += '}';
    }
    return out;
}

QByteArray liveStreams(const PlaylistAnswers& answers)
{
    const playlist::Playlist& list = answers.playlist;
    QByteArray out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        const playlist::StoredEntry& entry = list.stored(i);
        if (entry.kind != playlist::EntryKind::Live)
            continue;
        // The loop index cannot tell whether a comma is due, since entries of other kinds are
        // skipped. A size above 1 means something follows the opening bracket.
        if (out.size() > 1)
            out += ',';
        // categoryOf holds a position in the list of the entry's own kind, so it may index
        // liveCategories only after the kind check above.
        const PlaylistCategory& category = answers.liveCategories[answers.categoryOf[i]];
        // With an archive the duration is at least one day: a catch-up mode with 0 days is written
        // as 1, and without a mode both archive fields are 0. The guide id falls back to the guide
        // name when it is empty.
        const bool archive = entry.catchupMode != 0;
        JsonObject(out)
            .number("num", entry.number)
            .bytes("name", list.text(entry.name))
            .bytes("stream_type", "live")
            .text("stream_id", list.id(i))
            .bytes("stream_icon", list.text(entry.logo))
            .bytes("epg_channel_id", list.text(entry.guideId.size ? entry.guideId : entry.guideName))
            .bytes("added", {})
            .bytes("is_adult", category.adult ? "1" : "0")
            .text("category_id", category.id)
            .bytes("custom_sid", {})
            .number("tv_archive", archive ? 1 : 0)
            .bytes("direct_source", {})
            .number("tv_archive_duration", archive ? std::max<int>(entry.catchupDays, 1) : 0);
    }
    out += ']';
    return out;
}

QByteArray movies(const PlaylistAnswers& answers)
{
    const playlist::Playlist& list = answers.playlist;
    QByteArray out = "[";
    // Counts the movies written, so the numbers run 1, 2, 3 however many other entries lie between
    // them; live streams use the number stored in the entry instead.
    qint64 number = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const playlist::StoredEntry& entry = list.stored(i);
        if (entry.kind != playlist::EntryKind::Movie)
            continue;
        if (out.size() > 1)
            out += ',';
        const PlaylistCategory& category = answers.movieCategories[answers.categoryOf[i]];
        JsonObject(out)
            .number("num", ++number)
            .bytes("name", list.text(entry.name))
            .bytes("stream_type", "movie")
            .text("stream_id", list.id(i))
            .bytes("stream_icon", list.text(entry.logo))
            .bytes("rating", {})
            .bytes("rating_5based", {})
            .bytes("added", {})
            .bytes("is_adult", category.adult ? "1" : "0")
            .text("category_id", category.id)
            .bytes("container_extension", lowerExtensionOf(list.text(entry.address)))
            .bytes("custom_sid", {})
            .bytes("direct_source", {});
    }
    out += ']';
    return out;
}

QByteArray seriesList(const PlaylistAnswers& answers)
{
    const playlist::Playlist& list = answers.playlist;
    QByteArray out = "[";
    qint64 number = 0;
    for (const QString& id : answers.seriesOrder) {
        // front() has an element here because build() lists an id in seriesOrder just as it adds
        // that id's first episode. It also has to be this episode: build() sets categoryOf for the
        // first episode of a series and leaves the others at 0.
        const quint32 index = answers.seriesEpisodes.value(id).front();
        const playlist::StoredEntry& first = list.stored(index);
        if (out.size() > 1)
            out += ',';
        JsonObject(out)
            .number("num", ++number)
            .bytes("name", seriesName(list, first))
            .text("series_id", id)
            .bytes("cover", list.text(first.logo))
            .bytes("plot", {})
            .bytes("rating", {})
            .bytes("rating_5based", {})
            .text("category_id", answers.seriesCategories[answers.categoryOf[index]].id);
    }
    out += ']';
    return out;
}

}  // namespace

PlaylistCatalogue& PlaylistCatalogue::instance()
{
    static PlaylistCatalogue catalogue;
    return catalogue;
}

PlaylistCatalogue::PlaylistCatalogue()
{
    // Single shot, and start() on a running timer begins anew, so a burst of list requests ends in
    // one reading after the last of them.
    readBehind_.setSingleShot(true);
    readBehind_.setInterval(kReadBehindMs);
    connect(&readBehind_, &QTimer::timeout, this, &PlaylistCatalogue::readBehindNow);
}

// Gives the form in which a source is stored and compared: an absolute path for a file, a fully
// encoded address for http or https. An empty result means the text cannot be used as a source.
QString PlaylistCatalogue::normalizedSource(const QString& typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    if (text.startsWith(QLatin1String("file://")))
        text = QUrl(text).toLocalFile();
    if (text.startsWith(QLatin1Char('/')))
        return QFileInfo(text).absoluteFilePath();
    // "host/list.m3u" gets the http scheme, while a text that names another scheme, such as ftp,
    // is left as it is and refused below.
    if (!text.contains(QLatin1String("://")))
        text = QStringLiteral("http://") + text;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

// Makes one list answer and reads nothing but this object, which lets answer() run it on a worker.
QByteArray PlaylistAnswers::list(const QString& action) const
{
    if (action == QLatin1String("get_live_streams"))
        return liveStreams(*this);
    if (action == QLatin1String("get_vod_streams"))
        return movies(*this);
    if (action == QLatin1String("get_series"))
        return seriesList(*this);
    if (action == QLatin1String("get_live_categories"))
        return categoriesJson(liveCategories);
    if (action == QLatin1String("get_vod_categories"))
        return categoriesJson(movieCategories);
    if (action == QLatin1String("get_series_categories"))
        return categoriesJson(seriesCategories);
    // A null array marks an unknown action; a known one without entries gives "[]", which is not
    // null. answer() tells the two apart by this.
    return {};
}

// Runs on the parsing worker and touches no catalogue state; loadNow() publishes the result
// afterwards.
std::shared_ptr<const PlaylistAnswers> PlaylistCatalogue::build(playlist::Playlist parsed)
{
    auto answers = std::make_shared<PlaylistAnswers>();
    // Moved in before anything is read, so the reference and the text views below belong to the
    // playlist that the answers keep.
    answers->playlist = std::move(parsed);
    const playlist::Playlist& list = answers->playlist;
    answers->categoryOf.resize(list.size());
    Categories live("live", &answers->liveCategories), movies("movie", &answers->movieCategories),
        series("series", &answers->seriesCategories);
    for (size_t i = 0; i < list.size(); ++i) {
        const playlist::StoredEntry& entry = list.stored(i);
        const QByteArrayView group = list.text(entry.group);
        // Filed by address because headersFor() is given an address, not an entry id.
        if (const HttpHeaders* headers = list.headers(i))
            answers->headersByAddress.insert(list.string(entry.address), *headers);
        switch (entry.kind) {
        case playlist::EntryKind::Live:
            answers->categoryOf[i] = live.indexOf(group);
            break;
        case playlist::EntryKind::Movie:
            answers->categoryOf[i] = movies.indexOf(group);
            break;
        case playlist::EntryKind::Episode: {
            // An episode whose name names no series stands for a series of its own.
            const QByteArray key = seriesName(list, entry).toByteArray() + '|' + group.toByteArray();
            // The group is part of the key: "Show|Drama" and "Show|Kids" become two series, so the
            // episodes of one series share a category.
            const QString seriesId = QStringLiteral("s") + hashId("series", key);
            auto& episodes = answers->seriesEpisodes[seriesId];
            // The first episode fixes the place of the series in the list and its category;
            // seriesList() looks the category up through that same episode.
            if (episodes.empty()) {
                answers->seriesOrder.push_back(seriesId);
                answers->categoryOf[i] = series.indexOf(group);
            }
            episodes.push_back(quint32(i));
            break;
        }
        }
    }
    return answers;
}

// Callers pass fresh to demand a new reading; otherwise a playlist already held for the provider
// is enough.
QCoro::Task<PlaylistLoad> PlaylistCatalogue::load(PlaylistSource source, bool fresh)
{
    // One reading at a time: a second caller waits for the first and shares its outcome.
    while (loading_)
        co_await qCoro(this, &PlaylistCatalogue::loadFinished);
    // Checked after the wait, so a caller that waited for the same provider takes the finished
    // outcome. When that reading left no answers, this caller reads for itself.
    if (!fresh && providerId_ == source.providerId && answers_)
        co_return lastLoad_;
    // Set before the first suspension of the reading, so a call arriving meanwhile finds it and
    // waits.
    loading_ = true;
    QCoro::Task<PlaylistLoad> task = loadNow(std::move(source), fresh);
    PlaylistLoad result = co_await std::move(task);
    // Cleared, and the outcome stored, before the signal: a waiter resumed by it tests loading_
    // again and would otherwise go back to waiting.
    loading_ = false;
    lastLoad_ = result;
    emit loadFinished();
    co_return result;
}

// Fetches, parses and checks with local variables, and replaces the held answers only at the end.
// A failed reload therefore leaves the earlier playlist in use.
QCoro::Task<PlaylistLoad> PlaylistCatalogue::loadNow(PlaylistSource source, bool fresh)
{
    if (!CacheManager::instance().isLoaded())  // its stamp is among the kept answers
        co_await CacheManager::instance().loaded();
    PlaylistLoad result;
    QByteArray bytes;
    QUrl base;
    QString stamp;
    bool kept = false;  // read from the playlist kept at its last download
    // clear() raises generation_, and the suspensions below give it the chance to run. Comparing
    // this copy at the end keeps a forgotten playlist from coming back.
    const quint64 generation = generation_;
    if (isLocalSource(source.address)) {
        const QString path = source.address;
        stamp = fileStamp(path);  // before the reading: a file changed meanwhile is read anew next time
        QFuture<Decoded<QByteArray>> read = decodeOnWorker<QByteArray>(path, [](const QString& file) {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                throw std::runtime_error(in.errorString().toStdString());
            // Checked before readAll(), so an oversized file is not pulled into memory:
            // 536,870,912 bytes still pass, one more is refused.
            if (in.size() > 512LL * 1024 * 1024)
                throw std::runtime_error("the file is larger than 512 MB");
            return in.readAll();
        });
        Decoded<QByteArray> file = co_await read;
        if (!file.error.empty()) {
            result.failure = PlaylistFailure::FileUnreadable;
            result.detail = QString::fromStdString(file.error);
            debugLine(lcApi(), QStringLiteral("Playlist file unreadable: ") + result.detail);
            co_return result;
        }
        bytes = std::move(file.value);
        base = QUrl::fromLocalFile(path);
    } else {
        base = QUrl(source.address);
        std::optional<QByteArray> stored;
        // Without a demand for a fresh copy the stored download is tried first; when there is
        // none, the network is used after all.
        if (!fresh) {
            QFuture<std::optional<QByteArray>> reading = playlist_store::read(source.providerId);
            stored = co_await reading;
        }
        if (stored) {
            bytes = std::move(*stored);
            kept = true;
        } else {
            HttpRequest request = HttpRequest::get(base, fresh);
            request.keepAfterCheck = true;
            const HttpResponse response = co_await HttpClient::instance().send(std::move(request));
            if (!response.ok()) {
                // A certificate failure is reported apart from the rest. The detail names the HTTP
                // status if an answer came, else the transport error.
                result.failure = response.failure == HttpFailure::Certificate ? PlaylistFailure::Certificate : PlaylistFailure::Unreachable;
                result.detail = response.status ? QStringLiteral("the playlist address answered %1").arg(response.status) : response.error;
                debugLine(lcApi(), QStringLiteral("Playlist download failed: ") + result.detail);
                co_return result;
            }
            bytes = response.body;
            // After a redirect the parser is given the address the body really came from, not the
            // one asked for.
            if (!response.finalUrl.isEmpty())
                base = response.finalUrl;
        }
    }
    // Carries the outcome from the worker back to this coroutine in one value.
    struct Parsed {
        std::shared_ptr<const PlaylistAnswers> answers;
        QString error;
        bool notPlaylist = false;
        QStringList problems;
        QString stamp;
    };
    // base and stamp are captured by value, so the worker does not depend on this coroutine's
    // variables.
    QFuture<Decoded<Parsed>> parsing = decodeOnWorker<Parsed>(bytes, [base, stamp](const QByteArray& text) {
        playlist::Playlist parsed = playlist::parse(text, base);
        Parsed out;
        out.stamp = stamp.isEmpty() ? bodyStamp(text) : stamp;
        // Copied out first, because parsed is moved into build() below and may not be read after
        // that.
        out.error = parsed.error;
        out.notPlaylist = parsed.notPlaylist;
        out.problems = parsed.problems;
        if (parsed.usable())
            out.answers = build(std::move(parsed));
        return out;
    });
    Parsed parsed;
    // An exception becomes an error text with no answers, so the checks below report it as Empty
    // instead of letting it escape from load().
    try {
        parsed = valueOrThrow(co_await parsing);
    } catch (const std::exception& e) {
        parsed.error = QString::fromUtf8(e.what());
    }
    // Five lines at most, so a badly formed playlist does not flood the log.
    for (const QString& problem : parsed.problems.mid(0, 5))
        debugLine(lcApi(), QStringLiteral("Playlist: ") + problem);
    // An error next to usable answers is not fatal: the reading is refused if the text is no
    // playlist or nothing could be built from it.
    if (!parsed.error.isEmpty() && (parsed.notPlaylist || !parsed.answers)) {
        result.failure = parsed.notPlaylist ? PlaylistFailure::NotPlaylist : PlaylistFailure::Empty;
        result.detail = parsed.error;
        debugLine(lcApi(), QStringLiteral("Playlist refused: ") + result.detail);
        co_return result;
    }
    if (!parsed.answers) {
        result.failure = PlaylistFailure::Empty;
        result.detail = QStringLiteral("no entry could be used");
        debugLine(lcApi(), QStringLiteral("Playlist refused: no playable entry"));
        co_return result;
    }
    if (generation != generation_) {  // the catalogue was forgotten meanwhile: so is this reading
        result.failure = PlaylistFailure::Unreachable;
        result.detail = QStringLiteral("forgotten while it was read");
        co_return result;
    }
    // Saved only once accepted, so a refused download does not replace the stored one. Bytes that
    // came from the store need no second save.
    if (!isLocalSource(source.address) && !kept) {
        playlist_store::save(source.providerId, bytes);
        CacheManager::instance().remove(cacheKeyFor(QUrl(source.address)));  // where versions before kept it
    }
    // Read before the answers are moved into answers_ below, which leaves parsed.answers empty.
    result.entries = int(parsed.answers->playlist.size());
    result.guideAddresses = parsed.answers->playlist.guideAddresses;
    providerId_ = source.providerId;
    answers_ = std::move(parsed.answers);
    stamp_ = parsed.stamp;
    adoptStamp(providerId_, stamp_);
    // ensureLoaded() measures kFreshForMs from here.
    loadedAtMs_ = Clock::instance().nowMs();
    debugLine(lcApi(), QStringLiteral("Playlist read: %1 entries").arg(result.entries));
    co_return result;
}

// Returns whether answers for this provider can be given. A bypassed cache is taken as the sign of
// a refresh; a plain call settles for what is held.
QCoro::Task<bool> PlaylistCatalogue::ensureLoaded(QString id)
{
    if (!own::isPlaylistProviderId(id))
        co_return false;
    const bool refreshing = CacheManager::bypass();
    // The mark of a failed reload lasts for the refresh it belongs to; the first plain call clears
    // it.
    if (!refreshing)
        lastReloadFailed_ = false;
    const bool mine = providerId_ == id && answers_;
    // Reads again if a reload was requested, unless this provider's playlist is recent and its
    // last reload did not fail. Loaded at 10,000 ms, a refresh at 65,000 is spared (55,000 is
    // under 60,000), while one at 75,000 reads again.
    const bool reload = refreshing && reloadRequested_ &&
                        !(mine && !lastReloadFailed_ && Clock::instance().nowMs() - loadedAtMs_ < kFreshForMs);
    // The first refreshing call uses the request up, so the other answers of the same refresh do
    // not each download the playlist.
    reloadRequested_ = reloadRequested_ && !refreshing;
    // Those other answers also report failure after a failed reload, rather than passing off the
    // old playlist as refreshed.
    if (mine && !reload)
        co_return !(refreshing && lastReloadFailed_);
    const auto provider = own::find(id);
    if (!provider) {
        debugLine(lcApi(), QStringLiteral("Playlist profile without its stored playlist"));
        co_return false;
    }
    PlaylistSource from{id, provider->playlistAddress};
    QCoro::Task<PlaylistLoad> loading = load(from, reload);
    const PlaylistLoad outcome = co_await std::move(loading);
    if (refreshing)
        lastReloadFailed_ = !outcome.ok();
    // Outside a refresh, a playlist held for this provider is good enough even if this load
    // failed; within one, the failure is reported.
    co_return outcome.ok() || (providerId_ == id && answers_ && !refreshing);
}

// Gives the JSON for one action, or nothing when the playlist cannot be had or the action is
// unknown.
QCoro::Task<std::optional<QByteArray>> PlaylistCatalogue::answer(QString providerId, QString action, QString parameter)
{
    if (!CacheManager::instance().isLoaded())  // the kept lists are still being read at start
        co_await CacheManager::instance().loaded();
    // The cache is asked only while the entries are not in memory. A hit returns at once and
    // leaves the reading to the timer.
    if (!(providerId_ == providerId && answers_)) {
        if (auto kept = keptList(providerId, action)) {
            readBehind(providerId);
            co_return std::move(*kept);
        }
    }
    // providerId is moved from on the next line, but the check before keepList() still needs it.
    const QString wanted = providerId;
    QCoro::Task<bool> ready = ensureLoaded(std::move(providerId));
    if (!co_await std::move(ready) || !answers_)
        co_return std::nullopt;
    // An own reference: clear() or a newer load may replace answers_ while the worker writes, and
    // this keeps the old object alive and unchanged.
    const auto answers = answers_;
    if (action == QLatin1String("get_vod_info")) {
        const auto at = answers->playlist.indexOf(parameter);
        if (!at)
            co_return QByteArray("[]");
        // The category id is computed from the group again, which gives the same id as the
        // category list because both go through categoryId().
        co_return vodInfo(answers->playlist, *at, categoryId("movie", answers->playlist.text(answers->playlist.stored(*at).group)));
    }
    if (action == QLatin1String("get_series_info"))
        co_return seriesInfo(*answers, parameter);
    if (action == QLatin1String("get_short_epg"))
        co_return QByteArray("{\"epg_listings\":[]}");
    // The long lists are written on a worker: half a million entries take a while.
    QFuture<Decoded<QByteArray>> writing = decodeOnWorker<QByteArray>(answers, [action](const std::shared_ptr<const PlaylistAnswers>& from) {
        return from->list(action);
    });
    // A failure on the worker is thrown again here and reaches the caller of answer().
    QByteArray list = valueOrThrow(co_await writing);
    if (list.isNull())
        co_return std::nullopt;
    // keepList() files under the current stamp_, so a list made from answers replaced meanwhile
    // must not get there.
    if (answers_ == answers && providerId_ == wanted)
        keepList(wanted, action, list);
    co_return list;
}

void PlaylistCatalogue::readBehind(const QString& providerId)
{
    // Details and streams need the entries: the playlist is read behind the kept lists, once the
    // screens that asked for them have had them (a reading alongside would slow their start).
    // Whatever needs the entries sooner reads it then.
    readBehindFor_ = providerId;
    // Restarts the wait if it is already running. One provider is remembered, the last one asked
    // for.
    readBehind_.start();
}

void PlaylistCatalogue::readBehindNow()
{
    // Not for a profile left meanwhile.
    const auto user = LocaleApi::getUser();
    // Also skipped while another reading runs or when the entries are already held; a later need
    // for them goes through ensureLoaded() itself.
    if (loading_ || streamsKnown(readBehindFor_) || !user || QString::fromStdString(user->serverId.value_or(std::string())) != readBehindFor_)
        return;
    // The lambda takes its values as parameters, not captures: parameters are copied into the
    // coroutine's frame, while captures would vanish with the temporary lambda at the first
    // suspension. The id copy also stays put if readBehindFor_ changes.
    runDetached([](PlaylistCatalogue* self, QString id) -> QCoro::Task<void> { co_await self->ensureLoaded(id); }(this, readBehindFor_));
}

// Returns a kept list if it may still stand for the playlist. A refresh, an unknown provider or a
// missing stamp gives nothing, and answer() then loads the playlist.
std::optional<QByteArray> PlaylistCatalogue::keptList(const QString& providerId, const QString& action) const
{
    if (CacheManager::bypass() || !isListAction(action))
        return std::nullopt;
    const auto& cache = CacheManager::instance();
    const auto stamp = cache.read(stampKey(providerId));
    if (!stamp)
        return std::nullopt;
    const auto provider = own::find(providerId);
    if (!provider)
        return std::nullopt;
    if (isLocalSource(provider->playlistAddress)) {
        // Size and time are compared without opening the file; if either changed, the lists are
        // treated as outdated.
        if (fileStamp(provider->playlistAddress).toUtf8() != *stamp)
            return std::nullopt;
    } else if (!playlist_store::has(providerId)) {
        return std::nullopt;  // its download is gone: the lists could not be played from
    }
    return cache.read(keptKey(providerId, action));
}

void PlaylistCatalogue::keepList(const QString& providerId, const QString& action, const QByteArray& list) const
{
    auto& cache = CacheManager::instance();
    // The cached stamp has to equal the one of the held playlist, or the list would later be
    // served for a playlist it was not made from.
    if (!isListAction(action) || stamp_.isEmpty() || cache.read(stampKey(providerId)) != stamp_.toUtf8())
        return;
    cache.write(keptKey(providerId, action), list);
}

void PlaylistCatalogue::adoptStamp(const QString& providerId, const QString& stamp) const
{
    auto& cache = CacheManager::instance();
    // An unchanged playlist keeps its lists, so reading it again does not cost writing them again.
    if (cache.read(stampKey(providerId)) == stamp.toUtf8())
        return;
    // The old lists go before the new stamp is written; the other way round, they would for a
    // moment pass as made from the new playlist.
    forgetKeptLists(providerId);
    cache.write(stampKey(providerId), stamp.toUtf8());
}

bool PlaylistCatalogue::streamsKnown(const QString& providerId) const
{
    // Providers that are not playlists count as known, since there is no playlist to wait for.
    return !own::isPlaylistProviderId(providerId) || (providerId_ == providerId && answers_);
}

QCoro::Task<void> PlaylistCatalogue::streamsReady(QString providerId)
{
    if (streamsKnown(providerId))
        co_return;
    // The outcome is dropped: returning means the attempt is over, not that it succeeded, so
    // entry() may still find nothing.
    QCoro::Task<bool> loading = ensureLoaded(std::move(providerId));
    co_await std::move(loading);
}

// Removes what is kept for the provider: lists, stamp and stored download. The copy in memory is
// dropped only if it belongs to this provider.
void PlaylistCatalogue::forgetCached(const QString& providerId, const QString& address)
{
    auto& cache = CacheManager::instance();
    forgetKeptLists(providerId);
    cache.remove(stampKey(providerId));
    playlist_store::remove(providerId);
    if (!address.isEmpty() && !isLocalSource(address))
        cache.remove(cacheKeyFor(QUrl(address)));  // where versions before kept it
    if (providerId_ == providerId)
        clear();
}

// Looks in the held playlist and does not start a reading; callers that need the entry await
// streamsReady() first.
std::optional<playlist::Entry> PlaylistCatalogue::entry(const QString& id) const
{
    if (!answers_)
        return std::nullopt;
    const auto at = answers_->playlist.indexOf(id);
    if (!at)
        return std::nullopt;
    return answers_->playlist.entry(*at);
}

// The address has to match the playlist's own text exactly. No result means either that nothing is
// held or that the address has no headers of its own.
std::optional<HttpHeaders> PlaylistCatalogue::headersFor(const QString& address) const
{
    if (!answers_)
        return std::nullopt;
    const auto found = answers_->headersByAddress.constFind(address);
    if (found == answers_->headersByAddress.constEnd())
        return std::nullopt;
    return *found;
}

void PlaylistCatalogue::clear()
{
    // Drops the catalogue's reference only, so an answer being written finishes on its own copy.
    // Raising generation_ makes a running loadNow() discard its result, and loading_ is left alone
    // because load() resets it and wakes the waiters.
    providerId_.clear();
    answers_.reset();
    stamp_.clear();
    ++generation_;
    reloadRequested_ = false;
    lastReloadFailed_ = false;
    loadedAtMs_ = 0;
    lastLoad_ = {};
}

}  // namespace quorvel
