// A profile's library and preferences in one file: the command line backs them up and brings
// them back into an emptied profile; a merge keeps what the profile has and adds what it lacks,
// a replace takes the file's; locks are only ever added; every refused file (newer, broken,
// foreign, hostile, too large) is refused with its reason before anything is written.
#include "helpers/SettingsStore.h"
#include "logic/library/LibraryBackup.h"
#include "logic/library/OwnChannelList.h"
#include "logic/library/SealedAccount.h"
#include "repository/own/OwnProviders.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/ProfileKey.h"
#include "repository/locale/Storage.h"
#include "repository/models/UserModel.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Holds the lists of all profiles side by side; the key made by currentProfileKey tells them
// apart, so somebody has to be signed in before a test reads or writes here.
JsonContainer& library() { return Storage::container(QString::fromLatin1(Storage::kFavorites)); }

// Each profile made here has the same password and server address, which lets the tests search a
// backup for those exact texts. A failed ASSERT leaves only this helper, not the test that called
// it.
void signIn(const char* name)
{
    const UserModel user = UserModel::parse(std::string(R"({"user_info":{"username":")") + name +
                                            R"(","password":"s3cret-pass"},"server_info":{"server_url":"http://127.0.0.1:1"},"server_id":"1"})");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
}

// The list is stored as one JSON text, not as a JSON array, which is why it is wrapped in a
// string.
void put(const char* suffix, const char* listText) { library().write(currentProfileKey(suffix), std::string(listText)); }

// A missing key and a value that is no text both come back as an empty string, so a caller's
// contains() check simply fails.
QString stored(const char* suffix)
{
    const auto value = library().read(currentProfileKey(suffix));
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

// The command line is a separate process that sees only what is on disk. Changes made here have to
// be written out before cli() runs, or it would work on older data.
void flushAll()
{
    for (const char* name : {Storage::kDefault, Storage::kFavorites, Storage::kDownloads})
        Storage::container(QString::fromLatin1(name)).flush().waitForFinished();
}

struct Cli {
    int code = -1;
    QString out, err;
};
// Runs the backup command on the given data folder and blocks until it ends, for 60 seconds at
// most. The input reaches the program on its standard input, which is how the tests hand over a
// passphrase.
Cli cli(const QString& dataDir, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), QStringList{QStringLiteral("--data-dir"), dataDir, QStringLiteral("backup")} + arguments);
    process.write(input);
    // The channel closes once the buffered input has been written. The program then meets the end
    // of its input instead of waiting for more.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// What a backup of the profile holds now, without its time.
QJsonObject snapshot()
{
    QString why;
    QJsonObject all = QJsonDocument::fromJson(LibraryBackup::make(&why)).object();
    // Two backups of the same content differ in this field alone, and it would make every
    // comparison of snapshots fail.
    all.remove(QStringLiteral("created_ms"));
    return all;
}

}  // namespace

