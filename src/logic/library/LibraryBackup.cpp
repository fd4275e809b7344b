/*
 * Saves the signed-in profile's library, a fixed choice of preferences and, if asked, a sealed
 * account as one JSON file, and restores such a file. On the way out, draft() collects the data
 * from the stores and finish() seals the account and prints the text. On the way in, read() and
 * check() refuse an unsuitable file before anything is stored, restoreAccount() brings back the
 * account, and apply() works out all library and settings writes before handing them over
 * together. The tables kLibrary and kPreferences rule both directions. Failures are told through
 * `why`, which must point to a string.
 */
#include "logic/library/LibraryBackup.h"

#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "helpers/SettingsStore.h"
#include "logic/library/OwnOrder.h"
#include "logic/library/SealedAccount.h"
#include "repository/api/StoredStreamAddress.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/ProfileKey.h"
#include "repository/locale/Storage.h"
#include "repository/models/json/BoundedJson.h"
#include "repository/own/OwnProviders.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

namespace quorvel::LibraryBackup {

namespace {

// Written by draft() and demanded by check(): with another text here, backups made before would be
// refused.
const char* const kFormat = "quorvel-backup";

QString tr(const char* text) { return QCoreApplication::translate("LibraryBackup", text); }

// The profile's library entries: key suffix, and the field that names an item (empty: the entry
// is one object, not a list).
struct LibraryEntry {
    const char* suffix;
    const char* idField;
};
// check() refuses a file that holds a part not named here, so taking a row out makes older backups
// with that part unreadable. The id fields are spelled as the stored items spell them: favourites
// use stream_id or series_id, the watch lists streamId.
constexpr LibraryEntry kLibrary[] = {
    {"fav-lives", "stream_id"}, {"fav-movies", "stream_id"}, {"fav-series", "series_id"},
    {"watch-movies", "streamId"}, {"watch-series", "streamId"}, {"channel-list", ""},
};

// The preferences a backup carries, with the JSON type each must have.
enum class Type { Bool, Number, Text, List };
struct Preference {
    const char* key;
    Type type;
};
// A preference that is not listed is neither exported nor accepted. Removing a row, or changing
// its type, makes check() refuse whole files that still carry the old form.
constexpr Preference kPreferences[] = {
    {"player_type", Type::Text},
    {"stream_format", Type::Text},
    {"stream_quality_v1", Type::Text},
    {"stream_quality_adaptive", Type::Bool},
    {"preferred_audio_language", Type::Text},
    {"preferred_subtitle_language", Type::Text},
    {"subtitle_size", Type::Text},
    {"subtitle_color_argb", Type::Number},
    {"subtitle_bg_opacity", Type::Number},
    {"live_back_buffer_minutes", Type::Number},
    {"recording_minutes_before", Type::Number},
    {"recording_minutes_after", Type::Number},
    {"show_hidden_groups", Type::Bool},
    {"a11y_text_scale", Type::Text},
    {"a11y_reduced_motion", Type::Bool},
    {"a11y_high_contrast", Type::Bool},
    {"recent_channels_v1", Type::List},
    {"parental_locked_ids", Type::List},
};
// Sort settings are an open set of keys, so they are known by this prefix instead of by a row
// each.
constexpr const char* kSortPrefix = "list_sort_";

JsonContainer& library() { return Storage::container(QString::fromLatin1(Storage::kFavorites)); }

const LibraryEntry* libraryEntry(const QString& suffix)
{
    for (const LibraryEntry& entry : kLibrary)
        if (suffix == QLatin1String(entry.suffix))
            return &entry;
    return nullptr;
}

std::optional<Type> preferenceType(const QString& key)
{
    for (const Preference& p : kPreferences)
        if (key == QLatin1String(p.key))
            return p.type;
    // The 64 characters include the 10 of the prefix, which leaves 54 for the rest of the key.
    if (key.startsWith(QLatin1String(kSortPrefix)) && key.size() <= 64)
        return Type::Text;
    // No type means two things: draft() passes over the key, while check() refuses the file.
    return std::nullopt;
}

// Tests the outer type, and the length of texts; what a list holds is not looked at here.
bool hasType(const QJsonValue& value, Type type)
{
    switch (type) {
    case Type::Bool: return value.isBool();
    case Type::Number: return value.isDouble();
    case Type::Text: return value.isString() && value.toString().size() <= 4096;
    case Type::List: return value.isArray();
    }
    return false;
}

// Qt's JSON documents have an array or an object at the top, so a bare value travels inside an
// array of one: true becomes [true], and element 0 is taken out again.
QJsonValue toQt(const ordered_json& value)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(ordered_json::array({value}).dump()));
    return document.array().at(0);
}

