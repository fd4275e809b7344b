/*
 * Keeps each profile's download records as an array of JSON texts and translates their stream
 * addresses on the way: the stored form goes to disk, the playable form, with the password of the
 * profile that owns the key, goes to callers. readList() and writeList() do the work for an
 * explicit key, and getDownloads() and saveDownloads() call them with the current profile's key.
 * Both go through readStored(), which pairs each raw element with its record, so that a write can
 * carry along what a read had to leave out. The Wi-Fi preference is a single boolean in the
 * default container.
 */
#include "repository/locale/DownloadLocale.h"

#include "core/ErrorZone.h"
#include "helpers/DebugLog.h"
#include "repository/api/StoredStreamAddress.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/ProfileKey.h"
#include "repository/locale/Storage.h"

#include <QCoro/QCoroFuture>

namespace quorvel {

namespace {

JsonContainer& downloads() { return Storage::container(QString::fromLatin1(Storage::kDownloads)); }

// The stored texts, each with its record when it can be read.
std::vector<std::pair<ordered_json, std::optional<DownloadModel>>> readStored(const std::string& key, bool* present)
{
    std::vector<std::pair<ordered_json, std::optional<DownloadModel>>> result;
    const auto stored = downloads().read(key);
    // Lets a caller tell a stored but empty list from a key that holds no list; both give an empty
    // result.
    if (present)
        *present = stored.has_value() && stored->is_array();
    if (!stored || !stored->is_array())
        return result;
    for (const auto& element : *stored) {
        std::optional<DownloadModel> record;
        try {
            if (!element.is_string())
                throw json::ParseError("a stored download is not a JSON text");
            record = DownloadModel::fromJson(element.get<std::string>());
        } catch (const std::exception& e) {
            debugLine(lcStorage(), QStringLiteral("Unreadable download record kept as stored: "), e.what());
        }
        // The raw element goes in even when parsing failed and the record is empty; writeList()
        // relies on this to keep it.
        result.emplace_back(element, std::move(record));
    }
    return result;
}

}  // namespace

std::string DownloadLocale::getUserKey(const std::optional<UserModel>& profile) { return profileKey(profile, "items"); }

namespace {
// The profile whose list is kept under `storageKey`: its password goes into the addresses.
std::optional<UserModel> profileForKey(const std::string& storageKey)
{
    try {
        // The current profile is tried first, then all the saved ones, since a key may belong to a
        // profile that is not in use now.
        if (auto current = LocaleApi::getUser(); current && DownloadLocale::getUserKey(current) == storageKey)
            return current;
        for (UserModel& profile : LocaleApi::getAllUsers())
            if (DownloadLocale::getUserKey(profile) == storageKey)
                return std::move(profile);
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error get Downloads profile: "), e.what());
    }
    return std::nullopt;
}
}  // namespace

std::vector<DownloadModel> DownloadLocale::readList(const std::string& storageKey, bool* present)
{
    std::vector<DownloadModel> list;
    bool clear = false;
    try {
        const auto profile = profileForKey(storageKey);
        for (auto& [raw, record] : readStored(storageKey, present))
            if (record) {
                const QString stored = QString::fromStdString(record->url);
                // One address with the password in it is enough to have the whole list written
                // again below.
                clear = clear || holdsPassword(stored, profile);
                record->url = playableStreamAddress(stored, profile).toStdString();
                list.push_back(std::move(*record));
            }
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error get Downloads: "), e.what());
    }
    // Records written by an older version still hold the password: they are written again.
    if (clear) {
        std::string key = storageKey;
        std::vector<DownloadModel> records = list;
        // The coroutine may outlive this call, so key and records are passed by value and live in
        // its own frame. The lambda captures nothing, because captures would die with the lambda
        // object at the end of this block.
        auto rewrite = [](std::string k, std::vector<DownloadModel> r) -> QCoro::Task<void> { co_await writeList(std::move(k), std::move(r)); };
        runDetached(rewrite(std::move(key), std::move(records)));
    }
    return list;
}

QCoro::Task<bool> DownloadLocale::writeList(std::string storageKey, std::vector<DownloadModel> list)
{
    QFuture<bool> written;
    try {
        ordered_json array = ordered_json::array();
        // The caller's list cannot contain the unreadable elements, since readList() drops them,
        // so they are fetched again from the container. They go to the front: a stored A, damaged,
        // B saved as A, C becomes damaged, A, C.
        for (auto& [raw, record] : readStored(storageKey, nullptr))
            if (!record)
                array.push_back(raw);
        const auto profile = profileForKey(storageKey);
        // Works on a copy of each record, so the address is changed only in what is stored.
        for (DownloadModel record : list) {
            record.url = storedStreamAddress(QString::fromStdString(record.url), profile).toStdString();
            array.push_back(record.toJson());
        }
        // The array replaces the old value whole: a readable record missing from `list` is thereby
        // deleted.
        written = downloads().write(storageKey, std::move(array));
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error save Downloads: "), e.what());
        co_return false;
    }
    // A failed file write arrives here as false and not as an exception; its reason has to be
    // asked from the container.
    const bool ok = co_await written;
    if (!ok)
        debugLine(lcStorage(), QStringLiteral("Error save Downloads: "), downloads().lastWriteError());
    co_return ok;
}

std::vector<DownloadModel> DownloadLocale::getDownloads() const
{
    // With no profile there is no key to read under, so the result is empty, just as for a profile
    // without downloads.
    const auto profile = LocaleApi::getUser();
    if (!profile)
        return {};
    return readList(getUserKey(profile));
}

QCoro::Task<bool> DownloadLocale::saveDownloads(std::vector<DownloadModel> list) const
{
    const auto profile = LocaleApi::getUser();
    if (!profile)
        co_return false;
    std::string storageKey = getUserKey(profile);
    co_return co_await writeList(std::move(storageKey), std::move(list));
}

bool DownloadPrefs::wifiOnly()
{
    try {
        const auto value = Storage::container(QString::fromLatin1(Storage::kDefault)).read("download_wifi_only");
        // Anything but a stored true counts as off: a missing key, a value of another type, or a
        // read that throws.
        return value && value->is_boolean() && value->get<bool>();
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error get Wifi Only: "), e.what());
        return false;
    }
}

QCoro::Task<bool> DownloadPrefs::setWifiOnly(bool value)
{
    QFuture<bool> written;
    try {
        written = Storage::container(QString::fromLatin1(Storage::kDefault)).write("download_wifi_only", value);
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error save Wifi Only: "), e.what());
        co_return false;
    }
    // True only once the container reports the preference as written to disk.
    co_return co_await written;
}

}  // namespace quorvel
