/*
 * Checks how JSON text becomes typed records and what each kind of record accepts, fills in or
 * refuses. Most cases are rows of a table that go through cli::runParse inside the test process,
 * so a single expected line covers the parser and the compact JSON printer together. What a
 * printed line can't show, such as decoded titles, lookups by season, derived switches and round
 * trips through toJson, is checked on the record classes directly. The last test starts the built
 * quorvel-cli as a child process to cover standard input, exit codes and the two output streams.
 * The tests share no state, so their order doesn't matter.
 */
#include "ParseCommand.h"

#include "repository/models/CatalogueRecords.h"
#include "repository/models/MovieDetail.h"
#include "repository/models/SerieDetails.h"
#include "repository/models/ServerModel.h"
#include "repository/models/UserModel.h"
#include "repository/models/WatchingModel.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <sstream>

using namespace quorvel;

namespace {

// What one run left behind. The streams are kept apart so that a refused input (code 1, text in
// err) can be told from a success with nothing to print (code 0, empty out).
struct Parsed {
    int code;
    std::string out;
    std::string err;
};

// Runs the parse command in this process with string streams in place of the standard ones. The
// arguments begin with the record kind, followed by options; the word "parse" is not among them,
// while the child-process test has to pass it.
Parsed parse(const QStringList& arguments, const std::string& input)
{
    std::ostringstream out, err;
    const int code = cli::runParse(arguments, input, out, err);
    return {code, out.str(), err.str()};
}

// The input is a std::string, not a C string, because some rows are put together at run time, like
// the one with 4000 nested lists.
struct Case {
    const char* kind;
    std::string input;
    std::string expected;  // one compact line per record; empty when the parse must fail
};

// Runs the rows one by one with EXPECT checks, so a failing row doesn't hide the ones after it.
// The extra options are appended after the kind in every row. Since an empty expected text stands
// for failure, an input that succeeds without printing can't be written as a row; the empty array
// is therefore checked outside the table.
void runTable(const std::vector<Case>& cases, const QStringList& extra = {})
{
    for (const auto& c : cases) {
        const Parsed result = parse(QStringList{QString::fromLatin1(c.kind)} + extra, c.input);
        if (c.expected.empty()) {
            // Cut to 80 characters because a refused input can be long: the nested-list row alone
            // has more than 8000.
            EXPECT_EQ(result.code, 1) << c.kind << " " << c.input.substr(0, 80) << " gave " << result.out.substr(0, 80);
            // With a start position of 0, rfind can match just at the very beginning, so this is a
            // prefix test: 0 when the message starts with "error: ", npos otherwise.
            EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
        } else {
            EXPECT_EQ(result.code, 0) << c.kind << " " << c.input << ": " << result.err;
            // Each printed record ends with a newline. A row with two records joins them with its
            // own "\n", and the final one is added here.
            EXPECT_EQ(result.out, c.expected + "\n") << c.kind << " " << c.input;
        }
    }
}

}  // namespace