TEST(LibraryBackup, TheCommandLineBacksUpAndRestoresAProfilesLibrary)
{
    test::TempDataDir data;
    data.openContainers();
    signIn("anna");
    // One id is a number and the other a text, since lists may hold either form.
    put("fav-lives", R"([{"stream_id":7,"name":"News"},{"stream_id":"8","name":"Sport"}])");
    put("watch-movies", R"([{"streamId":"501","title":"Film","sliderValue":600,"durationStrm":5400,"stream":"movie/501.mp4","image":""}])");
    // The channel list is one instance for the whole process, so it has to load this profile's
    // choices before they are changed.
    OwnChannelList::instance().reload();
    OwnChannelList::instance().setGroupHidden(QStringLiteral("live"), QStringLiteral("2"), true);
    SettingsStore::write("player_type", std::string("vlc"));
    SettingsStore::write("list_sort_movies", std::string("az"));
    SettingsStore::write("parental_locked_ids", ordered_json::array({"live:7"}));
    SettingsStore::write("recent_channels_v1", ordered_json::array({ordered_json{{"streamId", "7"}, {"name", "News"}}}));
    flushAll();
    const QJsonObject before = snapshot();

    const QString file = data.file(QStringLiteral("anna.backup.json"));
    const Cli exported = cli(data.path(), {QStringLiteral("export"), file});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    const QByteArray text = test::readFile(file);
    EXPECT_FALSE(text.contains("s3cret-pass")) << "never the password";
    EXPECT_TRUE(text.contains("\"fav-lives\""));

    // The profile goes and comes back empty.
    for (const char* suffix : {"fav-lives", "watch-movies", "channel-list"})
        library().remove(currentProfileKey(suffix));
    for (const char* key : {"player_type", "list_sort_movies", "parental_locked_ids", "recent_channels_v1"})
        SettingsStore::remove(key);
    flushAll();
    // Guards the test itself: if the removal had changed nothing, finding the same snapshot after
    // the import would prove nothing.
    ASSERT_NE(snapshot(), before);

    // Without --replace an import merges. Into an emptied profile that brings back everything, as
    // there is nothing of its own to keep.
    const Cli imported = cli(data.path(), {QStringLiteral("import"), file});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.startsWith(QStringLiteral("merged from"))) << imported.out.toStdString();
    // The import was written by the other process. The containers are opened again and the channel
    // list reloaded, so that the snapshot shows the files and not what this process still holds in
    // memory.
    data.reopenContainers();
    OwnChannelList::instance().reload();
    EXPECT_EQ(snapshot(), before) << QJsonDocument(snapshot()).toJson().toStdString() << "\n---\n" << QJsonDocument(before).toJson().toStdString();
    EXPECT_TRUE(stored("fav-lives").contains(QStringLiteral("Sport")));
    EXPECT_TRUE(OwnChannelList::instance().groupHidden(QStringLiteral("live"), QStringLiteral("2")));

    // --replace belongs to import. Wrong usage ends with code 2, which sets it apart from the 1 of
    // a refused file.
    const Cli usage = cli(data.path(), {QStringLiteral("export"), file, QStringLiteral("--replace")});
    EXPECT_EQ(usage.code, 2);
}

