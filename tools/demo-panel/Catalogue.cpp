/*
 * Produces the JSON answers of a demo panel as ready byte arrays. The constructor builds the
 * category and stream lists once from a seeded generator, and reshuffleCategories later replaces
 * only the category lists. The detail and guide answers are computed on each call from the
 * requested ID and the catalogue sizes, without looking into the lists. Both sides therefore have
 * to keep the same ID ranges and remainder rules: live channels count from 1, movies from 1001 and
 * series from 5001. Field types and missing values vary by row on a fixed pattern.
 */
#include "Catalogue.h"

#include <QDateTime>

#include <random>

namespace demo {

// Returns the text as a JSON string, quotes included. UTF-8 passes through byte by byte. The loop
// variable is unsigned because with a signed char the bytes from 0x80 up would be negative, fall
// below 0x20 and be escaped as control characters.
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
// Follows the array by itself, but adding a word changes which titles a given seed produces.
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);
const char* kRussianTitle = "Ночной экспресс";
const char* kRussianPlot = "Поезд идёт сквозь ночь, и у каждого пассажира своя тайна.";
const char* kArabicSeries = "ليالي المدينة";

// The adult category is the last of each list.
constexpr int kLiveCategoryCount = 8;
// These counts are written by hand and have to match their arrays: groupName reads names[named -
// 1] as the last entry.
constexpr int kVodCategoryCount = 8;
constexpr int kSeriesCategoryCount = 6;

// Reshuffled, the list comes in reverse order and its first group is renamed, as providers'
// nightly updates do; the ids stay.
// `total` groups of which the first `named` have names (the last of those, the adult one, stays
// last); those in between are "Group N".
std::string groupName(const char* const* names, int named, int total, int i)
{
    // Tested first, so the last group gets the last name whatever the total. With 8 names and 12
    // groups, indexes 0 to 6 use their own names, 7 to 10 become "Group 8" to "Group 11", and 11
    // takes the eighth name. The total must not be below the number of names, which the
    // constructor ensures.
    if (i == total - 1)
        return names[named - 1];
    if (i < named - 1)
        return names[i];
    return "Group " + std::to_string(i + 1);
}

// Builds one category list with IDs running from firstId to firstId + count - 1.
QByteArray categories(const char* const* names, int named, int count, int firstId, bool reshuffled = false)
{
    std::string out = "[";
    for (int n = 0; n < count; ++n) {
        // n is the place in the output and i the identity of the group. ID, name and ID type all
        // hang on i, so reversing the order leaves each of them with its group. With 8 groups, the
        // reshuffled list starts at i = 7 and ends with i = 0, the renamed one.
        const int i = reshuffled ? count - 1 - n : n;
        if (n)
            out += ",";
        // Loose typing: ids as numbers on even rows, as text on odd ones; parent_id always 0.
        const std::string id = std::to_string(firstId + i);
        const std::string name = groupName(names, named, count, i) + (reshuffled && i == 0 ? " HD" : "");
        out += "{\"category_id\":" + (i % 2 ? quoted(id) : id) + ",\"category_name\":" + quoted(name.c_str()) + ",\"parent_id\":0}";
    }
    return QByteArray::fromStdString(out + "]");
}

// Each call advances the shared generator, so one call more or less changes all the random values
// after it. The ID at the end keeps titles apart when the same two words come up again.
std::string title(std::mt19937& rng, int id)
{
    std::uniform_int_distribution<int> word(0, kWordCount - 1);
    return std::string(kWords[word(rng)]) + " " + kWords[word(rng)] + " " + std::to_string(id);
}

// Channel names in four scripts: most Latin, some Cyrillic, Arabic and Greek.
std::string liveName(std::mt19937& rng, int id)
{
    const std::string words = title(rng, id);  // drawn for every channel, so the others stay the same
    // Three of every eleven IDs get another script: 3, 6 and 9, then 14, 17 and 20, and so on.
    switch (id % 11) {
    case 3: return "Канал Новости " + std::to_string(id);
    case 6: return "قناة الأخبار " + std::to_string(id);
    case 9: return "Κανάλι Ειδήσεις " + std::to_string(id);
    default: return "Channel " + words;
    }
}

}  // namespace