// Numbers are rewritten in a standard form, not copied as spelled. An integer keeps all its
// digits, even the 23 digits that no 64-bit type could hold, and -0 becomes "0". A number with a
// fraction or exponent prints as a double: 5.0 stays "5.0", 1e2 gives "100.0" and -2.50 gives
// "-2.5". 123456789012345680000.0 and 0.000001 are still written out, while 1e21 and 1.5e-7 use an
// exponent.
TEST(TextRules, NumbersBooleansNullsAndNestedValuesBecomeText)
{
    // An absent key and an explicit null both give the text "null". Inside lists and objects the
    // strings lose their quotes, so [1, "a", null, [2.0]] reads "[1, a, null, [2.0]]".
    runTable({
        {"category", R"({"category_id": 5})", R"({"category_id":"5","category_name":"null","parent_id":"null"})"},
        {"category", R"({"category_id": 5.0, "category_name": true, "parent_id": null})",
         R"({"category_id":"5.0","category_name":"true","parent_id":"null"})"},
        {"category", R"({"category_id": 12345678901234567890123, "category_name": -0, "parent_id": 1e2})",
         R"({"category_id":"12345678901234567890123","category_name":"0","parent_id":"100.0"})"},
        {"category", R"({"category_id": 0.1, "category_name": 1e21, "parent_id": 1.5e-7})",
         R"({"category_id":"0.1","category_name":"1e+21","parent_id":"1.5e-7"})"},
        {"category", R"({"category_id": 123456789012345680000.0, "category_name": 0.000001, "parent_id": -2.50})",
         R"({"category_id":"123456789012345680000.0","category_name":"0.000001","parent_id":"-2.5"})"},
        {"category", R"({"category_id": [1, "a", null, [2.0]], "category_name": {"k": "v", "n": 1}, "parent_id": "\u00e9\n"})",
         R"({"category_id":"[1, a, null, [2.0]]","category_name":"{k: v, n: 1}","parent_id":"é\n"})"},
        // The last of two equal keys wins.
        {"category", R"({"category_id": "a", "category_id": "b"})", R"({"category_id":"b","category_name":"null","parent_id":"null"})"},
    });
}

// A single object and an array of objects are both accepted, but one bad element fails the whole
// input: [{"category_id": 1}, 2] gives code 1 although its first record is sound. The row with
// 4000 nested lists is well-formed JSON, and smaller nested lists are accepted as a category_id,
// so there the depth alone leads to the refusal.
TEST(CatalogueRecords, ListsParseWholeOrFailWhole)
{
    // An empty text is a value of its own: the series S1 keeps "rating" as "", while the fields it
    // doesn't send print as "null".
    runTable({
        // A movie without "rating" has no rating, a live channel without "epg_channel_id" has "null".
        {"movie", R"({"name": "M", "stream_id": 7})",
         R"({"num":null,"name":"M","stream_type":null,"stream_id":"7","stream_icon":null,"rating":null,"rating_5based":null,"added":null,"is_adult":null,"category_id":null,"container_extension":null,"custom_sid":null,"direct_source":null})"},
        {"live", R"({"num": 1, "name": "News", "stream_id": "12", "is_adult": "0"})",
         R"({"num":"1","name":"News","stream_type":"null","stream_id":"12","stream_icon":"null","epg_channel_id":"null","added":"null","is_adult":"0","category_id":"null","custom_sid":"null","tv_archive":"null","direct_source":"null","tv_archive_duration":"null"})"},
        {"serie", R"([{"name": "S1", "series_id": 1, "rating": ""}, {"name": "S2", "series_id": "2", "rating": 8.5}])",
         std::string(R"({"num":"null","name":"S1","series_id":"1","cover":"null","plot":"null","rating":"","rating_5based":"null","category_id":"null"})") + "\n" +
             R"({"num":"null","name":"S2","series_id":"2","cover":"null","plot":"null","rating":"8.5","rating_5based":"null","category_id":"null"})"},
        {"category", R"([{"category_id": 1}, 2])", ""},
        {"category", R"([{"category_id": 1}, {"category_id": tru}])", ""},
        {"category", R"([{"category_id": 1})", ""},
        {"category", R"({"category_id": 1} trailing)", ""},
        {"category", "<!DOCTYPE html><html></html>", ""},
        {"category", "", ""},
        {"category", "\"just text\"", ""},
        {"category", "{\"category_id\": " + std::string(4000, '[') + std::string(4000, ']') + "}", ""},
    });
    // An empty array is a valid empty list: nothing printed, success.
    const Parsed empty = parse({QStringLiteral("category")}, "[]");
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.out, "");
}