// The way back from toQt(), with the same wrapping in an array of one.
ordered_json toStored(const QJsonValue& value)
{
    return ordered_json::parse(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString()).at(0);
}

// A list entry's items (stored as JSON text), or nothing when the text is no list of objects.
std::optional<QJsonArray> itemsOf(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    // An empty array passes, so the text "[]" gives an empty list and not nothing. Callers that
    // treat the two alike use value_or().
    for (const QJsonValue& item : document.array())
        if (!item.isObject())
            return std::nullopt;
    return document.array();
}

// How deep a value nests (a number or a text: 0).
int depthOf(const QJsonValue& value)
{
    // Each array or object adds one level, even an empty one: 5 gives 0, [] gives 1 and [[5]]
    // gives 2.
    int deepest = 0;
    if (value.isArray())
        for (const QJsonValue& each : value.toArray())
            deepest = std::max(deepest, depthOf(each));
    else if (value.isObject())
        for (const QJsonValue& each : value.toObject())
            deepest = std::max(deepest, depthOf(each));
    else
        return 0;
    return deepest + 1;
}

// Continue-watching entries from a backup as this profile keeps them: an address that would take
// the profile's password to another host is moved to the profile's own provider.
QJsonValue ownedWatching(const QJsonValue& text, const std::optional<UserModel>& profile)
{
    // A value that is no list of objects is handed back untouched; judging it is the work of
    // check().
    const std::optional<QJsonArray> items = itemsOf(text);
    if (!items)
        return text;
    QJsonArray kept;
    bool changed = false;
    for (const QJsonValue& item : *items) {
        QJsonObject entry = item.toObject();
        const QJsonValue stream = entry.value(QStringLiteral("stream"));
        if (stream.isString()) {
            const std::optional<QString> own = ownStreamAddress(stream.toString(), profile);
            // When no own address can be made, `own` is empty and so differs from the text. That
            // marks the list as changed for a dropped entry as well as for a moved one.
            changed = changed || own != stream.toString();
            if (!own)
                continue;
            entry.insert(QStringLiteral("stream"), *own);
        }
        // Entries whose stream is absent or not a text are kept as they are.
        kept.append(entry);
    }
    // Unchanged, the file's text stays as it stands.
    return changed ? QJsonValue(QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact))) : text;
}

// Brings ids to one form, so that the number 42 and the text "42" are the same item. The 17 digits
// keep long whole numbers from being rounded or written with an exponent. An item without the
// field gets an empty id.
QString idOf(const QJsonObject& item, const char* field)
{
    const QJsonValue id = item.value(QLatin1String(field));
    return id.isDouble() ? QString::number(id.toDouble(), 'g', 17) : id.toString();
}

QString textOf(const QJsonArray& items) { return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact)); }

// The profile's items first, then the backup's that it lacks.
QJsonArray mergedItems(const QJsonArray& own, const QJsonArray& backup, const char* idField)
{
    // The own items keep their order and their contents, even where the backup has another version
    // of the same item. Own ids 5, 7 and backup ids 7, 9, 9 give 5, 7, 9.
    QJsonArray out = own;
    QSet<QString> known;
    for (const QJsonValue& item : own)
        known.insert(idOf(item.toObject(), idField));
    for (const QJsonValue& item : backup)
        if (const QString id = idOf(item.toObject(), idField); !known.contains(id)) {
            // Remembered at once, so an id repeated within the backup is added a single time.
            known.insert(id);
            out.append(item);
        }
    return out;
}