TEST(LibraryBackup, MergeKeepsWhatTheProfileHasReplaceTakesTheFilesAndLocksOnlyGrow)
{
    test::TempDataDir data;
    data.openContainers();
    signIn("ben");
    put("fav-movies", R"([{"stream_id":1,"name":"One"},{"stream_id":2,"name":"Two"}])");
    SettingsStore::write("player_type", std::string("vlc"));
    SettingsStore::write("parental_locked_ids", ordered_json::array({"live:1"}));
    OwnChannelList::instance().reload();
    OwnChannelList::instance().setGroupHidden(QStringLiteral("live"), QStringLiteral("10"), true);
    // Group 10 now has a choice of the profile's own, a hidden channel but no order. The file
    // brings an order for the same group, so the two meet below.
    OwnChannelList::instance().setChannelHidden(QStringLiteral("10"), QStringLiteral("6"), true);

    // Each part of the file meets the profile in two ways: film 2, the live groups, channel group
    // 10 and player_type exist on both sides, while film 3, the movie groups, channel group 11 and
    // subtitle_size are only in the file. The favourites are a JSON text inside the JSON, as they
    // are stored, but the channel list is a plain object.
    const QByteArray file = R"({"format":"quorvel-backup","version":1,"profile":"someone",
        "library":{"fav-movies":"[{\"stream_id\":\"2\",\"name\":\"Two (theirs)\"},{\"stream_id\":3,\"name\":\"Three\"}]",
                   "channel-list":{"format":1,"groups":{"live":{"order":[],"hidden":["20"]},"movies":{"order":[],"hidden":["30"]}},
                                   "channels":{"10":{"order":["7","5"],"hidden":[]},"11":{"order":[],"hidden":["8"]}},"own_numbers":true}},
        "settings":{"player_type":"mpv","subtitle_size":"large","parental_locked_ids":["movie:5"]}})";
    QString why;
    // check only parses and validates the bytes; nothing is written before apply. The same
    // contents can therefore be applied twice below, once in each mode.
    const auto contents = LibraryBackup::check(file, &why);
    ASSERT_TRUE(contents) << why.toStdString();
    EXPECT_EQ(contents->profile, QStringLiteral("someone"));

    ASSERT_TRUE(LibraryBackup::apply(*contents, LibraryBackup::Mode::Merge, &why)) << why.toStdString();
    // apply changes what is stored, so the instance has to load it again before its answers can be
    // compared.
    OwnChannelList::instance().reload();
    // Reads the stored text anew on each call, so the same lambda serves after the merge and after
    // the replace.
    auto names = [] {
        QStringList out;
        for (const QJsonValue& item : QJsonDocument::fromJson(stored("fav-movies").toUtf8()).array())
            out << item.toObject().value(QStringLiteral("name")).toString();
        return out;
    };
    // The file's "2" equals the stored 2 and is dropped along with its different name; only film 3
    // is new, and it goes to the end.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})) << "ids as numbers or texts are one";
    EXPECT_EQ(SettingsStore::readText("player_type").value_or(""), "vlc") << "the profile's own setting stays";
    EXPECT_EQ(SettingsStore::readText("subtitle_size").value_or(""), "large") << "one it lacked is added";
    auto& own = OwnChannelList::instance();
    EXPECT_TRUE(own.groupHidden(QStringLiteral("live"), QStringLiteral("10")));
    // Hidden groups are not united one by one. The profile has a choice for live, so the file's
    // whole live entry is passed over, group 20 included.
    EXPECT_FALSE(own.groupHidden(QStringLiteral("live"), QStringLiteral("20"))) << "the profile's own choices of a kind stay";
    EXPECT_TRUE(own.groupHidden(QStringLiteral("movies"), QStringLiteral("30"))) << "a kind it had none of takes the file's";
    // Locks are the exception to keeping one side: both lists are united, the profile's own first.
    EXPECT_EQ(SettingsStore::read("parental_locked_ids")->dump(), R"(["live:1","movie:5"])");
    // The same rule one level down: hiding channel 6 was a choice for group 10, so the file's
    // order for that group is not taken, although the profile had no order there.
    EXPECT_FALSE(own.channelChoices(QStringLiteral("10")).hasOwnOrder()) << "a group's channels the profile chose for stay";
    EXPECT_TRUE(own.channelChoices(QStringLiteral("10")).isHidden(QStringLiteral("6")));
    EXPECT_TRUE(own.channelChoices(QStringLiteral("11")).isHidden(QStringLiteral("8"))) << "a group it had none for takes the file's";
    EXPECT_TRUE(own.ownNumbers());

    // Runs on the result of the merge, not on the first state, so what the merge kept or added has
    // to give way as well.
    ASSERT_TRUE(LibraryBackup::apply(*contents, LibraryBackup::Mode::Replace, &why)) << why.toStdString();
    OwnChannelList::instance().reload();
    // Film 1 is gone and film 2 has the file's name: the list is exchanged as a whole, not entry
    // by entry.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Two (theirs)"), QStringLiteral("Three")}));
    EXPECT_EQ(SettingsStore::readText("player_type").value_or(""), "mpv");
    EXPECT_TRUE(own.groupHidden(QStringLiteral("live"), QStringLiteral("20")));
    EXPECT_FALSE(own.groupHidden(QStringLiteral("live"), QStringLiteral("10")));
    // The provider sends 5, 6, 7 and the file orders 7 before 5. Channel 6 is not placed by the
    // file; its next neighbour at the provider is 7, so it goes in front of that one and the
    // result is 6, 7, 5.
    EXPECT_EQ(own.channelChoices(QStringLiteral("10")).arrange({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}),
              (QStringList{QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("5")}))
        << "the file's order; one it does not place goes before its neighbour at the provider";
    // The file lists no hidden channels for group 10, so the profile's hidden channel 6 is shown
    // again.
    EXPECT_FALSE(own.channelChoices(QStringLiteral("10")).isHidden(QStringLiteral("6")));
    // live:1 is not in the file and still stays, so a replace unites the locks just as a merge
    // does.
    EXPECT_EQ(SettingsStore::read("parental_locked_ids")->dump(), R"(["live:1","movie:5"])") << "a backup never unlocks";
}

