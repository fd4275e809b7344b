/*
 * Checks what is kept on disk for each profile: favourites, continue watching, recent channels,
 * the last channel and downloads, and also who may read the data folder. A cubit holds the list
 * shown and saves it through a locale class into a named container, so the tests compare its state
 * with a second cubit or with the raw stored value. The fixture signs in alice on server 7, and
 * the keys follow whoever is signed in when a call is made.
 */
#include "helpers/Clock.h"
#include "helpers/RecentChannels.h"
#include "helpers/SettingsStore.h"
#include "logic/cubits/LibraryCubits.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/DataDirectory.h"
#include "repository/locale/DownloadLocale.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"
#include "support/LogCapture.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorvel;

namespace {

// The user name and the server id make up the storage key: alice and 7 give keys that start with
// alice_7.
UserModel profile(const std::string& user, const std::string& server)
{
    return UserModel::parse(json::dump({{"user_info", {{"username", user}, {"password", "p"}}}, {"server_info", {{"server_url", "http://h"}}}, {"server_id", server}}));
}

// An entry without an id becomes an empty text instead of being skipped, so it still shows up in a
// comparison.
std::vector<std::string> ids(const std::vector<ChannelMovie>& list)
{
    std::vector<std::string> result;
    for (const auto& m : list)
        result.emplace_back(m.streamId().value_or(""));
    return result;
}

ChannelMovie movie(const std::string& id, const std::string& name)
{
    return MovieList::parseOne(json::dump({{"stream_id", id}, {"name", name}}));
}

// The length is always 100, so the position can be read as a percentage.
WatchingModel watching(const std::string& id, double at)
{
    return WatchingModel::parse(json::dump({{"streamId", id}, {"image", ""}, {"title", "t" + id}, {"sliderValue", at}, {"stream", "s"}, {"durationStrm", 100.0}}));
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        quorvel::UserModel user = profile("alice", "7");
        // Needs open containers, as the profile is stored in one of them.
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(std::move(user))));
    }
    // Declared first and therefore destroyed last, after the two locales below.
    test::TempDataDir data_;
    // Not tied to a profile: the same object reads and writes the lists of whoever is signed in,
    // which the tests use when they switch between profiles.
    FavoriteLocale favorites_;
    WatchingLocale watching_;
};

}  // namespace

TEST_F(LibraryTest, ListsAreStoredAsOneJsonTextPerProfileAndReadBack)
{
    FavoritesCubit cubit(favorites_);
    QCoro::waitFor(cubit.initialData());
    EXPECT_TRUE(cubit.state().movies.empty());
    quorvel::ChannelMovie movie3 = movie("1", "First");
    QCoro::waitFor(cubit.addMovie(std::move(movie3), true));
    quorvel::ChannelMovie movie2 = movie("2", "Second");
    QCoro::waitFor(cubit.addMovie(std::move(movie2), true));
    quorvel::ChannelMovie movieNamed = movie("1", "First again");
    QCoro::waitFor(cubit.addMovie(std::move(movieNamed), true));  // callers add only new ones; no check here
    // New entries go to the front: [1], then [2, 1], then [1, 2, 1].
    EXPECT_EQ(ids(cubit.state().movies), (std::vector<std::string>{"1", "2", "1"}));
    quorvel::ChannelMovie movieValue = movie("1", "x");
    // Only the id decides what is removed. The name differs from both stored ones, and both
    // entries with id 1 still go.
    QCoro::waitFor(cubit.addMovie(std::move(movieValue), false));  // removes every entry with that stream_id
    EXPECT_EQ(ids(cubit.state().movies), std::vector<std::string>{"2"});

    // Read past the cubit to pin the stored form: a string holding JSON, under a key made of
    // profile and list name.
    const auto stored = Storage::container(QStringLiteral("favorites")).read("alice_7-fav-movies");
    ASSERT_TRUE(stored && stored->is_string());
    EXPECT_EQ(stored->get<std::string>().substr(0, 2), "[{");
    quorvel::ChannelMovie movieArgument = movie("3", "Third");
    QCoro::waitFor(cubit.addMovie(std::move(movieArgument), true));
    // The separator can only be seen with two entries, which is why a third film was added first.
    // Its space belongs to the stored format.
    EXPECT_NE(Storage::container(QStringLiteral("favorites")).read("alice_7-fav-movies")->get<std::string>().find("}, {"), std::string::npos);

    // A second profile with the same name on another server has its own lists.
    quorvel::UserModel userArgument = profile("alice", "8");
    // Saving another user switches the signed-in profile; the lists of the first one stay in the
    // container under their own keys.
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(std::move(userArgument))));
    FavoritesCubit other(favorites_);
    QCoro::waitFor(other.initialData());
    EXPECT_TRUE(other.state().movies.empty());
    quorvel::UserModel user = profile("alice", "7");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(std::move(user))));
    FavoritesCubit again(favorites_);
    QCoro::waitFor(again.initialData());
    // The first profile's list is back as it was left, film 3 in front because it was added last.
    EXPECT_EQ(ids(again.state().movies), (std::vector<std::string>{"3", "2"}));

    // Without a profile: empty reads, saves do nothing.
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::logOut()));
    EXPECT_TRUE(QCoro::waitFor(favorites_.getFavMovies()).empty());
    std::vector<ChannelMovie> list = {movie("9", "x")};
    EXPECT_FALSE(QCoro::waitFor(favorites_.saveFavoriteMovie(std::move(list))));
}

