#include "Catalogue.h"

#include <QDateTime>

#include <random>

namespace demo {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

namespace {

const char* kLiveCategories[] = {"News", "Sports", "Movies 24/7", "Kids", "Music", "Documentary", "Noticias en Español", "Adults Only"};
const char* kVodCategories[] = {"Action", "Comedy", "Drama", "Family", "Science Fiction", "Français", "Русское кино", "XXX Adult"};
const char* kSeriesCategories[] = {"Crime", "Comedy Series", "Sci-Fi Series", "Animation", "Türk Dizileri", "Adult Series"};
const char* kWords[] = {"Silent", "River", "Night", "Golden", "Empire", "Storm", "Shadow", "Ocean", "Summer", "Iron",
                        "Crystal", "Hidden", "Last", "Wild", "Broken", "Secret", "Frozen", "Burning", "Lost", "Electric",
                        "Été", "Ночь", "Öykü", "Amor", "Lune"};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// The adult category is the last of each list.
constexpr int kLiveCategoryCount = 8;
constexpr int kVodCategoryCount = 8;
constexpr int kSeriesCategoryCount = 6;

QByteArray categories(const char* const* names, int count, int firstId)
{
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ",";
        // Loose typing: ids as numbers on even rows, as text on odd ones; parent_id always 0.
        const std::string id = std::to_string(firstId + i);
        out += "{\"category_id\":" + (i % 2 ? quoted(id) : id) + ",\"category_name\":" + quoted(names[i]) + ",\"parent_id\":0}";
    }
    return QByteArray::fromStdString(out + "]");
}

std::string title(std::mt19937& rng, int id)
{
    std::uniform_int_distribution<int> word(0, kWordCount - 1);
    return std::string(kWords[word(rng)]) + " " + kWords[word(rng)] + " " + std::to_string(id);
}

}  // namespace

Catalogue::Catalogue(const CatalogueSize& size) : size_(size)
{
    liveCategories_ = categories(kLiveCategories, kLiveCategoryCount, 1);
    vodCategories_ = categories(kVodCategories, kVodCategoryCount, 101);
    seriesCategories_ = categories(kSeriesCategories, kSeriesCategoryCount, 201);

    std::mt19937 rng(size.seed);
    const int64_t baseAdded = 1700000000;

    std::string live = "[";
    live.reserve(size_t(size.live) * 330);
    for (int i = 1; i <= size.live; ++i) {
        const int category = 1 + (i - 1) % kLiveCategoryCount;
        const bool adult = category == kLiveCategoryCount;
        if (i > 1)
            live += ",";
        const std::string id = std::to_string(i);
        live += "{\"num\":" + id + ",\"name\":" + quoted((adult ? "XXX " : "") + std::string("Channel ") + title(rng, i)) +
                ",\"stream_type\":\"live\",\"stream_id\":" + (i % 3 ? id : quoted(id)) +
                ",\"stream_icon\":" + quoted(i % 7 ? "/media/logo.png" : "") +
                ",\"epg_channel_id\":" + (i % 5 ? quoted("ch" + id + ".demo") : "null") +
                ",\"added\":" + quoted(std::to_string(baseAdded + i * 3600)) + ",\"is_adult\":" + (adult ? "\"1\"" : (i % 2 ? "0" : "\"0\"")) +
                ",\"category_id\":" + quoted(std::to_string(category)) + ",\"custom_sid\":\"\",\"tv_archive\":" + (i % 4 ? "0" : "1") +
                ",\"direct_source\":\"\",\"tv_archive_duration\":" + (i % 4 ? "0" : "\"3\"") +
                ",\"category_ids\":[" + std::to_string(category) + "],\"thumbnail\":\"\"}";
    }
    liveStreams_ = QByteArray::fromStdString(live + "]");

    std::uniform_int_distribution<int> ratingTenths(10, 99);
    std::string vod = "[";
    vod.reserve(size_t(size.movies) * 360);
    for (int i = 1; i <= size.movies; ++i) {
        const int category = 101 + (i - 1) % kVodCategoryCount;
        const bool adult = category == 100 + kVodCategoryCount;
        const int tenths = ratingTenths(rng);
        std::string rating;
        switch (i % 5) {
        case 0: rating = "\"\""; break;
        case 1: rating = quoted(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)); break;
        case 2: rating = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); break;
        case 3: rating = std::to_string(tenths / 10); break;
        default: rating = "null";
        }
        const std::string id = std::to_string(1000 + i);
        if (i > 1)
            vod += ",";
        vod += "{\"num\":" + std::to_string(i) + ",\"name\":" + quoted((adult ? "XXX " : "") + title(rng, i)) +
               ",\"stream_type\":\"movie\",\"stream_id\":" + (i % 2 ? id : quoted(id)) +
               ",\"stream_icon\":\"/media/poster.jpg\",\"rating\":" + rating +
               ",\"rating_5based\":" + std::to_string(tenths / 20) + ",\"added\":" + quoted(std::to_string(baseAdded + i * 600)) +
               ",\"is_adult\":" + (adult ? "1" : "0") + ",\"category_id\":" + quoted(std::to_string(category)) +
               ",\"container_extension\":" + quoted(movieContainer(1000 + i).toStdString()) +
               ",\"custom_sid\":null,\"direct_source\":\"\",\"tmdb\":" + quoted(std::to_string(50000 + i)) +
               ",\"trailer\":\"\",\"category_ids\":[" + std::to_string(category) + "]}";
    }
    vodStreams_ = QByteArray::fromStdString(vod + "]");

    std::string ser = "[";
    for (int i = 1; i <= size.series; ++i) {
        const int category = 201 + (i - 1) % kSeriesCategoryCount;
        const std::string id = std::to_string(5000 + i);
        if (i > 1)
            ser += ",";
        ser += "{\"num\":" + std::to_string(i) + ",\"name\":" + quoted(title(rng, i)) + ",\"series_id\":" + (i % 2 ? id : quoted(id)) +
               ",\"cover\":\"/media/poster.jpg\",\"plot\":" + quoted("A story about " + title(rng, i) + ".") +
               ",\"cast\":\"\",\"director\":null,\"genre\":\"Drama\",\"releaseDate\":\"2021-05-01\",\"last_modified\":" +
               quoted(std::to_string(baseAdded + i * 900)) + ",\"rating\":" + (i % 3 ? "\"7.5\"" : "\"\"") +
               ",\"rating_5based\":3.8,\"backdrop_path\":[\"/media/poster.jpg\"],\"youtube_trailer\":\"\",\"episode_run_time\":\"45\",\"category_id\":" +
               quoted(std::to_string(category)) + ",\"category_ids\":[" + std::to_string(category) + "]}";
    }
    series_ = QByteArray::fromStdString(ser + "]");
}