TEST(LibraryBackup, ARefusedFileChangesNothing)
{
    test::TempDataDir data;
    data.openContainers();
    signIn("cleo");
    put("fav-lives", R"([{"stream_id":7,"name":"News"}])");
    SettingsStore::write("player_type", std::string("vlc"));
    // Taken once, before the first refusal, and compared after the last, so a write by any of the
    // imports in between would show.
    const QJsonObject before = snapshot();
    struct Case {
        const char* name;
        QByteArray bytes;
        // Only a part of the message, searched for with contains(), so the wording around it may
        // change.
        const char* reason;
    } cases[] = {
        {"from a newer version", R"({"format":"quorvel-backup","version":2,"library":{},"settings":{}})", "newer version"},
        {"broken JSON", R"({"format":"quorvel-backup","version":1,"library":{)", "cannot be read"},
        {"not a backup", R"({"user_info":{"username":"x"}})", "not a backup"},
        {"no version", R"({"format":"quorvel-backup","library":{},"settings":{}})", "version"},
        {"an unknown part", R"({"format":"quorvel-backup","version":1,"library":{"../../settings":"[]"},"settings":{}})", "unknown part"},
        {"a list that is none", R"({"format":"quorvel-backup","version":1,"library":{"fav-lives":"{\"a\":1}"},"settings":{}})", "fav-lives"},
        {"a setting it does not carry", R"({"format":"quorvel-backup","version":1,"library":{},"settings":{"parental_pin_hash":"00"}})", "unknown setting"},
        {"a wrong type", R"({"format":"quorvel-backup","version":1,"library":{},"settings":{"player_type":["mpv"]}})", "player_type"},
        {"a hostile account", R"({"format":"quorvel-backup","version":1,"library":{},"settings":{},"account":{"kdf":"argon2id13","ops":2,"memory":1e15,"salt":"AAAAAAAAAAAAAAAAAAAAAA==","nonce":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA","box":"AAAAAAAAAAAAAAAAAAAAAAAA"}})", "saved account"},
        {"an account that is none", R"({"format":"quorvel-backup","version":1,"library":{},"settings":{},"account":"s3cret"})", "saved account"},
        {"the good part before a bad one", R"({"format":"quorvel-backup","version":1,"library":{"fav-lives":"[]"},"settings":{"subtitle_size":7}})", "subtitle_size"},
    };
    // The last case matters most for the order of work: its empty favourites list is valid and
    // comes before a setting of the wrong type. An import that wrote each part as soon as it was
    // read would already have lost the stored channel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = data.file(QStringLiteral("refused.json"));
        test::writeFile(path, c.bytes);
        // Both modes must refuse for the same reason, since a file is judged before the mode has
        // any effect.
        for (const auto mode : {LibraryBackup::Mode::Merge, LibraryBackup::Mode::Replace}) {
            QString why;
            EXPECT_FALSE(LibraryBackup::importFrom(path, mode, &why));
            EXPECT_TRUE(why.contains(QString::fromLatin1(c.reason))) << why.toStdString();
        }
    }
    // Too large to be one: refused before it is read.
    QFile huge(data.file(QStringLiteral("huge.json")));
    // One byte above the limit is the smallest size that is refused. resize() sets the length
    // without the test having to produce that much content.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(LibraryBackup::kMaxFileBytes + 1));
    huge.close();
    QString why;
    EXPECT_FALSE(LibraryBackup::importFrom(huge.fileName(), LibraryBackup::Mode::Replace, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("too large"))) << why.toStdString();
    // For a missing file only the refusal is checked, not the wording of its reason.
    EXPECT_FALSE(LibraryBackup::importFrom(data.file(QStringLiteral("missing.json")), LibraryBackup::Mode::Merge, &why));
    EXPECT_EQ(snapshot(), before);

    // Refused on the command line too, with exit code 1 and the reason.
    flushAll();
    // The first case in the table is the newer version, so the command line has to report the same
    // reason as the direct call did.
    test::writeFile(data.file(QStringLiteral("newer.json")), cases[0].bytes);
    const Cli newer = cli(data.path(), {QStringLiteral("import"), data.file(QStringLiteral("newer.json")), QStringLiteral("--replace")});
    EXPECT_EQ(newer.code, 1);
    EXPECT_TRUE(newer.err.contains(QStringLiteral("newer version"))) << newer.err.toStdString();
}