// Changes that land together (a heart pressed on two posters in quick succession while the first
// write is still under way): none is lost, neither in the list shown nor in the one stored.
TEST_F(LibraryTest, FavouriteChangesLandingTogetherAllStay)
{
    FavoritesCubit cubit(favorites_);
    QCoro::waitFor(cubit.initialData());
    const ChannelMovie first = movie("1", "First"), second = movie("2", "Second"), third = movie("3", "Third");
    QCoro::waitFor(cubit.addMovie(first, true));
    // Starting from [1], the changes apply in the order of the calls: [2, 1], then [2], then [3,
    // 2]. If each call had worked on the list as it was before the others, the last write would
    // have undone the earlier ones.
    auto adding = cubit.addMovie(second, true);  // both start before either write has finished
    auto removing = cubit.addMovie(first, false);
    auto addingMore = cubit.addMovie(third, true);
    QCoro::waitFor(std::move(adding));
    QCoro::waitFor(std::move(removing));
    QCoro::waitFor(std::move(addingMore));
    EXPECT_EQ(ids(cubit.state().movies), (std::vector<std::string>{"3", "2"}));
    // A new cubit has no state of its own, so it shows what the last write left in the container.
    FavoritesCubit reloaded(favorites_);
    QCoro::waitFor(reloaded.initialData());
    EXPECT_EQ(ids(reloaded.state().movies), (std::vector<std::string>{"3", "2"}));
}

TEST_F(LibraryTest, ContinueWatchingMovesAnEntryToTheFrontWithItsNewPosition)
{
    WatchingCubit cubit(watching_);
    quorvel::WatchingModel entryNamed = watching("1", 10);
    QCoro::waitFor(cubit.addMovie(std::move(entryNamed)));
    quorvel::WatchingModel entryValue = watching("2", 20);
    QCoro::waitFor(cubit.addMovie(std::move(entryValue)));
    quorvel::WatchingModel entryArgument = watching("1", 55.5);
    // An entry with this id exists already. It is replaced and moved to the front, with 55.5 in
    // place of 10, so two entries remain and not three.
    QCoro::waitFor(cubit.addMovie(std::move(entryArgument)));
    ASSERT_EQ(cubit.state().movies.size(), 2u);
    EXPECT_EQ(cubit.state().movies[0].streamId, "1");
    EXPECT_DOUBLE_EQ(cubit.state().movies[0].sliderValue, 55.5);
    quorvel::WatchingModel entry = watching("e1", 3);
    // Episodes have a list of their own and leave the movies as they are.
    QCoro::waitFor(cubit.addSerie(std::move(entry)));
    WatchingCubit reloaded(watching_);
    QCoro::waitFor(reloaded.initialData());
    EXPECT_EQ(reloaded.state().movies, cubit.state().movies);
    EXPECT_EQ(reloaded.state().series.size(), 1u);
}

TEST_F(LibraryTest, AnUnreadableStoredListIsKeptAsideNotOverwritten)
{
    auto& container = Storage::container(QStringLiteral("favorites"));
    // The container itself is intact; it is the JSON inside the stored string that breaks off.
    container.write("alice_7-fav-lives", std::string("[{\"name\": \"cut sho"));
    test::LogCapture log;
    FavoritesCubit cubit(favorites_);
    QCoro::waitFor(cubit.initialData());
    EXPECT_TRUE(cubit.state().lives.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("Error: GetFav Lives: ")));
    EXPECT_EQ(container.read("alice_7-fav-lives"), ordered_json("[{\"name\": \"cut sho"));  // reading changes nothing

    quorvel::ChannelLive channel = LiveList::parseOne(R"({"stream_id": "5", "name": "News"})");
    // This first save after the failed read would overwrite the damaged text, so that text is
    // copied to another key before the new list is written.
    QCoro::waitFor(cubit.addLive(std::move(channel), true));
    bool keptAside = false;
    // The end of the copy's key is not fixed, so the test looks for a key with this beginning.
    // rfind with position 0 matches only at the start.
    for (const auto& key : container.keys())
        if (key.rfind("alice_7-fav-lives.unreadable-", 0) == 0)
            keptAside = container.read(key) == ordered_json("[{\"name\": \"cut sho");
    EXPECT_TRUE(keptAside);
    // The new list starts from empty and holds just the channel added now.
    EXPECT_EQ(QCoro::waitFor(favorites_.getFavLives()).size(), 1u);
}