// Copies one record out of a list of 1000 and reads it after the list is destroyed, which works
// just as long as the record holds on to the shared buffer its texts lie in.
TEST(CatalogueRecords, ListTextsShareOneBufferAndSurviveTheirList)
{
    std::string json = "[";
    // Builds objects like {"name":"Movie 7","stream_id":7}, with a comma before each but the
    // first. The id is a bare number, so reading back "999" also passes through the number-to-text
    // rule.
    for (int i = 0; i < 1000; ++i)
        json += (i ? "," : "") + std::string(R"({"name":"Movie )") + std::to_string(i) + R"(","stream_id":)" + std::to_string(i) + "}";
    json += "]";
    // Declared outside the inner block so that it outlives the list; the closing brace destroys
    // the list before the last two checks.
    ChannelMovie kept;
    {
        const MovieList list = MovieList::parse(json);
        // ASSERT ends the test on a wrong count, because the lines below index up to 999.
        ASSERT_EQ(list.size(), 1000u);
        EXPECT_EQ(list[999].name(), "Movie 999");
        EXPECT_EQ(list[999].streamId(), "999");
        EXPECT_FALSE(list[0].rating().has_value());
        // The allowance of 64 bytes is for the whole list, not per record, so the stored texts may
        // take hardly more room than the JSON they came from.
        EXPECT_LE(list.arenaBytes(), json.size() + 64);
        kept = list[500];
    }
    // The record keeps its texts alive after the list is gone.
    EXPECT_EQ(kept.name(), "Movie 500");
    // qtext picks a field by its position. The name is field 1, right after num, as in the printed
    // order.
    EXPECT_EQ(kept.qtext(1), QStringLiteral("Movie 500"));
}

// A text is decoded if it is Base64 and the bytes are UTF-8; otherwise it is shown as it came. The
// first title decodes to "News été", where each é is the byte pair C3 A9.
TEST(EpgModel, TitlesDecodeFromBase64OrStayAsTheyCame)
{
    const char* json = R"([{"title": "TmV3cyDDqXTDqQ==", "description": ""}, {"title": "not base64!", "description": "/w=="}, {}])";
    const EpgList list = EpgList::parse(json);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].decodedTitle(), QStringLiteral("News été"));
    // Qt treats a null QString and an empty one as equal, so this accepts either.
    EXPECT_EQ(list[0].decodedDescription(), QString());
    EXPECT_EQ(list[1].decodedTitle(), QStringLiteral("not base64!"));
    // The text decodes to the single byte FF, which can't occur in UTF-8.
    EXPECT_EQ(list[1].decodedDescription(), QStringLiteral("/w=="));  // valid Base64, but not UTF-8
    // The third record has no title, so its text is "null". Those four letters happen to be valid
    // Base64 for the bytes 9E E9 65, but 9E can't start a UTF-8 character, so by the same rule the
    // text stays.
    EXPECT_EQ(list[2].decodedTitle(), QStringLiteral("null"));
}

