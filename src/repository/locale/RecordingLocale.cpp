/*
 * Translates a profile's recordings between the container's JSON and Recording objects, going
 * through compact JSON text because Recording works with Qt's JSON types. Addresses are rewritten
 * in both directions with the same profile that forms the key, so read and write must be given the
 * same one. The downloads container has to be open before either is called.
 */
#include "repository/locale/RecordingLocale.h"

#include "helpers/DebugLog.h"
#include "repository/api/StoredStreamAddress.h"
#include "repository/locale/ProfileKey.h"
#include "repository/locale/Storage.h"

#include <QJsonDocument>

namespace quorvel::RecordingLocale {

namespace {
JsonContainer& container() { return Storage::container(QString::fromLatin1(Storage::kDownloads)); }
}  // namespace

std::string keyFor(const std::optional<UserModel>& profile) { return profileKey(profile, "recordings"); }

std::vector<Recording> read(const std::optional<UserModel>& profile)
{
    std::vector<Recording> list;
    const auto stored = container().read(keyFor(profile));
    if (!stored || !stored->is_array())
        return list;
    for (const auto& element : *stored) {
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(element.dump()));
        std::optional<Recording> record = document.isObject() ? Recording::fromJson(document.object()) : std::nullopt;
        if (!record) {
            debugLine(lcStorage(), QStringLiteral("Unreadable recording skipped"));
            continue;
        }
        // The stored address is turned back into a playable one with this profile's data.
        record->url = playableStreamAddress(record->url, profile);
        list.push_back(std::move(*record));
    }
    return list;
}

void write(const std::optional<UserModel>& profile, const std::vector<Recording>& list)
{
    ordered_json array = ordered_json::array();
    // Iterates by value because the address is rewritten for storage; the caller's list keeps its
    // playable addresses.
    for (Recording record : list) {
        record.url = storedStreamAddress(record.url, profile);
        array.push_back(ordered_json::parse(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact).toStdString()));
    }
    container().write(keyFor(profile), std::move(array));
}

}  // namespace quorvel::RecordingLocale