TEST_F(LibraryTest, RecentChannelsKeepFiveUniqueNewestFirst)
{
    auto& recent = RecentChannels::instance();
    // The counter belongs to an instance shared by the whole process, so only its growth can be
    // compared.
    const int before = recent.version();
    // Six pushes into five places: channel 1, the oldest, drops out and 6 to 2 remain.
    for (int i = 1; i <= 6; ++i)
        recent.push({QString::number(i), QStringLiteral("c"), QStringLiteral("Ch %1").arg(i), std::nullopt});
    auto list = RecentChannels::read();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.front().streamId, QStringLiteral("6"));
    EXPECT_EQ(list.back().streamId, QStringLiteral("2"));
    // Channel 4 is already in the list. It moves to the front with its new icon and pushes nobody
    // out.
    recent.push({QStringLiteral("4"), QStringLiteral("c"), QStringLiteral("Ch 4"), QStringLiteral("http://icon")});
    list = RecentChannels::read();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.front().streamId, QStringLiteral("4"));
    EXPECT_EQ(list.front().icon, QStringLiteral("http://icon"));
    // Six pushes in the loop and one after it, each counted, also the one that only moved an
    // entry.
    EXPECT_EQ(recent.version(), before + 7);
    // Written directly to imitate odd stored data. The id 12 is read as text and the null name as
    // empty, while the entry with an empty id and the bare 3 are dropped.
    SettingsStore::write("recent_channels_v1", ordered_json::parse(R"([{"streamId": 12, "name": null}, {"streamId": ""}, 3])"));
    list = RecentChannels::read();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].streamId, QStringLiteral("12"));
    EXPECT_EQ(list[0].name, QString());
}

TEST_F(LibraryTest, TheLastChannelKeyComesFromTheRawStoredProfile)
{
    EXPECT_EQ(LastChannel::key(), "last_live_channel_alice_7");
    ManualClock clock;
    clock.setNowMs(1234);
    // Replaces the clock for the whole process, so that savedAt is exactly 1234. It is taken back
    // right after the save, because the pointer refers to a local object.
    Clock::setInstance(&clock);
    LastChannel::save(QStringLiteral("News"), QStringLiteral("1"), QStringLiteral("BBC"), QStringLiteral("icon"), QStringLiteral("42"));
    Clock::setInstance(nullptr);
    EXPECT_EQ(json::dump(*LastChannel::read()),
              R"({"streamId":"42","catyId":"1","channelName":"BBC","categoryName":"News","streamIcon":"icon","savedAt":1234})");
    SettingsStore::write("user", ordered_json::parse(R"({"user_info": {"username": 5}})"));
    // The number 5 is used as text, and a missing server id becomes "default".
    EXPECT_EQ(LastChannel::key(), "last_live_channel_5_default");
    SettingsStore::write("user", "not an object");
    EXPECT_EQ(LastChannel::key(), "last_live_channel");
    // Without a usable profile the key has no suffix, and the channel above was saved under a
    // different key.
    EXPECT_FALSE(LastChannel::read().has_value());
}