// Uses the group counts and first IDs of the constructor, so the category IDs in the stream lists
// still match. A second call yields the same lists again; it does not switch back.
void Catalogue::reshuffleCategories()
{
    liveCategories_ = categories(kLiveCategories, kLiveCategoryCount, liveGroups_, 1, true);
    vodCategories_ = categories(kVodCategories, kVodCategoryCount, vodGroups_, 101, true);
    seriesCategories_ = categories(kSeriesCategories, kSeriesCategoryCount, seriesGroups_, 201, true);
}

// The group counts never fall below the number of names: with size.groups at 0 they are 8, 8 and
// 6, with 20 they are all 20.
Catalogue::Catalogue(const CatalogueSize& size)
    : size_(size),
      liveGroups_(std::max(kLiveCategoryCount, size.groups)),
      vodGroups_(std::max(kVodCategoryCount, size.groups)),
      seriesGroups_(std::max(kSeriesCategoryCount, size.groups))
{
    liveCategories_ = categories(kLiveCategories, kLiveCategoryCount, liveGroups_, 1);
    vodCategories_ = categories(kVodCategories, kVodCategoryCount, vodGroups_, 101);
    seriesCategories_ = categories(kSeriesCategories, kSeriesCategoryCount, seriesGroups_, 201);

    // One generator serves live channels, movies and series in that order. The same seed and sizes
    // give the same catalogue with the same standard library, but a changed number of live
    // channels also changes the movie and series titles.
    std::mt19937 rng(size.seed);
    const int64_t baseAdded = 1700000000;

    std::string live = "[";
    // The factor is only an estimate of the bytes per row, to spare repeated growth; longer rows
    // still fit.
    live.reserve(size_t(size.live) * 330);
    for (int i = 1; i <= size.live; ++i) {
        // Deals the channels out in turn: with 8 groups, channel 1 goes to category 1, channel 8
        // to category 8 and channel 9 to category 1 again. The last category is the adult one.
        const int category = 1 + (i - 1) % liveGroups_;
        const bool adult = category == liveGroups_;
        if (i > 1)
            live += ",";
        const std::string id = std::to_string(i);
        // Remainders of i choose the variants. Channels 3, 6 and 9 send stream_id as text; channel
        // 2 has a missing logo and every seventh an empty one; every fourth has an archive, with
        // the flag as a number and the duration as text. Every fifth has a null guide ID, and
        // shortEpg uses the same remainder to answer those with an empty guide.
        live += "{\"num\":" + id + ",\"name\":" + quoted((adult ? "XXX " : "") + liveName(rng, i)) +
                ",\"stream_type\":\"live\",\"stream_id\":" + (i % 3 ? id : quoted(id)) +
                ",\"stream_icon\":" + quoted(i == 2 ? "/media/missing-logo.png" : i % 7 ? "/media/logo.png" : "") +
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
        // vodInfo repeats this formula for category_id, so change both together.
        const int category = 101 + (i - 1) % vodGroups_;
        const bool adult = category == 100 + vodGroups_;
        // Drawn for every movie, even where the rating below is empty or null, so that the choice
        // of variant does not shift later titles.
        const int tenths = ratingTenths(rng);
        std::string rating;
        // The same value takes five forms. With tenths at 73: "7.3" as text, 7.3 as a number, 7 as
        // a whole number, null, or an empty text.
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
        // The title is drawn even for the third movie and then replaced, which keeps the generator
        // in step for the rest.
        std::string name = (adult ? "XXX " : "") + title(rng, i);
        if (i == 3)
            name = kRussianTitle;
        // The first movie has no poster, the second a poster address that answers 404.
        const std::string icon = i == 1 ? "" : i == 2 ? "/media/missing-poster.jpg" : "/media/poster.jpg";
        // The integer division by 20 halves the ten-point rating and drops the fraction: 73 gives
        // 3, and the range is 0 to 4.
        vod += "{\"num\":" + std::to_string(i) + ",\"name\":" + quoted(name) +
               ",\"stream_type\":\"movie\",\"stream_id\":" + (i % 2 ? id : quoted(id)) +
               ",\"stream_icon\":" + quoted(icon) + ",\"rating\":" + rating +
               ",\"rating_5based\":" + std::to_string(tenths / 20) + ",\"added\":" + quoted(std::to_string(baseAdded + i * 600)) +
               ",\"is_adult\":" + (adult ? "1" : "0") + ",\"category_id\":" + quoted(std::to_string(category)) +
               ",\"container_extension\":" + quoted(movieContainer(1000 + i).toStdString()) +
               ",\"custom_sid\":null,\"direct_source\":\"\",\"tmdb\":" + quoted(std::to_string(50000 + i)) +
               ",\"trailer\":\"\",\"category_ids\":[" + std::to_string(category) + "]}";
    }
    vodStreams_ = QByteArray::fromStdString(vod + "]");

    std::string ser = "[";
    for (int i = 1; i <= size.series; ++i) {
        const int category = 201 + (i - 1) % seriesGroups_;
        const std::string id = std::to_string(5000 + i);
        if (i > 1)
            ser += ",";
        std::string name = title(rng, i);
        if (i == 4)
            name = kArabicSeries;
        // The plot draws a second title, so it names other words than the series itself and each
        // row takes two titles from the generator.
        ser += "{\"num\":" + std::to_string(i) + ",\"name\":" + quoted(name) + ",\"series_id\":" + (i % 2 ? id : quoted(id)) +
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

// The order of the tests matters: a multiple of five is 20 seconds long before isFeature is asked.
// For the rest, a feature lasts 600 seconds, another even ID 70 and another odd ID 20.
int Catalogue::movieSeconds(int id) const
{
    if (id % 5 == 0)
        return 20;
    if (isFeature(id))
        return 600;
    return id % 2 == 0 ? 70 : 20;
}

namespace {

// The divisions run from left to right, so 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5
// seconds: "01:02:05".
std::string clock(int seconds)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

}  // namespace

// Accepts the IDs 1001 to 1000 + size_.movies. Text that is no number, or an ID outside that
// range, gets an empty list where a known movie gets an object.
QByteArray Catalogue::vodInfo(const QString& vodId) const
{
    bool ok = false;
    const int id = vodId.toInt(&ok);
    if (!ok || id <= 1000 || id > 1000 + size_.movies)
        return "[]";
    const int i = id - 1000;
    const std::string sid = std::to_string(id);
    const int seconds = movieSeconds(id);
    const bool mkv = id % 5 == 0;

    // The details vary the way real panels' do: the first three movies are the odd ones of the
    // list (no poster, a broken poster, a Russian title), the sixth sends numbers as numbers and
    // leaves most facts out, films of ten minutes have two backdrops and a trailer.
    std::string image = i == 1 ? "" : i == 2 ? "/media/missing-poster.jpg" : "/media/poster.jpg";
    // An empty text here means that the backdrop_path key is left out altogether, unlike the sixth
    // movie, which sends the key with an empty list.
    std::string backdrops = i <= 2 ? "" : isFeature(id) || i == 3 ? "[\"/media/backdrop.jpg\",\"/media/backdrop2.jpg\"]" : "[\"/media/backdrop.jpg\"]";
    // The list's random titles are not stored, so the name here is made from the ID; only the
    // third movie carries the same title in both answers.
    std::string name = i == 3 ? kRussianTitle : "Movie " + sid;
    std::string plot = i == 3 ? kRussianPlot : "Movie " + sid + " is a demo film made of test patterns.";
    std::string info;
    // In this short form duration_secs is text and video an empty list; in the long form they are
    // a number and an object.
    if (i == 6) {
        info = "{\"plot\":" + quoted(plot) + ",\"rating\":6.4,\"duration_secs\":\"" + std::to_string(seconds) +
               "\",\"backdrop_path\":[],\"genre\":null,\"video\":[]}";
    } else {
        // The shape of audio follows the container: a list of two tracks for mkv, a single object
        // for mp4. Only mkv has the subtitles key.
        info = "{\"movie_image\":" + quoted(image) + ",\"tmdb_id\":" + std::to_string(50000 + i) +
               ",\"backdrop\":\"\",\"youtube_trailer\":" + quoted(isFeature(id) ? "demo-trailer" : "") +
               ",\"genre\":\"Drama / Action\",\"plot\":" + quoted(plot) +
               ",\"cast\":\"A. Actor, B. Actor\",\"rating\":\"7.1\",\"director\":\"D. Rector\",\"releasedate\":\"2020-01-01\"," +
               (backdrops.empty() ? std::string() : "\"backdrop_path\":" + backdrops + ",") + "\"duration_secs\":" +
               std::to_string(seconds) + ",\"duration\":" + quoted(clock(seconds)) +
               ",\"video\":{\"index\":0,\"codec_name\":\"h264\",\"width\":320,\"height\":180,\"tags\":{\"language\":\"und\"}}," +
               "\"audio\":" + (mkv ? "[{\"codec_name\":\"aac\",\"tags\":{\"language\":\"eng\"}},{\"codec_name\":\"aac\",\"tags\":{\"language\":\"fra\"}}]"
                                  : "{\"codec_name\":\"aac\"}") +
               (mkv ? ",\"subtitles\":[{\"codec_name\":\"subrip\",\"tags\":{\"language\":\"eng\"}}]" : "") + ",\"bitrate\":300}";
    }
    std::string out = "{\"info\":" + info + ",\"movie_data\":{\"stream_id\":" + sid + ",\"name\":" + quoted(name) +
                      ",\"added\":\"1700000000\",\"category_id\":" + quoted(std::to_string(101 + (i - 1) % vodGroups_)) +
                      ",\"container_extension\":" + quoted(movieContainer(id).toStdString()) + ",\"custom_sid\":\"\",\"direct_source\":\"\"}}";
    return QByteArray::fromStdString(out);
}

// An unknown ID still gets an object with all three keys, each holding an empty list.
QByteArray Catalogue::seriesInfo(const QString& seriesId) const
{
    bool ok = false;
    const int id = seriesId.toInt(&ok);
    if (!ok || id <= 5000 || id > 5000 + size_.series)
        return "{\"seasons\":[],\"info\":[],\"episodes\":[]}";
    const int i = id - 5000;
    // The first series numbers its only season 0 while its episodes sit under "1" (as a real
    // panel did); the second sends its episodes as a list of season lists; the others as an
    // object keyed by season. The third leaves episode names and pictures out.
    const bool zeroSeason = i == 1;
    const bool listForm = i == 2;
    // Apart from the first series, an even ID has two seasons and an odd one three: 5002 gives 2,
    // 5003 gives 3.
    const int seasons = zeroSeason ? 1 : 2 + id % 2;
    std::string seasonList = "[";
    std::string episodes = listForm ? "[" : "{";
    for (int s = 1; s <= seasons; ++s) {
        // Odd seasons have four episodes and even ones three. The count is also announced as
        // episode_count, so the inner loop has to use the same value.
        const int count = 3 + s % 2;
        if (s > 1) {
            seasonList += ",";
            episodes += ",";
        }
        // Only the season list uses this number. The episode key and each episode's own season
        // field use s, which is 1 for the first series.
        const int number = zeroSeason ? 0 : s;
        seasonList += "{\"air_date\":\"2021-0" + std::to_string(s) + "-01\",\"episode_count\":" + std::to_string(count) +
                      ",\"id\":" + std::to_string(id * 10 + s) + ",\"name\":\"Season " + std::to_string(number) +
                      "\",\"overview\":\"\",\"season_number\":" + std::to_string(number) + ",\"cover\":\"/media/poster.jpg\",\"cover_big\":null}";
        episodes += listForm ? "[" : "\"" + std::to_string(s) + "\":[";
        for (int e = 1; e <= count; ++e) {
            // Unique because s and e stay below ten: series 5002, season 1, episode 4 is 500214.
            const int episodeId = id * 100 + s * 10 + e;
            const bool bare = i == 3;
            // Every third episode is the mkv one, by the same test as container_extension below.
            // Otherwise the parity of the ID, which is that of e, decides: episodes 1 to 4 last
            // 20, 70, 20 and 70 seconds.
            const int seconds = e % 3 == 0 ? 20 : (episodeId % 2 == 0 ? 70 : 20);
            if (e > 1)
                episodes += ",";
            // For the third series movie_image is the word null as a text, not a JSON null, and
            // the name key is absent. Even episodes have a real null as their plot.
            episodes += "{\"id\":" + quoted(std::to_string(episodeId)) + ",\"episode_num\":" + std::to_string(e) +
                        ",\"title\":" + quoted("Episode " + std::to_string(e)) + ",\"container_extension\":" +
                        quoted(e % 3 == 0 ? "mkv" : "mp4") + ",\"info\":{\"movie_image\":" + (bare ? "\"null\"" : "\"/media/poster.jpg\"") +
                        ",\"plot\":" + (e % 2 ? quoted("Episode " + std::to_string(e) + " of season " + std::to_string(s) + ".") : "null") +
                        ",\"releasedate\":\"2021-01-01\",\"rating\":0" +
                        (bare ? std::string() : ",\"name\":" + quoted("S" + std::to_string(s) + "E" + std::to_string(e))) +
                        ",\"duration_secs\":" + std::to_string(seconds) + ",\"duration\":" + quoted(clock(seconds)) + ",\"bitrate\":300}" +
                        ",\"custom_sid\":\"\",\"added\":\"1700000000\",\"season\":" + std::to_string(s) + ",\"direct_source\":\"\"}";
        }
        episodes += "]";
    }
    episodes += listForm ? "]" : "}";
    const std::string name = i == 4 ? std::string(kArabicSeries) : "Series " + std::to_string(id);
    std::string out = "{\"seasons\":" + seasonList + "],\"info\":{\"name\":" + quoted(name) +
                      ",\"cover\":\"/media/poster.jpg\",\"plot\":\"A demo series.\",\"cast\":\"C. Ast\",\"director\":\"\",\"genre\":\"Drama\"," +
                      "\"releaseDate\":\"2021-01-01\",\"last_modified\":\"1700000000\",\"rating\":\"7\",\"rating_5based\":3.5," +
                      "\"backdrop_path\":" + (i % 2 ? "[\"/media/backdrop.jpg\",\"/media/backdrop2.jpg\"]" : "[\"/media/backdrop.jpg\"]") +
                      ",\"youtube_trailer\":null,\"episode_run_time\":\"45\",\"category_id\":\"201\"}," +
                      "\"episodes\":" + episodes + "}";
    return QByteArray::fromStdString(out);
}

// Depends only on the channel ID and the given time, so calls within the same slot return the same
// guide.
QByteArray Catalogue::shortEpg(const QString& streamId, int64_t nowSeconds) const
{
    bool ok = false;
    const int id = streamId.toInt(&ok);
    if (!ok || id < 1 || id > size_.live || id % 5 == 0)
        return "{\"epg_listings\":[]}";
    // Half-hour programmes from three hours ago to six hours ahead, times in the panel's zone
    // (UTC) as texts and as Unix seconds. Most titles come as Base64 as real panels send them;
    // a few channels send plain text, one invalid Base64, one has overlapping programmes, one a
    // gap, one nothing but reversed times.
    const int64_t slot = kProgrammeSeconds;
    // Rounds down to the start of the current slot, then goes back six. With half-hour slots,
    // 14:47 becomes 14:30 and the guide starts at 11:30; its 18 slots end at 20:30.
    const int64_t first = nowSeconds - nowSeconds % slot - 6 * slot;
    const bool plain = id % 13 == 4;
    auto text = [](int64_t seconds) {
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    };
    std::string out = "{\"epg_listings\":[";
    bool firstEntry = true;
    for (int i = 0; i < 18; ++i) {
        // Titles and IDs come from i, so on this channel number 8 is missing and the later
        // programmes keep their numbers.
        if (id == 9 && i == 7)
            continue;  // the gap
        int64_t start = first + i * slot;
        int64_t stop = start + slot;
        // Only the start moves, so these programmes last ten minutes longer than a slot.
        if (id == 8 && i % 2 == 1)
            start -= 600;  // overlaps the one before by ten minutes
        // Done before any output, so the texts and the Unix seconds are reversed alike.
        if (id == 13)
            std::swap(start, stop);
        const QString title = QStringLiteral("Programme %1 · %2").arg(i + 1).arg(id);
        const QString description = QStringLiteral("Demo programme on channel %1.").arg(id);
        // Encoded from UTF-8, since the dot in the title is not ASCII.
        std::string titleText = plain ? title.toStdString() : title.toUtf8().toBase64().toStdString();
        std::string descriptionText = plain ? description.toStdString() : description.toUtf8().toBase64().toStdString();
        // Replaces both texts after the encoding step, with characters outside the Base64
        // alphabet.
        if (id == 7) {
            titleText = "UHJvZ3JhbW1l!!*broken";
            descriptionText = "%%%";
        }
        if (!firstEntry)
            out += ",";
        // A flag instead of a test on i, so the commas stay right whichever slot is skipped.
        firstEntry = false;
        out += "{\"id\":" + quoted(std::to_string(id * 100 + i)) + ",\"epg_id\":" + quoted(std::to_string(id)) +
               ",\"title\":" + quoted(titleText) + ",\"lang\":\"en\",\"start\":" + quoted(text(start)) + ",\"end\":" + quoted(text(stop)) +
               ",\"description\":" + quoted(descriptionText) + ",\"channel_id\":" + quoted("ch" + std::to_string(id) + ".demo") +
               ",\"start_timestamp\":" + quoted(std::to_string(start)) + ",\"stop_timestamp\":" + quoted(std::to_string(stop)) + "}";
    }
    return QByteArray::fromStdString(out + "]}");
}

}  // namespace demo
