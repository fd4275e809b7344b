#include "repository/playlist/PlaylistCatalogue.h"

#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "helpers/ParentalLock.h"
#include "helpers/WorkerDecode.h"
#include "repository/api/CacheManager.h"
#include "repository/api/HttpClient.h"
#include "repository/own/OwnProviders.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cstdio>
#include <map>

namespace quorvel {

namespace {

// A fresh download right after another (the sign-in, then the refresh of the first home) is not
// repeated within this time.
constexpr qint64 kFreshForMs = 60'000;

void appendEscaped(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// One JSON object written field by field.
class JsonObject {
public:
    explicit JsonObject(QByteArray& out) : out_(out) { out_ += '{'; }
    ~JsonObject() { out_ += '}'; }
    JsonObject& text(const char* key, const QString& value)
    {
        name(key);
        appendEscaped(out_, value);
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
        name(key);
        return out_;
    }

private:
    void name(const char* key)
    {
        if (!first_)
            out_ += ',';
        first_ = false;
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }
    QByteArray& out_;
    bool first_ = true;
};

QString hashId(const char* kind, const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(QByteArray(kind) + '|' + text.toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
}

QString extensionOf(const QString& address)
{
    const QString path = QUrl(address).path();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return QStringLiteral("mp4");
    const QString extension = path.mid(dot + 1).toLower();
    return extension.size() <= 10 ? extension : QStringLiteral("mp4");
}

QString adultFlag(const playlist::Entry& entry)
{
    return ParentalLock::looksAdult(entry.group) ? QStringLiteral("1") : QStringLiteral("0");
}

QString shownGroup(const QString& group) { return group.isEmpty() ? QStringLiteral("Other") : group; }

// The same group of the same kind has the same category id in every reading of the playlist.
QString categoryId(const char* kind, const QString& group) { return hashId(kind, shownGroup(group)); }

// The categories of one kind, in the order their groups first appear.
class Categories {
public:
    QString idOf(const char* kind, const QString& group)
    {
        const QString shown = shownGroup(group);
        auto found = ids_.constFind(shown);
        if (found != ids_.constEnd())
            return *found;
        const QString id = categoryId(kind, group);
        ids_.insert(shown, id);
        order_.push_back({id, shown});
        return id;
    }
    QByteArray json() const
    {
        QByteArray out = "[";
        for (size_t i = 0; i < order_.size(); ++i) {
            if (i)
                out += ',';
            JsonObject(out).text("category_id", order_[i].first).text("category_name", order_[i].second).number("parent_id", 0);
        }
        out += ']';
        return out;
    }

private:
    QHash<QString, QString> ids_;
    std::vector<std::pair<QString, QString>> order_;
};

QByteArray vodInfo(const playlist::Entry& entry, const QString& categoryId)
{
    QByteArray out;
    {
        JsonObject answer(out);
        JsonObject(answer.raw("info")).text("name", entry.name).text("movie_image", entry.logo).text("plot", QString());
        JsonObject(answer.raw("movie_data"))
        .text("stream_id", entry.id)
        .text("name", entry.name)
        .text("added", QString())
        .text("category_id", categoryId)
        .text("container_extension", extensionOf(entry.address))
        .text("custom_sid", QString())
        .text("direct_source", QString());
    }
    return out;
}

QByteArray seriesInfo(const PlaylistAnswers& answers, const QString& seriesId)
{
    const auto found = answers.seriesEpisodes.constFind(seriesId);
    if (found == answers.seriesEpisodes.constEnd() || found->empty())
        return "{\"seasons\":[],\"info\":[],\"episodes\":[]}";
    std::map<int, std::vector<const playlist::Entry*>> seasons;
    for (const qsizetype index : *found)
        seasons[answers.playlist.entries[size_t(index)].season].push_back(&answers.playlist.entries[size_t(index)]);
    const playlist::Entry& first = answers.playlist.entries[size_t(found->front())];
    QByteArray out;
    {
        JsonObject answer(out);
        QByteArray& list = answer.raw("seasons");
        list += '[';
        bool firstSeason = true;
        for (const auto& [season, episodes] : seasons) {
            if (!firstSeason)
                list += ',';
            firstSeason = false;
            JsonObject(list).number("season_number", season).text("name", QStringLiteral("Season %1").arg(season)).number("episode_count", qint64(episodes.size())).text("cover", first.logo);
        }
        list += ']';
        JsonObject(answer.raw("info")).text("name", first.series).text("cover", first.logo).text("plot", QString());
        QByteArray& byseason = answer.raw("episodes");
        byseason += '{';
        firstSeason = true;
        for (auto& [season, episodes] : seasons) {
            std::stable_sort(episodes.begin(), episodes.end(), [](const auto* a, const auto* b) { return a->episode < b->episode; });
            if (!firstSeason)
                byseason += ',';
            firstSeason = false;
            byseason += '"' + QByteArray::number(season) + "\":[";
            for (size_t i = 0; i < episodes.size(); ++i) {
                if (i)
                    byseason += ',';
                const playlist::Entry& episode = *episodes[i];
                JsonObject item(byseason);
                item.text("id", episode.id).number("episode_num", episode.episode).text("title", episode.name)
                    .text("container_extension", extensionOf(episode.address));
                JsonObject(item.raw("info")).text("movie_image", episode.logo).text("name", episode.name);
                item.number("season", season).text("custom_sid", QString()).text("added", QString()).text("direct_source", QString());
            }
            byseason += ']';
        }
        byseason += '}';
    }
    return out;
}

}  // namespace

PlaylistCatalogue& PlaylistCatalogue::instance()
{
    static PlaylistCatalogue catalogue;
    return catalogue;
}

QString PlaylistCatalogue::normalizedSource(const QString& typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    if (text.startsWith(QLatin1String("file://")))
        text = QUrl(text).toLocalFile();
    if (text.startsWith(QLatin1Char('/')))
        return QFileInfo(text).absoluteFilePath();
    if (!text.contains(QLatin1String("://")))
        text = QStringLiteral("http://") + text;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

std::shared_ptr<const PlaylistAnswers> PlaylistCatalogue::build(playlist::Playlist parsed)
{
    auto answers = std::make_shared<PlaylistAnswers>();
    answers->playlist = std::move(parsed);
    const auto& entries = answers->playlist.entries;
    answers->entryAt.reserve(qsizetype(entries.size()));
    Categories live, movies, series;
    QByteArray liveList = "[", movieList = "[", seriesList = "[";
    std::vector<QString> seriesOrder;  // in the order their first episodes appear
    qint64 movieNumber = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const playlist::Entry& entry = entries[i];
        answers->entryAt.insert(entry.id, qsizetype(i));
        if (!entry.headers.isEmpty())
            answers->headersByAddress.insert(entry.address, entry.headers);
        switch (entry.kind) {
        case playlist::EntryKind::Live: {
            if (liveList.size() > 1)
                liveList += ',';
            const bool archive = !entry.catchup.mode.isEmpty();
            JsonObject(liveList)
                .number("num", entry.number)
                .text("name", entry.name)
                .text("stream_type", QStringLiteral("live"))
                .text("stream_id", entry.id)
                .text("stream_icon", entry.logo)
                .text("epg_channel_id", entry.guideId.isEmpty() ? entry.guideName : entry.guideId)
                .text("added", QString())
                .text("is_adult", adultFlag(entry))
                .text("category_id", live.idOf("live", entry.group))
                .text("custom_sid", QString())
                .number("tv_archive", archive ? 1 : 0)
                .text("direct_source", QString())
                .number("tv_archive_duration", archive ? std::max(entry.catchup.days, 1) : 0);
            break;
        }
        case playlist::EntryKind::Movie: {
            if (movieList.size() > 1)
                movieList += ',';
            JsonObject(movieList)
                .number("num", ++movieNumber)
                .text("name", entry.name)
                .text("stream_type", QStringLiteral("movie"))
                .text("stream_id", entry.id)
                .text("stream_icon", entry.logo)
                .text("rating", QString())
                .text("rating_5based", QString())
                .text("added", QString())
                .text("is_adult", adultFlag(entry))
                .text("category_id", movies.idOf("movie", entry.group))
                .text("container_extension", extensionOf(entry.address))
                .text("custom_sid", QString())
                .text("direct_source", QString());
            break;
        }
        case playlist::EntryKind::Episode: {
            // An episode whose name names no series stands for a series of its own.
            const QString seriesName = entry.series.isEmpty() ? entry.name : entry.series;
            const QString seriesId = QStringLiteral("s") + hashId("series", seriesName + QLatin1Char('|') + entry.group);
            auto& episodes = answers->seriesEpisodes[seriesId];
            if (episodes.empty())
                seriesOrder.push_back(seriesId);
            episodes.push_back(qsizetype(i));
            break;
        }
        }
    }
    qint64 seriesNumber = 0;
    for (const QString& id : seriesOrder) {
        const playlist::Entry& first = entries[size_t(answers->seriesEpisodes.value(id).front())];
        if (seriesList.size() > 1)
            seriesList += ',';
        JsonObject(seriesList)
            .number("num", ++seriesNumber)
            .text("name", first.series.isEmpty() ? first.name : first.series)
            .text("series_id", id)
            .text("cover", first.logo)
            .text("plot", QString())
            .text("rating", QString())
            .text("rating_5based", QString())
            .text("category_id", series.idOf("series", first.group));
    }
    liveList += ']';
    movieList += ']';
    seriesList += ']';
    answers->lists.insert(QStringLiteral("get_live_streams"), liveList);
    answers->lists.insert(QStringLiteral("get_vod_streams"), movieList);
    answers->lists.insert(QStringLiteral("get_series"), seriesList);
    answers->lists.insert(QStringLiteral("get_live_categories"), live.json());
    answers->lists.insert(QStringLiteral("get_vod_categories"), movies.json());
    answers->lists.insert(QStringLiteral("get_series_categories"), series.json());
    return answers;
}

QCoro::Task<PlaylistLoad> PlaylistCatalogue::load(PlaylistSource source, bool fresh)
{
    // One reading at a time: a second caller waits for the first and shares its outcome.
    while (loading_)
        co_await qCoro(this, &PlaylistCatalogue::loadFinished);
    if (!fresh && providerId_ == source.providerId && answers_)
        co_return lastLoad_;
    loading_ = true;
    QCoro::Task<PlaylistLoad> task = loadNow(std::move(source), fresh);
    PlaylistLoad result = co_await std::move(task);
    loading_ = false;
    lastLoad_ = result;
    emit loadFinished();
    co_return result;
}

QCoro::Task<PlaylistLoad> PlaylistCatalogue::loadNow(PlaylistSource source, bool fresh)
{
    PlaylistLoad result;
    QByteArray bytes;
    QUrl base;
    if (isLocalSource(source.address)) {
        const QString path = source.address;
        QFuture<Decoded<QByteArray>> read = decodeOnWorker<QByteArray>(path, [](const QString& file) {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                throw std::runtime_error(in.errorString().toStdString());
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
        HttpRequest request = HttpRequest::get(base, fresh);
        request.keepAfterCheck = true;
        const HttpResponse response = co_await HttpClient::instance().send(std::move(request));
        if (!response.ok()) {
            result.failure = response.failure == HttpFailure::Certificate ? PlaylistFailure::Certificate : PlaylistFailure::Unreachable;
            result.detail = response.status ? QStringLiteral("the playlist address answered %1").arg(response.status) : response.error;
            debugLine(lcApi(), QStringLiteral("Playlist download failed: ") + result.detail);
            co_return result;
        }
        bytes = response.body;
        if (!response.finalUrl.isEmpty())
            base = response.finalUrl;
    }
    struct Parsed {
        std::shared_ptr<const PlaylistAnswers> answers;
        QString error;
        bool notPlaylist = false;
        QStringList problems;
    };
    QFuture<Decoded<Parsed>> parsing = decodeOnWorker<Parsed>(bytes, [base](const QByteArray& text) {
        playlist::Playlist parsed = playlist::parse(text, base);
        Parsed out;
        out.error = parsed.error;
        out.notPlaylist = parsed.notPlaylist;
        out.problems = parsed.problems;
        if (parsed.usable())
            out.answers = build(std::move(parsed));
        return out;
    });
    Parsed parsed;
    try {
        parsed = valueOrThrow(co_await parsing);
    } catch (const std::exception& e) {
        parsed.error = QString::fromUtf8(e.what());
    }
    for (const QString& problem : parsed.problems.mid(0, 5))
        debugLine(lcApi(), QStringLiteral("Playlist: ") + problem);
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
    if (!isLocalSource(source.address))
        HttpClient::keep(QUrl(source.address), bytes);
    result.entries = int(parsed.answers->playlist.entries.size());
    result.guideAddresses = parsed.answers->playlist.guideAddresses;
    providerId_ = source.providerId;
    answers_ = std::move(parsed.answers);
    loadedAtMs_ = Clock::instance().nowMs();
    debugLine(lcApi(), QStringLiteral("Playlist read: %1 entries").arg(result.entries));
    co_return result;
}

QCoro::Task<bool> PlaylistCatalogue::ensureLoaded(QString id)
{
    if (!own::isPlaylistProviderId(id))
        co_return false;
    const bool refreshing = CacheManager::bypass();
    if (!refreshing)
        lastReloadFailed_ = false;
    const bool mine = providerId_ == id && answers_;
    const bool reload = refreshing && reloadRequested_ &&
                        !(mine && !lastReloadFailed_ && Clock::instance().nowMs() - loadedAtMs_ < kFreshForMs);
    reloadRequested_ = reloadRequested_ && !refreshing;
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
    co_return outcome.ok() || (providerId_ == id && answers_ && !refreshing);
}

QCoro::Task<std::optional<QByteArray>> PlaylistCatalogue::answer(QString providerId, QString action, QString parameter)
{
    QCoro::Task<bool> ready = ensureLoaded(std::move(providerId));
    if (!co_await std::move(ready) || !answers_)
        co_return std::nullopt;
    const auto answers = answers_;
    if (action == QLatin1String("get_vod_info")) {
        const auto at = answers->entryAt.constFind(parameter);
        if (at == answers->entryAt.constEnd())
            co_return QByteArray("[]");
        const playlist::Entry& entry = answers->playlist.entries[size_t(*at)];
        co_return vodInfo(entry, categoryId("movie", entry.group));
    }
    if (action == QLatin1String("get_series_info"))
        co_return seriesInfo(*answers, parameter);
    if (action == QLatin1String("get_short_epg"))
        co_return QByteArray("{\"epg_listings\":[]}");
    const auto list = answers->lists.constFind(action);
    if (list == answers->lists.constEnd())
        co_return std::nullopt;
    co_return *list;
}

std::optional<playlist::Entry> PlaylistCatalogue::entry(const QString& id) const
{
    if (!answers_)
        return std::nullopt;
    const auto at = answers_->entryAt.constFind(id);
    if (at == answers_->entryAt.constEnd())
        return std::nullopt;
    return answers_->playlist.entries[size_t(*at)];
}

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
    providerId_.clear();
    answers_.reset();
    reloadRequested_ = false;
    lastReloadFailed_ = false;
    loadedAtMs_ = 0;
    lastLoad_ = {};
}

}  // namespace quorvel