QString Catalogue::movieContainer(int id) const
{
    // Every fifth movie is the Matroska file with two audio tracks and subtitles.
    return id % 5 == 0 ? QStringLiteral("mkv") : QStringLiteral("mp4");
}

QByteArray Catalogue::vodInfo(const QString& vodId) const
{
    bool ok = false;
    const int id = vodId.toInt(&ok);
    if (!ok || id <= 1000 || id > 1000 + size_.movies)
        return "[]";
    const std::string sid = std::to_string(id);
    const bool longMovie = id % 2 == 0;
    const std::string duration = longMovie ? "70" : "20";
    std::string out = "{\"info\":{\"movie_image\":\"/media/poster.jpg\",\"tmdb_id\":" + std::to_string(50000 + id - 1000) +
                      ",\"backdrop\":\"\",\"youtube_trailer\":\"\",\"genre\":\"Drama / Action\",\"plot\":" +
                      quoted("Movie " + sid + " is a demo film made of test patterns.") +
                      ",\"cast\":\"A. Actor, B. Actor\",\"rating\":\"7.1\",\"director\":\"D. Rector\",\"releasedate\":\"2020-01-01\"," +
                      "\"backdrop_path\":[\"/media/poster.jpg\"],\"duration_secs\":" + duration + ",\"duration\":\"00:01:" +
                      (longMovie ? "10" : "20") + "\",\"video\":{\"index\":0,\"codec_name\":\"h264\",\"width\":320,\"height\":180," +
                      "\"tags\":{\"language\":\"und\"}},\"audio\":{\"codec_name\":\"aac\"},\"bitrate\":300},\"movie_data\":{\"stream_id\":" +
                      sid + ",\"name\":" + quoted("Movie " + sid) + ",\"added\":\"1700000000\",\"category_id\":\"101\"," +
                      "\"container_extension\":" + quoted(movieContainer(id).toStdString()) + ",\"custom_sid\":\"\",\"direct_source\":\"\"}}";
    return QByteArray::fromStdString(out);
}