// The same wrong value can be judged differently by the two kinds: "backdrop_path": "x" fails a
// movie but gives an empty list in a series. A number as youtube_trailer or as an episode title
// fails a series, whereas a movie's numeric rating is turned into text.
TEST(DetailRecords, MovieAndSeriesDetailsFollowTheirRules)
{
    // Each series input accepted in this test carries "episodes", be it an empty list or an empty
    // object; the row without that key fails. A season list given under "season" is printed under
    // "seasons".
    runTable({
        {"movie-detail", R"({"info": {"video": [], "rating": 7}, "movie_data": {"stream_id": 3, "name": "X"}})",
         R"({"info":{"movie_image":null,"tmdb_id":null,"backdrop":null,"youtube_trailer":null,"genre":null,"plot":null,"cast":null,"rating":"7","director":null,"releasedate":null,"backdrop_path":[],"duration_secs":null,"duration":null,"video":null,"bitrate":null},"movie_data":{"stream_id":"3","name":"X","added":null,"category_id":null,"container_extension":null,"custom_sid":null,"direct_source":null}})"},
        {"movie-detail", R"({"info": {"backdrop_path": ["a", 2], "video": {"width": 1920, "tags": {"language": "eng"}}}})",
         R"({"info":{"movie_image":null,"tmdb_id":null,"backdrop":null,"youtube_trailer":null,"genre":null,"plot":null,"cast":null,"rating":null,"director":null,"releasedate":null,"backdrop_path":["a","2"],"duration_secs":null,"duration":null,"video":{"index":null,"codec_name":null,"codec_long_name":null,"profile":null,"codec_type":null,"codec_time_base":null,"codec_tag_string":null,"codec_tag":null,"width":"1920","height":null,"coded_width":null,"coded_height":null,"has_b_frames":null,"sample_aspect_ratio":null,"display_aspect_ratio":null,"pix_fmt":null,"level":null,"color_range":null,"color_space":null,"color_transfer":null,"color_primaries":null,"chroma_location":null,"refs":null,"is_avc":null,"nal_length_size":null,"r_frame_rate":null,"avg_frame_rate":null,"time_base":null,"start_pts":null,"start_time":null,"duration_ts":null,"duration":null,"bit_rate":null,"bits_per_raw_sample":null,"nb_frames":null,"tags":{"language":"eng","handler_name":null}},"bitrate":null},"movie_data":null})"},
        // Some panels send an empty list where an object is missing; a list with content fails.
        {"movie-detail", R"({"info": [], "movie_data": []})", R"({"info":null,"movie_data":null})"},
        {"movie-detail", R"({"info": [1]})", ""},
        {"movie-detail", R"({"info": {"backdrop_path": "x"}})", ""},
        {"serie-details", R"({"season": [{"season_number": 1, "name": "S1"}], "info": {"name": "Show", "backdrop_path": "x", "youtube_trailer": null}, "episodes": {"1": [{"id": "11", "title": "Pilot", "info": {"plot": null, "duration_secs": 1500}}]}})",
         R"({"seasons":[{"air_date":"null","episode_count":"null","id":"null","name":"S1","overview":"null","season_number":"1","cover":"null","cover_big":"null"}],"info":{"name":"Show","cover":"null","plot":"null","cast":"null","director":"null","genre":"null","releaseDate":"null","last_modified":"null","rating":"null","rating_5based":"null","backdrop_path":[],"youtube_trailer":null,"episode_run_time":"null","category_id":"null"}})"},
        {"serie-details", R"({"season": [], "info": null})", ""},
        {"serie-details", R"({"season": [], "episodes": []})", R"({"seasons":[],"info":null})"},
        {"serie-details", R"({"info": [], "episodes": {}})", R"({"seasons":[],"info":null})"},
        {"serie-details", R"({"episodes": [5]})", ""},
        {"serie-details", R"({"episodes": {"1": [{"title": 5}]}})", ""},
        {"serie-details", R"({"info": {"youtube_trailer": 5}, "episodes": {}})", ""},
    });

    // The printed form of a series leaves its episodes out, so they have to be checked on the
    // parsed object.
    const SerieDetails details = SerieDetails::parse(
        R"({"episodes": {"2": [{"id": "21", "info": [], "episode_num": 1}], "1": [{"id": "11", "info": {"name": "Ep", "plot": "P"}}]}})");
    ASSERT_EQ(details.episodes.size(), 2u);
    EXPECT_EQ(details.episodes[0].first, "2");  // the provider's order
    // episodesOf gives a pointer that is null for an unknown season, as the check for "3" shows,
    // so these dereferences rely on "2" and "1" being found. An empty list as info counts as no
    // info.
    EXPECT_FALSE(details.episodesOf("2")->at(0).info.has_value());
    EXPECT_EQ(details.episodesOf("1")->at(0).info->plot(), "P");
    EXPECT_EQ(details.episodesOf("3"), nullptr);
    EXPECT_TRUE(details.seasons.empty());

    // Real panels send the season list under "seasons" ("season" wins when both come).
    const SerieDetails named = SerieDetails::parse(R"({"seasons": [{"season_number": 0, "name": "S0"}], "episodes": {"1": [{"id": "11"}]}})");
    ASSERT_EQ(named.seasons.size(), 1u);
    // Season 0 is a season like the others, not a missing number.
    EXPECT_EQ(named.seasons[0].seasonNumber(), "0");
    EXPECT_EQ(named.episodesOf("1")->size(), 1u);  // the episodes stay under the key they came with
    EXPECT_EQ(SerieDetails::parse(R"({"seasons": [{"name": "A"}], "season": [{"name": "B"}], "episodes": {}})").seasons[0].name(), "B");

    // Episodes as a list of season lists (keyed by the season the episodes name, else their
    // position) and as one flat list grouped by season.
    const SerieDetails lists = SerieDetails::parse(
        R"({"episodes": [[{"id": "1", "season": 1}, {"id": "2", "season": "1"}], [{"id": "3", "season": 2}], [{"id": "4"}]]})");
    // Three inner lists give three groups, even though two end up with the same key. The first is
    // keyed "1", as the number 1 and the text "1" name the same season, and the second "2". The
    // third names no season and stands at position 2 counted from 0, so it is "2" as well and is
    // not merged into its neighbour.
    ASSERT_EQ(lists.episodes.size(), 3u);
    EXPECT_EQ(lists.episodes[0].first, "1");
    EXPECT_EQ(lists.episodes[0].second.size(), 2u);
    EXPECT_EQ(lists.episodes[1].first, "2");
    EXPECT_EQ(lists.episodes[2].first, "2");  // no season named: its position
    const SerieDetails flat = SerieDetails::parse(R"({"episodes": [{"id": "1", "season": 2}, {"id": "2", "season": 1}, {"id": "3", "season": 2}]})");
    // Groups appear in the order in which their season is first met. Seasons 2, 1, 2 give the
    // group "2" with the ids 1 and 3, then the group "1" with the id 2, although the two episodes
    // of season 2 are not next to each other.
    ASSERT_EQ(flat.episodes.size(), 2u);
    EXPECT_EQ(flat.episodes[0].first, "2");
    EXPECT_EQ(flat.episodes[0].second.size(), 2u);
    EXPECT_EQ(flat.episodes[1].second[0].id(), "2");
}