// A union that keeps the own locks in front: own "3" with backup "3", "8" gives "3", "8". No lock
// of the profile is lost.
QJsonArray mergedLocks(const QJsonArray& own, const QJsonArray& backup)
{
    QJsonArray out = own;
    for (const QJsonValue& id : backup)
        if (!out.contains(id))
            out.append(id);
    return out;
}

}  // namespace

// Takes all it needs out of the stores, so that finish() works on the returned draft alone.
std::optional<Draft> draft(QString* why, bool withAccount)
{
    const std::optional<UserModel> profile = LocaleApi::getUser();
    if (!profile) {
        *why = tr("Nobody is signed in: there is no library to back up");
        return std::nullopt;
    }
    QJsonObject entries;
    // An entry that is absent or null is left out of the file. The gap has a meaning on restore:
    // merging leaves the profile's entry alone, replacing writes that entry without a value.
    for (const LibraryEntry& entry : kLibrary)
        if (const auto stored = library().read(profileKey(profile, entry.suffix)); stored && !stored->is_null())
            entries.insert(QLatin1String(entry.suffix), toQt(*stored));
    QJsonObject settings;
    auto& store = Storage::container(QString::fromLatin1(Storage::kDefault));
    // Goes through the stored keys, not the table, because the sort settings have no fixed names.
    for (const std::string& key : store.keys()) {
        const QString name = QString::fromStdString(key);
        if (preferenceType(name))
            if (const auto stored = store.read(key))
                settings.insert(name, toQt(*stored));
    }
    Draft made;
    made.file = QJsonObject{{QStringLiteral("format"), QLatin1String(kFormat)},
                            {QStringLiteral("version"), kVersion},
                            {QStringLiteral("created_ms"), double(Clock::instance().nowMs())},
                            {QStringLiteral("profile"), QString::fromStdString(profile->username().value_or(std::string()))},
                            {QStringLiteral("library"), entries},
                            {QStringLiteral("settings"), settings}};
    // The provider is looked up by the profile's server id and travels with the account, since
    // restoreAccount() saves it ahead of the profile.
    if (withAccount)
        made.account = SealedAccount::Account{*profile, own::find(QString::fromStdString(profile->serverId.value_or(std::string())))};
    return made;
}

