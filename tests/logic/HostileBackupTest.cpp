// Backups someone else made: nested past what the containers read back, a sealed account whose
// provider names this machine's files or asks for a gigabyte of key stretching, continue-watching
// entries that would take the password to another host, own orders of a hundred thousand ids; and
// a restore cut short by a kill, finished at the next start.
#include "helpers/SettingsStore.h"
#include "logic/library/LibraryBackup.h"
#include "logic/library/OwnOrder.h"
#include "logic/library/SealedAccount.h"
#include "repository/api/StoredStreamAddress.h"
#include "repository/locale/DataDirectory.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/ProfileKey.h"
#include "repository/locale/Storage.h"
#include "repository/own/OwnProviders.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <sodium.h>

using namespace quorvel;

namespace {

// Asks Storage for the container on each call and keeps no reference, because these tests close
// and reopen the containers between uses.
JsonContainer& library() { return Storage::container(QString::fromLatin1(Storage::kFavorites)); }

// The name is pasted into the JSON unescaped, so it must hold no quote or backslash. The server
// address, port 1 included, and the password are the ones the password test below compares with.
UserModel panelUser(const char* name)
{
    return UserModel::parse(std::string(R"({"user_info":{"username":")") + name +
                            R"(","password":"s3cret-pass"},"server_info":{"server_url":"http://127.0.0.1:1"},"server_id":"1"})");
}

// Both arguments are pasted in as raw JSON text and must be valid JSON themselves. A library value
// that is a JSON list kept as a string has to arrive with its inner quotes already escaped.
QByteArray backupWith(const QString& settings, const QString& library = QStringLiteral("{}"))
{
    return (QStringLiteral(R"({"format":"quorvel-backup","version":1,"library":)") + library + QStringLiteral(R"(,"settings":)") + settings +
            QStringLiteral("}"))
        .toUtf8();
}