TEST(LibraryBackup, TheAccountTravelsOnlySealedAndComesBackWithItsPassphrase)
{
    test::TempDataDir data;
    data.openContainers();
    signIn("dora");
    put("fav-series", R"([{"series_id":44,"name":"Saga"}])");
    flushAll();
    const QString file = data.file(QStringLiteral("dora.backup.json"));
    const QByteArray passphrase = "correct horse battery";

    // The passphrase is read as a line from standard input, so it does not appear among the
    // arguments.
    const Cli tooShort = cli(data.path(), {QStringLiteral("export"), file, QStringLiteral("--with-password")}, "short\n");
    EXPECT_EQ(tooShort.code, 1);
    EXPECT_TRUE(tooShort.err.contains(QStringLiteral("too short"))) << tooShort.err.toStdString();
    // The passphrase is judged before anything is written, so a refused export leaves no file
    // behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(file));

    // The line break only ends the passphrase and is not part of it: the seal is opened further
    // down with the same text without it.
    const Cli exported = cli(data.path(), {QStringLiteral("export"), file, QStringLiteral("--with-password")}, passphrase + "\n");
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    const QByteArray text = test::readFile(file);
    EXPECT_FALSE(text.contains("s3cret-pass")) << "the password is sealed, never in the clear";
    EXPECT_FALSE(text.contains("127.0.0.1")) << "so is the server";
    EXPECT_TRUE(text.contains("\"account\""));

    // A new machine: nobody signed in, no saved profile, an empty library.
    QCoro::waitFor(LocaleApi::logOut());
    std::vector<UserModel> nobody;
    // The saved profiles are a list apart from the signed-in one, so logging out is not enough and
    // the list is emptied too.
    QCoro::waitFor(LocaleApi::saveAllUsers(std::move(nobody)));
    library().remove(currentProfileKey("fav-series"));
    flushAll();
    ASSERT_FALSE(LocaleApi::getUser());

    const Cli wrong = cli(data.path(), {QStringLiteral("import"), file, QStringLiteral("--with-password")}, "not the passphrase\n");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("does not open"))) << wrong.err.toStdString();
    // The file does hold an account, but without the option it is not opened, so the import has
    // nobody to give the library to.
    const Cli without = cli(data.path(), {QStringLiteral("import"), file});
    EXPECT_EQ(without.code, 1) << "without the account there is no profile to restore into";
    EXPECT_TRUE(without.err.contains(QStringLiteral("Nobody is signed in"))) << without.err.toStdString();
    // Both refused imports ran in the other process, so the containers are opened again to see
    // what is really on disk.
    data.reopenContainers();
    EXPECT_FALSE(LocaleApi::getUser()) << "a refused import writes nothing";
    EXPECT_TRUE(LocaleApi::getAllUsers().empty());

    const Cli restored = cli(data.path(), {QStringLiteral("import"), file, QStringLiteral("--with-password")}, passphrase + "\n");
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    data.reopenContainers();
    // Nobody was signed in, so the restored profile becomes the signed-in one. The case of
    // somebody else being signed in follows further down.
    const std::optional<UserModel> user = LocaleApi::getUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->username().value_or(""), "dora");
    EXPECT_EQ(user->userInfo->password(), "s3cret-pass");
    EXPECT_EQ(user->serverInfo->serverUrl().value_or(""), "http://127.0.0.1:1");
    ASSERT_EQ(LocaleApi::getAllUsers().size(), 1u);
    EXPECT_TRUE(stored("fav-series").contains(QStringLiteral("Saga"))) << "the library came back into the restored profile";

    // Restored while someone else is signed in: kept among the saved profiles, in place of the
    // same profile saved before; the signed-in profile stays.
    QString why;
    // read takes a path where check takes bytes. Neither needs the passphrase: the contents come
    // back with the account still sealed, and openAccount unseals it.
    const auto contents = LibraryBackup::read(file, &why);
    ASSERT_TRUE(contents) << why.toStdString();
    // Differs from the right passphrase in its last letter only; close is not enough.
    EXPECT_FALSE(LibraryBackup::openAccount(*contents, QStringLiteral("correct horse batterz"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("does not open"))) << why.toStdString();
    const auto account = LibraryBackup::openAccount(*contents, QString::fromUtf8(passphrase), &why);
    ASSERT_TRUE(account) << why.toStdString();
    signIn("emil");
    ASSERT_TRUE(QCoro::waitFor(LibraryBackup::restoreAccount(*account)));
    // The second call finds the profile already saved and has to replace it instead of adding
    // another entry.
    QCoro::waitFor(LibraryBackup::restoreAccount(*account));
    EXPECT_EQ(LocaleApi::getUser()->username().value_or(""), "emil");
    // The restore on the command line and the two here all concern the same profile, which makes
    // one entry. Signing in emil through saveUser adds none to this list.
    EXPECT_EQ(LocaleApi::getAllUsers().size(), 1u) << "one entry per profile";

    // A seal whose box was changed does not open.
    QJsonObject tampered = QJsonDocument::fromJson(text).object();
    QJsonObject seal = tampered.value(QStringLiteral("account")).toObject();
    QByteArray box = QByteArray::fromBase64(seal.value(QStringLiteral("box")).toString().toLatin1());
    // Flips the lowest bit of the middle byte. The box keeps its length and is still valid base64,
    // so only opening the seal can notice the change.
    box[box.size() / 2] = char(box[box.size() / 2] ^ 1);
    seal.insert(QStringLiteral("box"), QString::fromLatin1(box.toBase64()));
    tampered.insert(QStringLiteral("account"), seal);
    // Passes, because check looks at the form of the sealed account and cannot look inside without
    // the passphrase.
    const auto changed = LibraryBackup::check(QJsonDocument(tampered).toJson(), &why);
    ASSERT_TRUE(changed) << why.toStdString();
    // The passphrase is the right one here, yet the reason is the same as for a wrong one.
    EXPECT_FALSE(LibraryBackup::openAccount(*changed, QString::fromUtf8(passphrase), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("does not open"))) << why.toStdString();
}