QByteArray finish(const Draft& draft, const QString& passphrase, QString* why)
{
    QJsonObject file = draft.file;
    if (draft.account) {
        const QJsonObject sealed = SealedAccount::seal(*draft.account, passphrase, why);
        // An empty object means that sealing failed. The empty result then stops the export, so no
        // backup is written that lacks the account the user asked for.
        if (sealed.isEmpty())
            return {};
        file.insert(QStringLiteral("account"), sealed);
    }
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

QByteArray make(QString* why, const QString& passphrase)
{
    // An empty passphrase means a backup without the account.
    const std::optional<Draft> made = draft(why, !passphrase.isEmpty());
    return made ? finish(*made, passphrase, why) : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* why)
{
    // QSaveFile writes to a temporary file and puts it in the target's place at commit().
    // Returning before that leaves an earlier backup at this path as it was.
    QSaveFile file(path);
    // What a backup holds (the library, maybe a sealed account) is the user's alone.
    const bool opened = file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The order matters: commit() is reached only when the file was opened, its permissions were
    // set and every byte was taken.
    if (!opened || file.write(bytes) != bytes.size() || !file.commit()) {
        *why = tr("The backup could not be written: %1").arg(file.errorString());
        return false;
    }
    return true;
}

bool exportTo(const QString& path, QString* why, const QString& passphrase)
{
    const QByteArray bytes = make(why, passphrase);
    // Empty bytes mean that make() failed and `why` is already set; stopping here keeps an empty
    // file from replacing an earlier backup.
    return !bytes.isEmpty() && writeFile(path, bytes, why);
}

// Goes from the cheap and general tests to the single parts: size, JSON, depth, format, version,
// then contents. One bad part refuses the whole file, so apply() never gets half a backup.
std::optional<Contents> check(const QByteArray& bytes, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        *why = reason;
        return std::nullopt;
    };
    if (bytes.size() > kMaxFileBytes)
        return refuse(tr("The file is too large to be a backup"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse(tr("The file is not a backup: it cannot be read (%1)").arg(error.errorString()));
    const QJsonObject root = document.object();
    // The containers read back nothing deeper than this: a part that could not be read again
    // after the restore would cost the whole container at the next start.
    if (depthOf(QJsonValue(root)) > json::kMaxDocumentDepth)
        return refuse(tr("The backup is damaged: it nests deeper than %1 levels").arg(json::kMaxDocumentDepth));
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        return refuse(tr("The file is not a backup of this program"));
    const QJsonValue version = root.value(QStringLiteral("version"));
    // toInt() gives 0 for a number that is not whole, so 1.5 fails the comparison; 0 and negative
    // versions fail the last test.
    if (!version.isDouble() || version.toDouble() != double(version.toInt()) || version.toInt() < 1)
        return refuse(tr("The backup is damaged: its version is missing"));
    // Versions from 1 up to kVersion go on; a higher one may be laid out in a way this code does
    // not know.
    if (version.toInt() > kVersion)
        return refuse(tr("The backup was made by a newer version of the program (format %1); update the program first").arg(version.toInt()));
    if (!root.value(QStringLiteral("library")).isObject() || !root.value(QStringLiteral("settings")).isObject())
        return refuse(tr("The backup is damaged: its library or settings are missing"));

    const QJsonValue account = root.value(QStringLiteral("account"));
    // A missing account is fine, but one that is present and malformed refuses the file here,
    // before a passphrase is tried. A null counts as present.
    if (!account.isUndefined() && !(account.isObject() && SealedAccount::wellFormed(account.toObject())))
        return refuse(tr("The backup is damaged: its saved account cannot be read"));

    Contents contents;
    // With no account in the file this is an empty object, which openAccount() takes as the sign
    // that there is none.
    contents.account = account.toObject();
    contents.profile = root.value(QStringLiteral("profile")).toString().left(256);
    const QJsonObject entries = root.value(QStringLiteral("library")).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const LibraryEntry* entry = libraryEntry(it.key());
        if (!entry)
            return refuse(tr("The backup is damaged: it holds an unknown part (%1)").arg(it.key().left(64)));
        // Lists are stored as JSON text inside the JSON, so the depth test on the root saw each of
        // them as a plain text of depth 0. Their own nesting is therefore measured after parsing.
        // The entry without an id field must be an object, and the root test has already covered
        // its depth.
        const std::optional<QJsonArray> items = *entry->idField ? itemsOf(it.value()) : std::nullopt;
        const bool sound = *entry->idField ? items && depthOf(QJsonValue(*items)) <= json::kMaxDocumentDepth : it.value().isObject();
        if (!sound)
            return refuse(tr("The backup is damaged: its part %1 cannot be read").arg(it.key()));
        // The value goes on as the file has it, not as the parsed list, so a restore can store the
        // text unaltered.
        contents.library.insert(it.key(), it.value());
    }
    const QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const std::optional<Type> type = preferenceType(it.key());
        // apply() writes settings under the names the file gives, so this test is what keeps a
        // file from setting other keys of the default container.
        if (!type)
            return refuse(tr("The backup is damaged: it holds an unknown setting (%1)").arg(it.key().left(64)));
        if (!hasType(it.value(), *type))
            return refuse(tr("The backup is damaged: the setting %1 has a wrong value").arg(it.key()));
        contents.settings.insert(it.key(), it.value());
    }
    return contents;
}