QByteArray Catalogue::seriesInfo(const QString& seriesId) const
{
    bool ok = false;
    const int id = seriesId.toInt(&ok);
    if (!ok || id <= 5000 || id > 5000 + size_.series)
        return "{\"seasons\":[],\"info\":[],\"episodes\":[]}";
    const int seasons = 2 + id % 2;
    std::string seasonList = "[";
    std::string episodes = "{";
    for (int s = 1; s <= seasons; ++s) {
        const int count = 3 + s % 2;
        if (s > 1) {
            seasonList += ",";
            episodes += ",";
        }
        seasonList += "{\"air_date\":\"2021-0" + std::to_string(s) + "-01\",\"episode_count\":" + std::to_string(count) +
                      ",\"id\":" + std::to_string(id * 10 + s) + ",\"name\":\"Season " + std::to_string(s) +
                      "\",\"overview\":\"\",\"season_number\":" + std::to_string(s) + ",\"cover\":\"/media/poster.jpg\",\"cover_big\":null}";
        episodes += "\"" + std::to_string(s) + "\":[";
        for (int e = 1; e <= count; ++e) {
            const int episodeId = id * 100 + s * 10 + e;
            if (e > 1)
                episodes += ",";
            episodes += "{\"id\":" + quoted(std::to_string(episodeId)) + ",\"episode_num\":" + std::to_string(e) +
                        ",\"title\":" + quoted("Episode " + std::to_string(e)) + ",\"container_extension\":" +
                        quoted(e % 3 == 0 ? "mkv" : "mp4") + ",\"info\":{\"movie_image\":\"/media/poster.jpg\",\"plot\":" +
                        (e % 2 ? quoted("Episode " + std::to_string(e) + " of season " + std::to_string(s) + ".") : "null") +
                        ",\"releasedate\":\"2021-01-01\",\"rating\":0,\"name\":" + quoted("S" + std::to_string(s) + "E" + std::to_string(e)) +
                        ",\"duration_secs\":" + (e % 2 ? "70" : "20") + ",\"duration\":\"00:01:10\",\"bitrate\":300}" +
                        ",\"custom_sid\":\"\",\"added\":\"1700000000\",\"season\":" + std::to_string(s) + ",\"direct_source\":\"\"}";
        }
        episodes += "]";
    }
    std::string out = "{\"seasons\":" + seasonList + "],\"info\":{\"name\":" + quoted("Series " + std::to_string(id)) +
                      ",\"cover\":\"/media/poster.jpg\",\"plot\":\"A demo series.\",\"cast\":\"\",\"director\":\"\",\"genre\":\"Drama\"," +
                      "\"releaseDate\":\"2021-01-01\",\"last_modified\":\"1700000000\",\"rating\":\"7\",\"rating_5based\":3.5," +
                      "\"backdrop_path\":[\"/media/poster.jpg\"],\"youtube_trailer\":null,\"episode_run_time\":\"45\",\"category_id\":\"201\"}," +
                      "\"episodes\":" + episodes + "}}";
    // "season" is the key real panels use for the season list.
    out.replace(out.find("{\"seasons\":"), 11, "{\"season\":");
    return QByteArray::fromStdString(out);
}

QByteArray Catalogue::shortEpg(const QString& streamId, int64_t nowSeconds) const
{
    bool ok = false;
    const int id = streamId.toInt(&ok);
    if (!ok || id < 1 || id > size_.live || id % 5 == 0)
        return "{\"epg_listings\":[]}";
    const int64_t slot = 1800;
    const int64_t first = nowSeconds - nowSeconds % slot - slot;
    std::string out = "{\"epg_listings\":[";
    for (int i = 0; i < 4; ++i) {
        const int64_t start = first + i * slot;
        const QByteArray titleB64 = QString(QStringLiteral("Programme %1 · %2")).arg(i + 1).arg(id).toUtf8().toBase64();
        const QByteArray descB64 = QStringLiteral("Demo programme on channel %1.").arg(id).toUtf8().toBase64();
        if (i)
            out += ",";
        out += "{\"id\":" + quoted(std::to_string(id * 100 + i)) + ",\"epg_id\":" + quoted(std::to_string(id)) +
               ",\"title\":" + quoted(titleB64.toStdString()) + ",\"lang\":\"en\",\"start\":" +
               quoted(QDateTime::fromSecsSinceEpoch(start).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()) +
               ",\"end\":" + quoted(QDateTime::fromSecsSinceEpoch(start + slot).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()) +
               ",\"description\":" + quoted(descB64.toStdString()) + ",\"channel_id\":" + quoted("ch" + std::to_string(id) + ".demo") +
               ",\"start_timestamp\":" + quoted(std::to_string(start)) + ",\"stop_timestamp\":" + quoted(std::to_string(start + slot)) + "}";
    }
    return QByteArray::fromStdString(out + "]}");
}

}  // namespace demo