// Addresses on disk hold no password: continue watching and downloads keep a placeholder and get
// the profile's password back when read; lists an older version wrote with it are written again.
TEST_F(LibraryTest, StreamAddressesAreKeptWithoutThePasswordAndOldListsAreRewritten)
{
    // The quote and the slash have to be escaped in an address, as %22 and %2F, so the password on
    // disk would look different from the one typed in.
    const UserModel secret = UserModel::parse(
        json::dump({{"user_info", {{"username", "alice"}, {"password", "Sup3r\"s/cret"}}}, {"server_info", {{"server_url", "http://h"}}}, {"server_id", "7"}}));
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(secret)));
    const QString address = movieUrl(secret, QStringLiteral("5"), QStringLiteral("mp4"));
    const std::string clearSegment = "Sup3r%22s%2Fcret";
    // Makes sure the address does contain the escaped password; without that, not finding it on
    // disk would say nothing.
    ASSERT_NE(address.toStdString().find(clearSegment), std::string::npos);
    // Dumps the whole stored value, so the search works alike for a list kept as text and for one
    // kept as an array.
    auto containerText = [](const char* container, const std::string& key) {
        const auto stored = Storage::container(QString::fromLatin1(container)).read(key);
        return stored ? json::dump(*stored) : std::string();
    };

    // Continue watching.
    WatchingModel entry = watching("5", 42);
    entry.stream = address.toStdString();
    std::vector<WatchingModel> listValue = {entry};
    ASSERT_TRUE(QCoro::waitFor(watching_.saveWatchingMovie(std::move(listValue))));
    EXPECT_EQ(containerText("favorites", "alice_7-watch-movies").find("Sup3r"), std::string::npos);
    EXPECT_NE(containerText("favorites", "alice_7-watch-movies").find("{password}"), std::string::npos);
    const auto back = QCoro::waitFor(watching_.getWatchingMovies());
    ASSERT_EQ(back.size(), 1u);
    // The placeholder is filled with the escaped password again, so the address is the same to the
    // letter.
    EXPECT_EQ(back[0].stream, address.toStdString());

    // An old list with the password in it reads as it is, and is written again without it.
    Storage::container(QStringLiteral("favorites")).write("alice_7-watch-movies", LibraryStore::encode({entry.toJson()}));
    // Written straight into the container, the list skipped the step that takes the password out,
    // so it starts out in the old form.
    EXPECT_NE(containerText("favorites", "alice_7-watch-movies").find(clearSegment), std::string::npos);
    // The read itself does the rewriting: nothing is saved between here and the check that the
    // password is gone.
    const auto old = QCoro::waitFor(watching_.getWatchingMovies());
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].stream, address.toStdString());
    EXPECT_EQ(containerText("favorites", "alice_7-watch-movies").find(clearSegment), std::string::npos);

    // Downloads.
    DownloadModel record;
    record.id = "5";
    record.title = "Film";
    record.url = address.toStdString();
    record.filePath = "/x/5_Film.mp4";
    record.type = "movie";
    record.downloadDate = 1;
    DownloadLocale downloads;
    std::vector<DownloadModel> listArgument = {record};
    ASSERT_TRUE(QCoro::waitFor(downloads.saveDownloads(std::move(listArgument))));
    const std::string key = DownloadLocale::getUserKey(secret);
    EXPECT_EQ(containerText("downloads", key).find(clearSegment), std::string::npos);
    ASSERT_EQ(downloads.getDownloads().size(), 1u);
    EXPECT_EQ(downloads.getDownloads()[0].url, address.toStdString());
    // Downloads are stored as a real JSON array, unlike the favourites and watching lists, which
    // are one text.
    Storage::container(QStringLiteral("downloads")).write(key, ordered_json::array({record.toJson()}));
    EXPECT_EQ(downloads.getDownloads()[0].url, address.toStdString());
    // getDownloads returns its list directly and the rewritten one may reach the container later,
    // so the test waits for it instead of looking once.
    ASSERT_TRUE(test::waitUntil([&] { return containerText("downloads", key).find(clearSegment) == std::string::npos; }, 5000));
}

// The data folder and the containers in it are this user's alone, whatever the umask.
TEST_F(LibraryTest, TheDataFolderAndItsFilesAreThisUsersAlone)
{
    // Keeps only the permission bits. If the file cannot be examined the result is -1, which
    // equals no expected mode.
    auto mode = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    // The fixture has already opened the containers. They are closed so that opening them again
    // meets a folder and a file with wider permissions.
    Storage::closeAll();
    ::chmod(QFile::encodeName(data_.path()).constData(), 0755);
    // With 022 new files and folders can usually be read by everyone, so the strict modes below
    // must come from the program. The mask applies to the whole process and is put back
    // afterwards.
    const mode_t previous = ::umask(022);
    test::writeFile(data_.file(QStringLiteral("old-file.gs")), "{}");
    data_.openContainers();
    quorvel::UserModel user = profile("alice", "7");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(std::move(user))));
    ::umask(previous);
    EXPECT_EQ(mode(data_.path()), 0700);
    // This file was there before the containers were opened, so existing files are tightened too,
    // not only new ones.
    EXPECT_EQ(mode(data_.file(QStringLiteral("old-file.gs"))), 0600);
    // Without this flag the loop would also pass if old-file.gs were the only file found and no
    // container had been written.
    bool sawContainer = false;
    for (const QFileInfo& file : QDir(data_.path()).entryInfoList({QStringLiteral("*.gs")}, QDir::Files)) {
        EXPECT_EQ(mode(file.filePath()), 0600) << file.fileName().toStdString();
        sawContainer = sawContainer || file.fileName() != QLatin1String("old-file.gs");
    }
    EXPECT_TRUE(sawContainer);
}