// Merge fills in what the profile lacks; Replace puts the backup's library in place of the
// profile's. Both write to the profile that is signed in at the time of the call, whatever name
// the file carries.
bool apply(const Contents& contents, Mode mode, QString* why)
{
    const std::optional<UserModel> profile = LocaleApi::getUser();
    if (!profile) {
        *why = tr("Nobody is signed in: sign in to the profile to restore first");
        return false;
    }
    // Everything is worked out first, then written.
    std::vector<std::pair<std::string, std::optional<ordered_json>>> libraryWrites;
    for (const LibraryEntry& entry : kLibrary) {
        const std::string key = profileKey(profile, entry.suffix);
        // A part the file lacks comes back as undefined, which is different from a part that is
        // there but empty.
        QJsonValue backup = contents.library.value(QLatin1String(entry.suffix));
        // Done ahead of the choice of mode, so that moved addresses reach the store whether the
        // list is merged or replaced.
        if (QByteArrayView(entry.suffix).startsWith("watch-") && !backup.isUndefined())
            backup = ownedWatching(backup, profile);
        const auto stored = library().read(key);
        const QJsonValue own = stored && !stored->is_null() ? toQt(*stored) : QJsonValue();
        if (mode == Mode::Replace) {
            // Every library key gets a write here: a part the backup lacks goes to writeTogether()
            // without a value, where a merge would skip it.
            libraryWrites.emplace_back(key, backup.isUndefined() ? std::nullopt : std::optional(toStored(backup)));
            continue;
        }
        if (backup.isUndefined())
            continue;
        if (!*entry.idField) {
            // The own channel list: the profile's choices of a kind (or of a live group's
            // channels) stay; a kind or group it has none of takes the backup's.
            QJsonObject merged = own.isObject() ? own.toObject() : QJsonObject();
            // Works on one part of the channel list at a time. If the profile has an order for one
            // group and none for another, the first stays and the second comes from the backup.
            // Passing through OwnOrder stores the backup's choices in that type's own form.
            const auto mergeChoices = [&](const QString& part) {
                QJsonObject choices = merged.value(part).toObject();
                const QJsonObject fromBackup = backup.toObject().value(part).toObject();
                for (auto it = fromBackup.begin(); it != fromBackup.end(); ++it)
                    if (it.value().isObject() && !it.key().isEmpty() && OwnOrder::fromJson(choices.value(it.key()).toObject()).empty())
                        choices.insert(it.key(), OwnOrder::fromJson(it.value().toObject()).toJson());
                // "groups" is written even when it is empty, "channels" only when it has something
                // in it.
                if (!choices.isEmpty() || part == QLatin1String("groups"))
                    merged.insert(part, choices);
            };
            mergeChoices(QStringLiteral("groups"));
            mergeChoices(QStringLiteral("channels"));
            // A merge can turn own numbers on but not off: a false or missing value in the backup
            // changes nothing.
            if (backup.toObject().value(QStringLiteral("own_numbers")).toBool(false))
                merged.insert(QStringLiteral("own_numbers"), true);
            merged.insert(QStringLiteral("format"), 1);
            libraryWrites.emplace_back(key, toStored(merged));
            continue;
        }
        const QJsonArray ownItems = itemsOf(own).value_or(QJsonArray());
        if (ownItems.isEmpty()) {
            libraryWrites.emplace_back(key, toStored(backup));  // the file's text as it stands
            continue;
        }
        const QJsonArray backupItems = itemsOf(backup).value_or(QJsonArray());
        // The merged list is turned back into JSON text first, because that is the form in which
        // itemsOf() expects to find list entries.
        libraryWrites.emplace_back(key, toStored(textOf(mergedItems(ownItems, backupItems, entry.idField))));
    }
    std::vector<std::pair<std::string, ordered_json>> settingWrites;
    // Settings that the file lacks stay untouched in both modes, unlike library parts. For those
    // it has, Merge keeps a stored value and Replace takes the file's, except for the locks, which
    // are united in both modes.
    for (auto it = contents.settings.begin(); it != contents.settings.end(); ++it) {
        const std::string key = it.key().toStdString();
        const std::optional<ordered_json> stored = SettingsStore::read(key);
        QJsonValue value = it.value();
        // Locks are only ever added: a backup cannot unlock what is locked here.
        if (it.key() == QLatin1String("parental_locked_ids"))
            value = mergedLocks(stored && stored->is_array() ? toQt(*stored).toArray() : QJsonArray(), value.toArray());
        else if (mode == Mode::Merge && stored && !stored->is_null())
            continue;
        settingWrites.emplace_back(key, toStored(value));
    }
    // Library and settings as one step: a kill on the way leaves neither half applied.
    std::vector<Storage::Write> writes;
    // The values are moved out, but the vectors keep their length, so the counts in the log line
    // below still hold.
    for (auto& [key, value] : libraryWrites)
        writes.push_back({QString::fromLatin1(Storage::kFavorites), key, std::move(value)});
    for (auto& [key, value] : settingWrites)
        writes.push_back({QString::fromLatin1(Storage::kDefault), key, std::move(value)});
    QString failure;
    if (!Storage::writeTogether(writes, &failure)) {
        *why = tr("The backup could not be restored: %1").arg(failure);
        return false;
    }
    debugLine(lcStorage(), QStringLiteral("Backup restored (%1): %2 library parts, %3 settings")
                               .arg(mode == Mode::Merge ? QStringLiteral("merged") : QStringLiteral("replaced"))
                               .arg(libraryWrites.size())
                               .arg(settingWrites.size()));
    return true;
}