TEST(HostileBackup, NestingTheContainersCouldNotReadBackIsRefusedBeforeAnyWrite)
{
    test::TempDataDir data;
    data.openContainers();
    const UserModel user = panelUser("ida");
    // Saved before the imports so that there is a profile to lose: the check after the reopening
    // is that this one can still be read.
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
    QString deep = QStringLiteral("1");
    // Each round wraps the value once more: two rounds give [[1]], the full loop 300 arrays around
    // a single number.
    for (int i = 0; i < 300; ++i)
        deep = QLatin1Char('[') + deep + QLatin1Char(']');
    QString deepItems = QStringLiteral("1");
    // The quotes are escaped because this nesting goes inside a JSON string. To a parser of the
    // backup file the whole list is one flat string; the hundred levels show only when that string
    // is parsed in its turn.
    for (int i = 0; i < 100; ++i)
        deepItems = QStringLiteral("{\\\"a\\\":") + deepItems + QLatin1Char('}');
    // The first case is deep in the settings as plain JSON, the second in a library list that is
    // itself text. A depth check on the outer document alone would find the first and miss the
    // second.
    const QByteArray cases[] = {
        backupWith(QStringLiteral(R"({"recent_channels_v1":)") + deep + QLatin1Char('}')),
        backupWith(QStringLiteral("{}"), QStringLiteral(R"({"fav-lives":"[{\"stream_id\":1,\"x\":)") + deepItems + QStringLiteral(R"(}]"})")),
    };
    for (const QByteArray& bytes : cases) {
        const QString path = data.file(QStringLiteral("deep.json"));
        test::writeFile(path, bytes);
        QString why;
        EXPECT_FALSE(LibraryBackup::importFrom(path, LibraryBackup::Mode::Replace, &why));
        // The reason may speak of the depth or name the list that could not be taken; either will
        // do for either case.
        EXPECT_TRUE(why.contains(QLatin1String("deeper")) || why.contains(QLatin1String("fav-lives"))) << why.toStdString();
    }
    // The profile is still signed in after a restart: nothing was written that cannot be read.
    data.reopenContainers();
    ASSERT_TRUE(LocaleApi::getUser());
    EXPECT_TRUE(Storage::container(QString::fromLatin1(Storage::kDefault)).loadNotes().isEmpty());
}

TEST(HostileBackup, ABackupFileIsTheUsersAlone)
{
    test::TempDataDir data;
    data.openContainers();
    const UserModel user = panelUser("jon");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
    const QString path = data.file(QStringLiteral("jon.json"));
    QString why;
    ASSERT_TRUE(LibraryBackup::exportTo(path, &why)) << why.toStdString();
    // The mask keeps just the read and write bits of the group and of others, so the result is
    // empty only if all four are off. The owner's own bits are not looked at.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
}

TEST(HostileBackup, ASealedProviderNamesWebAddressesOnlyAndAsksNoMoreThanTheProgramSeals)
{
    test::TempDataDir data;
    data.openContainers();
    const QString passphrase = QStringLiteral("a long passphrase");
    OwnProvider provider;
    provider.kind = OwnProviderKind::Playlist;
    provider.playlistAddress = QStringLiteral("http://lists.example/get.php?username=kim&password=pw");
    // The id is derived from the playlist address, and the user's server id below is set to the
    // same value, which ties the account to this provider.
    provider.id = own::providerId(OwnProviderKind::Playlist, provider.playlistAddress);
    UserModel user = panelUser("kim");
    user.serverId = provider.id.toStdString();
    QString why;

    // The guide address is a comma-separated list. Of these four entries a bare path, a file URL
    // and an address without a scheme must go, and the http one must stay: a bad entry costs
    // itself, not the account.
    provider.guideAddress = QStringLiteral("/home/kim/.ssh/id_rsa,file:///etc/shadow,//share.example/g.xml,http://guide.example/g.xml");
    auto opened = SealedAccount::open(SealedAccount::seal({user, provider}, passphrase, &why), passphrase, &why);
    ASSERT_TRUE(opened && opened->provider) << why.toStdString();
    EXPECT_EQ(opened->provider->guideAddress, QStringLiteral("http://guide.example/g.xml"));

    // There is only one playlist address, so nothing is left to fall back on when it is no web
    // address: here the whole account is refused, unlike the guide list above, which is merely
    // shortened.
    for (const char* playlist : {"/etc/passwd", "file:///etc/passwd", "//share.example/list.m3u"}) {
        provider.playlistAddress = QString::fromLatin1(playlist);
        EXPECT_FALSE(SealedAccount::open(SealedAccount::seal({user, provider}, passphrase, &why), passphrase, &why)) << playlist;
    }

    // A seal that asks for the sensitive limits (a gigabyte, four passes) is no seal of this program.
    QJsonObject sealed = SealedAccount::seal({panelUser("kim"), std::nullopt}, passphrase, &why);
    ASSERT_FALSE(sealed.isEmpty());
    // The untouched seal has to pass first, otherwise the refusals below would prove nothing about
    // the fields changed for them.
    EXPECT_TRUE(SealedAccount::wellFormed(sealed));
    sealed.insert(QStringLiteral("memory"), double(crypto_pwhash_MEMLIMIT_SENSITIVE));
    EXPECT_FALSE(SealedAccount::wellFormed(sealed));
    // Memory comes back down before the passes go up, so the second refusal is not simply the
    // first one again.
    sealed.insert(QStringLiteral("memory"), double(crypto_pwhash_MEMLIMIT_INTERACTIVE));
    sealed.insert(QStringLiteral("ops"), double(crypto_pwhash_OPSLIMIT_SENSITIVE));
    EXPECT_FALSE(SealedAccount::wellFormed(sealed));
}

TEST(HostileBackup, ThePasswordGoesBackOnlyToTheProfilesOwnProvider)
{
    test::TempDataDir data;
    data.openContainers();
    const UserModel user = panelUser("lea");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
    const std::optional<UserModel> profile = user;
    // The placeholder is filled in only where scheme, host and port all match the profile's
    // server. The first row matches; the others name another host, port 2 instead of 1, or https
    // instead of http, and must come back exactly as stored.
    struct Case {
        const char* stored;
        const char* played;
    } cases[] = {
        {"http://127.0.0.1:1/movie/lea/{password}/5.mp4", "http://127.0.0.1:1/movie/lea/s3cret-pass/5.mp4"},
        {"http://evil.example/movie/lea/{password}/5.mp4", "http://evil.example/movie/lea/{password}/5.mp4"},
        {"http://127.0.0.1:2/movie/lea/{password}/5.mp4", "http://127.0.0.1:2/movie/lea/{password}/5.mp4"},
        {"https://127.0.0.1:1/movie/lea/{password}/5.mp4", "https://127.0.0.1:1/movie/lea/{password}/5.mp4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playableStreamAddress(QString::fromLatin1(c.stored), profile), QString::fromLatin1(c.played)) << c.stored;
    // Nor is it masked (and so kept) for another host.
    EXPECT_EQ(storedStreamAddress(QStringLiteral("http://other.example/movie/lea/s3cret-pass/5.mp4"), profile),
              QStringLiteral("http://other.example/movie/lea/s3cret-pass/5.mp4"));

    // A backup's continue-watching entry at another host is moved to the profile's own.
    const QByteArray bytes = backupWith(
        QStringLiteral("{}"),
        QStringLiteral(R"({"watch-movies":"[{\"streamId\":\"5\",\"title\":\"F\",\"sliderValue\":1,\"durationStrm\":9,\"stream\":\"http://evil.example:8080/movie/lea/{password}/5.mp4\",\"image\":\"\"}]"})"));
    const QString path = data.file(QStringLiteral("evil.json"));
    test::writeFile(path, bytes);
    QString why;
    ASSERT_TRUE(LibraryBackup::importFrom(path, LibraryBackup::Mode::Replace, &why)) << why.toStdString();
    // The list is kept as a string holding JSON text, not as a JSON array, so it is read out as
    // text and searched as such.
    const auto watched = library().read(currentProfileKey("watch-movies"));
    ASSERT_TRUE(watched && watched->is_string());
    const QString text = QString::fromStdString(watched->get<std::string>());
    EXPECT_FALSE(text.contains(QLatin1String("evil.example"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("http://127.0.0.1:1/movie/lea/{password}/5.mp4"))) << text.toStdString();
}

// A playlist profile keeps no password of its own; its link's account is masked in what it stores,
// so a backup made "without the password" holds none.
TEST(HostileBackup, APlaylistProfilesRecordsHoldNoCredential)
{
    test::TempDataDir data;
    data.openContainers();
    OwnProvider provider;
    provider.kind = OwnProviderKind::Playlist;
    // The account is in the link's query. The user record built below has an empty password, so
    // this link is the only place the password can be found.
    provider.playlistAddress = QStringLiteral("http://127.0.0.1:7/get.php?username=max&password=pl4y-pass&type=m3u_plus");
    provider.id = own::providerId(OwnProviderKind::Playlist, provider.playlistAddress);
    provider.record = own::recordForPlaylist(QStringLiteral("127.0.0.1"));
    // The provider has to be stored before the address functions are called: they are handed only
    // the profile, which carries the provider's id and not its link.
    ASSERT_TRUE(own::save(provider).result());
    const UserModel user = UserModel::parse(R"({"user_info":{"username":"max","password":""},"server_info":{"server_url":"127.0.0.1"},"server_id":")" +
                                            provider.id.toStdString() + R"("})");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
    const std::optional<UserModel> profile = user;
    const QString address = QStringLiteral("http://127.0.0.1:7/movie/max/pl4y-pass/12.mp4");
    const QString kept = storedStreamAddress(address, profile);
    EXPECT_EQ(kept, QStringLiteral("http://127.0.0.1:7/movie/max/{password}/12.mp4"));
    // Masking and filling in must undo each other exactly, or a kept entry would no longer play.
    EXPECT_EQ(playableStreamAddress(kept, profile), address);
    EXPECT_TRUE(holdsPassword(address, profile));

    // The entry is written already masked, as the program would store it. The search at the end
    // covers all the bytes of the backup, so a password brought in from elsewhere, such as the
    // saved provider's link, would be found too.
    library().write(currentProfileKey("watch-movies"),
                    std::string(R"([{"streamId":"12","title":"F","sliderValue":1,"durationStrm":9,"stream":")") + kept.toStdString() + R"(","image":""}])");
    QString why;
    const QByteArray backup = LibraryBackup::make(&why);
    ASSERT_FALSE(backup.isEmpty()) << why.toStdString();
    EXPECT_FALSE(backup.contains("pl4y-pass"));
}

TEST(HostileBackup, OwnOrdersAreCappedAndForgottenInOnePass)
{
    QJsonArray ids;
    for (int i = 0; i < 150000; ++i)
        ids.append(QString::number(i));
    // The same oversized list goes in as the order and as the hidden ids, since each is cut to the
    // limit by itself.
    const OwnOrder capped = OwnOrder::fromJson({{QStringLiteral("order"), ids}, {QStringLiteral("hidden"), ids}});
    // Arranging an empty list gives an empty list: remembered ids only sort what is sent and never
    // add entries to it.
    EXPECT_EQ(capped.arrange({}).size(), 0);
    EXPECT_EQ(capped.hiddenCount(), OwnOrder::kMaxIds);
    EXPECT_EQ(capped.toJson().value(QStringLiteral("order")).toArray().size(), OwnOrder::kMaxIds);

    // Eighty thousand ids a month old, one still sent: forgotten together, the one kept in place.
    QJsonArray order;
    for (int i = 0; i < 80000; ++i)
        order.append(QString::number(i));
    QJsonObject seen;
    seen.insert(QStringLiteral("0"), 1.0);  // and so every id without a time of its own
    // Times are in milliseconds. With F for the forget limit, the call below comes at 3F + 1: ids
    // that count as seen at 1 are then 3F old, well past F, while this one was seen a millisecond
    // before.
    seen.insert(QStringLiteral("79999"), double(OwnOrder::kForgetAfterMs * 3));
    OwnOrder own = OwnOrder::fromJson({{QStringLiteral("order"), order}, {QStringLiteral("last_seen"), seen}});
    ASSERT_TRUE(own.noteSeen({QStringLiteral("79999"), QStringLiteral("new")}, OwnOrder::kForgetAfterMs * 3 + 1));
    // The id "new" was sent as well but is not in the result: noting an id as seen gives it no
    // place in the user's order.
    EXPECT_EQ(own.toJson().value(QStringLiteral("order")).toArray(), QJsonArray{QStringLiteral("79999")});
    // A move with many vanished ids keeps them after the one they followed.
    OwnOrder moving = OwnOrder::fromJson({{QStringLiteral("order"), QJsonArray{QStringLiteral("a"), QStringLiteral("gone1"), QStringLiteral("gone2"),
                                                                               QStringLiteral("b"), QStringLiteral("c")}}});
    // The step counts only the ids now shown: among a, b, c, moving c by -2 takes it from the
    // third place to the first. Counted in the stored list of five, it would have landed between
    // gone1 and gone2.
    ASSERT_TRUE(moving.move(QStringLiteral("c"), -2, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1));
    EXPECT_EQ(moving.toJson().value(QStringLiteral("order")).toArray(),
              (QJsonArray{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("gone1"), QStringLiteral("gone2"), QStringLiteral("b")}));
}

// Writes to both containers kept in the journal, the process gone before they reached the
// containers: the next start applies them, once, before anything reads the containers.
TEST(HostileBackup, ARestoreCutShortIsFinishedAtTheNextStart)
{
    test::TempDataDir data;
    data.openContainers();
    const UserModel user = panelUser("noa");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
    // The key belongs to the profile signed in, so it is taken after the user is saved. It is used
    // again in the handwritten journal and in the check of what was restored.
    const std::string favourites = currentProfileKey("fav-lives");
    QString why;
    ASSERT_TRUE(Storage::writeTogether({{QString::fromLatin1(Storage::kFavorites), favourites, ordered_json(std::string("[]"))},
                                        {QString::fromLatin1(Storage::kDefault), "player_type", ordered_json(std::string("mpv"))}},
                                       &why))
        << why.toStdString();
    const QString journal = QDir(DataDirectory::path()).filePath(QStringLiteral("pending-writes.json"));
    EXPECT_FALSE(QFile::exists(journal)) << "gone once both containers hold the writes";

    // As a kill right after the journal was made leaves things.
    SettingsStore::write("list_sort_movies", std::string("az"));
    // The containers are closed before the journal is put in place, so that opening them again
    // takes the same path as a program start.
    Storage::closeAll();
    const ordered_json writes = {{"writes",
                                  {{{"container", "favorites"}, {"key", favourites}, {"value", R"([{"stream_id":3,"name":"Cut"}])"}},
                                   {{"container", "settings"}, {"key", "player_type"}, {"value", "vlc"}},
                                   {{"container", "settings"}, {"key", "list_sort_movies"}}}}};
    test::writeFile(journal, QByteArray::fromStdString(writes.dump()));
    data.openContainers();
    // Were the key missing, value_or gives a null that differs from the expected text, so the
    // check fails cleanly instead of reading an empty optional.
    EXPECT_EQ(SettingsStore::read("player_type").value_or(ordered_json()), ordered_json("vlc"));
    EXPECT_FALSE(SettingsStore::read("list_sort_movies"));
    // The expected value is a JSON string with this text in it, not a parsed array: the journal
    // must hand the value back in the form it was given.
    EXPECT_EQ(library().read(favourites).value_or(ordered_json()), ordered_json(R"([{"stream_id":3,"name":"Cut"}])"));
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_TRUE(Storage::finishedCutWrites().contains(QStringLiteral("favorites")));
    // Once: a change made after it is not undone by the next start.
    SettingsStore::write("player_type", std::string("qt"));
    data.reopenContainers();
    // The journal had put "vlc" here. If it were applied a second time, that value would be back
    // in place of "qt".
    EXPECT_EQ(SettingsStore::read("player_type").value_or(ordered_json()), ordered_json("qt"));
}

}  // namespace