// These records check types more strictly than the catalogue does. A watching record needs its
// streamId as a real string, so the number 1 fails. Its sliderValue may be a number or a numeric
// text, so "12.5" gives 12.5 and "abc" fails, and leaving out durationStrm fails too.
TEST(AccountRecords, UserServerAndWatchingRecords)
{
    runTable({
        // Real panels send the expiry as a number: taken as its decimal text. Objects and lists still fail.
        {"user", R"({"user_info": {"exp_date": 1735689600}, "server_id": 9})",
         R"({"user_info":{"username":"null","password":"null","message":"null","auth":"null","status":"null","exp_date":"1735689600","is_trial":"null","active_cons":"null","created_at":"null","max_connections":"null","allowed_output_formats":null},"server_info":null,"server_id":"9","display_username":null,"display_server_id":null})"},
        {"user", R"({"user_info": {"exp_date": {"at": 1}}})", ""},
        {"user", R"({"user_info": {"exp_date": [1735689600]}})", ""},
        {"user", R"({"user_info": {"exp_date": true}})", ""},
        {"user", R"({"user_info": {"username": "u", "exp_date": "1735689600", "allowed_output_formats": ["m3u8", "ts"]}, "server_info": {"port": 8080}, "display_username": "Me"})",
         R"({"user_info":{"username":"u","password":"null","message":"null","auth":"null","status":"null","exp_date":"1735689600","is_trial":"null","active_cons":"null","created_at":"null","max_connections":"null","allowed_output_formats":["m3u8","ts"]},"server_info":{"url":"null","port":"8080","https_port":"null","server_protocol":"null","rtmp_port":"null","timezone":"null","timestamp_now":"null","time_now":"null","process":"null","server_url":"http://h:1"},"server_id":"9","display_username":"Me","display_server_id":null})"},
        {"user", R"({"user_info": {"allowed_output_formats": "ts"}})", ""},
        {"user", R"({"server_id": [9]})", ""},
        {"watching", R"({"streamId": "1", "image": "", "title": "T", "sliderValue": "12.5", "stream": "http://s", "durationStrm": 100})",
         R"({"streamId":"1","image":"","title":"T","sliderValue":12.5,"stream":"http://s","durationStrm":100.0})"},
        {"watching", R"({"streamId": 1, "image": "", "title": "T", "sliderValue": 1, "stream": "s", "durationStrm": 1})", ""},
        {"watching", R"({"streamId": "1", "image": "", "title": "T", "sliderValue": "abc", "stream": "s", "durationStrm": 1})", ""},
        {"watching", R"({"streamId": "1", "image": "", "title": "T", "sliderValue": 1, "stream": "s"})", ""},
    }, {QStringLiteral("--server-url"), QStringLiteral("http://h:1"), QStringLiteral("--server-id"), QStringLiteral("9")});

    // The stored "server_id" wins over the one handed to the parser; "server_url" over the address.
    const UserModel stored = UserModel::parse(R"({"server_id": "4", "server_info": {"server_url": "http://own"}})", "http://other", "9");
    // The values handed in differ from the stored ones ("9" against "4"), so the check tells which
    // one was taken.
    EXPECT_EQ(stored.serverId, "4");
    EXPECT_EQ(stored.serverInfo->serverUrl(), "http://own");
}

// Some directory fields are strict and some forgiving. A number as Name, a list as Hosts or
// iWindows, or a number as a colour fails the whole record, while notifications that can't be used
// are left out.
TEST(ServerModel, DirectoryRecordRulesAndDerivedValues)
{
    // Offers keep the entries that have a value: Gold and Silver stay and the blank None goes.
    // When nothing is left, as with a and b, the field is null. Notifications that aren't a list
    // count as absent, and the bare 3 within a list is skipped. Times print with milliseconds and
    // carry a Z if the input had one; "soon" can't be read and gives null without losing its
    // message.
    runTable({
        {"server", R"({"Name": "P", "Offers": {"a": "", "b": ""}, "notifications": "x", "Hosts": {"0": "http://h", "1": 5}})",
         R"({"Colors":null,"Hosts":{"0":"http://h","1":5},"Icon":null,"Information":null,"Links":null,"Name":"P","expire":null,"iAndroid":null,"user_uid":null,"iWindows":null,"iWeb":null,"iWebOS":null,"iIos":null,"iLinux":null,"iMac":null,"notifications":null,"Offers":null})"},
        {"server", R"({"Offers": {"Gold": 10, "Silver": "5$", "None": ""}, "notifications": [{"title": "T", "created_at": "2024-01-05 10:00:00"}, 3, {"message": "M", "created_at": "soon"}, {"created_at": "2024-01-05T10:00:00Z"}]})",
         R"({"Colors":null,"Hosts":null,"Icon":null,"Information":null,"Links":null,"Name":null,"expire":null,"iAndroid":null,"user_uid":null,"iWindows":null,"iWeb":null,"iWebOS":null,"iIos":null,"iLinux":null,"iMac":null,"notifications":[{"title":"T","message":null,"created_at":"2024-01-05T10:00:00.000"},{"title":null,"message":"M","created_at":null},{"title":null,"message":null,"created_at":"2024-01-05T10:00:00.000Z"}],"Offers":{"Gold":"10","Silver":"5$"}})"},
        {"server", R"({"Name": 5})", ""},
        {"server", R"({"Hosts": [1]})", ""},
        {"server", R"({"Colors": {"Bright": 1}})", ""},
        {"server", R"({"iWindows": ["x"]})", ""},
    });

    // One Information object with the two answers it must lead to.
    struct Flags {
        const char* information;
        bool canSelectDns;
        bool downloadDisabled;
    };
    // Upper and lower case don't matter. "yes", "true" or 1 allows choosing the DNS, and "no",
    // "false" or 0 as Download turns downloads off. The second answer is the negated one: an
    // absent Download gives false, meaning downloads stay on. A 2 is a number but not a yes.
    for (const Flags& f : {Flags{R"({"can_select_dns": "YES", "Download": "No"})", true, true},
                           Flags{R"({"can_select_dns": 1, "Download": "0"})", true, true},
                           Flags{R"({"can_select_dns": "True", "Download": "FALSE"})", true, true},
                           Flags{R"({"can_select_dns": "no", "Download": "yes"})", false, false},
                           Flags{R"({"can_select_dns": 2})", false, false},
                           Flags{R"({})", false, false}}) {
        const ServerModel server = ServerModel::parse(std::string(R"({"Information": )") + f.information + "}");
        EXPECT_EQ(server.canSelectDnsEnabled(), f.canSelectDns) << f.information;
        EXPECT_EQ(server.downloadDisabled(), f.downloadDisabled) << f.information;
    }

    const ServerModel server = ServerModel::parse(
        R"({"Name": "Old", "iWindows": "Provider", "Hosts": {"1": "http://b", "0": "http://a"}, "Links": {"Whatsapp": "+1", "Website": "http://w"}, "Information": {"Download": "yes", "user_agent": "UA/1"}})");
    // copyWith takes an optional name. The copy is named after the record's own iWindows value
    // here, and nullopt below leaves "Old" in place.
    const ServerModel renamed = server.copyWith(server.iWindows);
    EXPECT_EQ(renamed.name, "Provider");
    EXPECT_EQ(server.copyWith(std::nullopt).name, "Old");
    EXPECT_EQ(renamed.hosts, server.hosts);
    // The hosts keep the order they were sent in, "1" before "0", so sorting them by key would
    // break this.
    EXPECT_EQ(renamed.hostList(), (std::vector<std::pair<std::string, std::string>>{{"1", "http://b"}, {"0", "http://a"}}));
    // Log texts have a fixed number of places, each followed by a comma and a blank, so missing
    // links show as null and the text ends in a separator.
    EXPECT_EQ(server.links->toLogText(), "+1, http://w, null, null, null, ");
    EXPECT_EQ(server.information->toLogText(), "yes, UA/1, null, ");
    EXPECT_NE(server.toLogText().find("Provider, "), std::string::npos);
}

// Compares records, not JSON texts, because parsing already fills in absent fields and the stored
// form is therefore longer than the input. Users and movie details go through dump and a full
// parse; the others hand the JSON value straight to fromJson.
TEST(RoundTrip, ParsingTheStoredFormGivesAnEqualRecord)
{
    const std::string user = R"({"user_info": {"username": "u", "password": "p", "exp_date": null, "allowed_output_formats": []}, "server_info": {"server_url": "http://x"}, "server_id": "1"})";
    const UserModel u = UserModel::parse(user);
    // Parsed without a server address or id to fall back on, so both have to come out of the
    // stored JSON.
    EXPECT_EQ(UserModel::parse(json::dump(u.toJson())), u);

    const std::string server = R"({"Colors": {"Bright": "#fff"}, "Hosts": {"0": "http://a"}, "Information": {"can_select_dns": "1"}, "Links": {"Telegram": "t"}, "Name": "N", "notifications": [{"title": "t", "created_at": "2024-02-03T04:05:06.789Z"}], "Offers": {"o": "1"}})";
    const ServerModel s = ServerModel::parse(server);
    EXPECT_EQ(ServerModel::fromJson(s.toJson()), s);

    const MovieDetail m = MovieDetail::parse(R"({"info": {"backdrop_path": ["a"], "video": {"tags": {}}}, "movie_data": {"name": "n"}})");
    EXPECT_EQ(MovieDetail::parse(json::dump(m.toJson())), m);

    const WatchingModel w = WatchingModel::parse(R"({"streamId": "1", "image": "i", "title": "t", "sliderValue": 3, "stream": "s", "durationStrm": 4.5})");
    EXPECT_EQ(WatchingModel::fromJson(w.toJson()), w);

    const auto live = LiveList::parse(R"([{"name": "a", "num": 3}])");
    // fromJson reads one record, not a list, which is why element 0 is written and compared.
    EXPECT_EQ(LiveList::fromJson(live[0].toJson()), live[0]);
    const auto movie = MovieList::parse(R"([{"name": "a"}])");
    EXPECT_EQ(MovieList::fromJson(movie[0].toJson()), movie[0]);
}

// A stored list holds strings, each with the JSON of one download inside, hence the escaped
// quotes; a list of plain objects fails. Without a downloadDate the record is refused, while other
// absent fields become "", 0.0 or false, not the text "null" that categories use.
TEST(DownloadRecordsCli, ParsesOneRecordOrAStoredList)
{
    runTable({
        {"download", R"({"id":"7","title":"T","downloadDate":1700000000000,"progress":0.5,"isPaused":true})",
         R"({"id":"7","title":"T","image":"","url":"","filePath":"","type":"","downloadDate":1700000000000,"progress":0.5,"isCompleted":false,"isPaused":true})"},
        {"download", R"(["{\"id\":\"1\",\"downloadDate\":1}"])",
         R"({"id":"1","title":"","image":"","url":"","filePath":"","type":"","downloadDate":1,"progress":0.0,"isCompleted":false,"isPaused":false})"},
        {"download", R"({"id":"7"})", ""},
        {"download", R"([{"id":"1","downloadDate":1}])", ""},
    });
}

// Needs quorvel-cli to be built in QUORVEL_BIN_DIR, since the program itself is started here.
TEST(ParseProgram, TheCliPrintsRecordsAndFailsWithAnError)
{
    QProcess cli;
    cli.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), {QStringLiteral("parse"), QStringLiteral("category")});
    cli.write(R"([{"category_id": 1, "category_name": "A"}])");
    // Ends the child's standard input. A program that reads up to the end of its input would
    // otherwise keep waiting until the ten seconds below run out.
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(10000));
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_EQ(cli.readAllStandardOutput(), QByteArray(R"({"category_id":"1","category_name":"A","parent_id":"null"})") + "\n");

    // The panel's whole short-EPG answer: its programmes. An answer without them is an error,
    // never a record of nulls.
    const Parsed epg = parse({QStringLiteral("epg")}, R"({"epg_listings":[{"id":"1","title":"TmV3cw==","start":"2024-05-01 10:00:00"},{"id":2}]})");
    EXPECT_EQ(epg.code, 0) << epg.err;
    // Counts one newline per record, so the second programme must be printed too, although it has
    // nothing but an id.
    EXPECT_EQ(std::count(epg.out.begin(), epg.out.end(), '\n'), 2) << epg.out;
    EXPECT_NE(epg.out.find(R"("start":"2024-05-01 10:00:00")"), std::string::npos) << epg.out;
    for (const char* notProgrammes : {R"({"user_info":{"auth":0}})", R"({})"}) {
        const Parsed refused = parse({QStringLiteral("epg")}, notProgrammes);
        EXPECT_EQ(refused.code, 1) << notProgrammes << " gave " << refused.out;
        EXPECT_TRUE(refused.out.empty());
    }
    // A list that is present but empty is a valid answer, unlike an answer without the list.
    EXPECT_EQ(parse({QStringLiteral("epg")}, R"({"epg_listings":[]})").out, "");

    QProcess failing;
    failing.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), {QStringLiteral("parse"), QStringLiteral("user")});
    failing.write(R"({"user_info": {"exp_date": {}}})");
    failing.closeWriteChannel();
    ASSERT_TRUE(failing.waitForFinished(10000));
    EXPECT_EQ(failing.exitCode(), 1);
    // The message names the field and the types it takes; startsWith leaves room for whatever
    // follows, such as a line end.
    EXPECT_TRUE(failing.readAllStandardError().startsWith("error: \"exp_date\" must be a text, a number or null"));
    EXPECT_TRUE(failing.readAllStandardOutput().isEmpty());
}