std::optional<Contents> read(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = tr("The backup cannot be opened: %1").arg(file.errorString());
        return std::nullopt;
    }
    // Asked before readAll(), so that a huge file is not loaded into memory only to be refused.
    // check() tests the size again for bytes that come to it another way.
    if (file.size() > kMaxFileBytes) {
        *why = tr("The file is too large to be a backup");
        return std::nullopt;
    }
    return check(file.readAll(), why);
}

std::optional<SealedAccount::Account> openAccount(const Contents& contents, const QString& passphrase, QString* why)
{
    if (contents.account.isEmpty()) {
        *why = tr("The backup carries no account: it was made without the password");
        return std::nullopt;
    }
    return SealedAccount::open(contents.account, passphrase, why);
}

// The account is taken by value, so it lives in the coroutine's own frame and outlasts every
// co_await.
QCoro::Task<bool> restoreAccount(SealedAccount::Account account)
{
    const std::optional<UserModel> signedIn = LocaleApi::getUser();
    // Decided before anything is saved. The account is signed in when nobody is, or when it is the
    // same profile; a different user stays signed in and the account just joins the saved
    // profiles.
    const bool signsIn = !signedIn || signedIn->isSameProfile(account.profile);
    // The provider comes first because the profile refers to it by its server id; if it cannot be
    // saved, no profile is added.
    if (account.provider && !co_await own::save(*account.provider))
        co_return false;
    // A copy, since the list takes its argument by move and account.profile is still needed for
    // the sign-in.
    UserModel saved = account.profile;
    if (!co_await LocaleApi::addUserToList(std::move(saved)))
        co_return false;
    if (signsIn && !co_await LocaleApi::saveUser(account.profile))
        co_return false;
    debugLine(lcStorage(), signsIn ? QStringLiteral("Backup restored its account and signed it in")
                                   : QStringLiteral("Backup restored its account among the saved profiles"));
    co_return true;
}

bool importFrom(const QString& path, Mode mode, QString* why, const QString& passphrase)
{
    // The whole file is checked before the account is touched, so a damaged library cannot leave
    // an account behind.
    const std::optional<Contents> contents = read(path, why);
    if (!contents)
        return false;
    // Without a passphrase an account in the file is passed over, and the library and settings are
    // restored alone.
    if (!passphrase.isEmpty()) {
        std::optional<SealedAccount::Account> account = openAccount(*contents, passphrase, why);
        if (!account)
            return false;
        // waitFor() runs an event loop until the coroutine ends, so other events of this thread
        // can be handled in the meantime.
        if (!QCoro::waitFor(restoreAccount(std::move(*account)))) {
            *why = tr("The account could not be saved");
            return false;
        }
    }
    // Comes after the account, because apply() needs a signed-in profile and restoreAccount() may
    // just have provided it.
    return apply(*contents, mode, why);
}

}  // namespace quorvel::LibraryBackup