// A profile signed in by panel address has no directory record: the record the program made for
// its panel travels in the seal, and comes back with the account. A seal naming a provider that is
// not the profile's own is refused.
TEST(LibraryBackup, AnAddressProfilesOwnProviderTravelsInTheSeal)
{
    test::TempDataDir data;
    data.openContainers();
    const QString address = QStringLiteral("http://127.0.0.1:1");
    OwnProvider provider;
    // The id is derived from the kind and the address. The profile below carries it as its
    // server_id, and that is the link between the two records.
    provider.id = own::providerId(OwnProviderKind::Address, address);
    provider.kind = OwnProviderKind::Address;
    provider.record.name = std::string("Panel of mine");
    provider.record.hosts = ordered_json{{"0", address.toStdString()}};
    // The guide address repeats the user name and password in its query, so it has to be sealed
    // just like the account.
    provider.guideAddress = QStringLiteral("http://127.0.0.1:1/xmltv.php?username=fay&password=s3cret-pass");
    ASSERT_TRUE(own::save(provider).result());
    const UserModel user = UserModel::parse(R"({"user_info":{"username":"fay","password":"s3cret-pass"},"server_info":{"server_url":"http://127.0.0.1:1"},"server_id":")" +
                                            provider.id.toStdString() + R"("})");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
    const QString passphrase = QStringLiteral("a long passphrase");
    QString why;
    const QByteArray file = LibraryBackup::make(&why, passphrase);
    ASSERT_FALSE(file.isEmpty()) << why.toStdString();
    EXPECT_FALSE(file.contains("s3cret-pass")) << "nor the guide address with the account in it";

    // Gone from this machine: the profile, then its provider with it.
    QCoro::waitFor(LocaleApi::logOut());
    // Has to come after the logout: while the profile is signed in, its server_id still refers to
    // this provider.
    ASSERT_TRUE(own::forgetIfUnused(provider.id).result());
    ASSERT_FALSE(own::find(provider.id));

    const auto contents = LibraryBackup::check(file, &why);
    ASSERT_TRUE(contents) << why.toStdString();
    const auto account = LibraryBackup::openAccount(*contents, passphrase, &why);
    ASSERT_TRUE(account) << why.toStdString();
    // The provider is an optional part of the opened account. It has to be there before the
    // restore, since this machine no longer has a record to fall back on.
    ASSERT_TRUE(account->provider);
    // One call brings back both the provider's record and the profile that refers to it.
    ASSERT_TRUE(QCoro::waitFor(LibraryBackup::restoreAccount(*account)));
    const std::optional<OwnProvider> back = own::find(provider.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->record.name.value_or(""), "Panel of mine");
    EXPECT_EQ(back->guideAddress, provider.guideAddress);
    ASSERT_TRUE(LocaleApi::getUser());
    EXPECT_EQ(LocaleApi::getUser()->serverId.value_or(""), provider.id.toStdString());

    UserModel other = user;
    // The profile now names server 1 while the provider keeps its own id, so the two no longer
    // belong together.
    other.serverId = std::string("1");
    // Sealing does not compare the two and succeeds; the mismatch is found when the seal is
    // opened.
    const QJsonObject foreign = SealedAccount::seal({other, provider}, passphrase, &why);
    ASSERT_FALSE(foreign.isEmpty()) << why.toStdString();
    EXPECT_FALSE(SealedAccount::open(foreign, passphrase, &why));
    // Not the message for a wrong passphrase: the seal does open, but what it holds is refused.
    EXPECT_TRUE(why.contains(QStringLiteral("cannot be read"))) << why.toStdString();
}
