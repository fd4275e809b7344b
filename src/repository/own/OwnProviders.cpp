/*
 * Turns a typed panel address or a playlist source into a provider record and keeps such records
 * in the default settings container. They share one JSON object under a single key, mapping id to
 * entry, so saving or forgetting one reads the whole object, changes one entry and writes it back.
 * An id is a hash of the source text exactly as passed in, so a panel address has to go through
 * normalizedPanelAddress first if two spellings are to share an entry.
 */
#include "repository/own/OwnProviders.h"

#include "helpers/DebugLog.h"
#include "platform/secrets/SecretBox.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"

#include <QCryptographicHash>

#include <algorithm>
#include <QUrl>

namespace quorvel::own {

namespace {

constexpr const char* kKey = "own_providers";

JsonContainer& settings() { return Storage::container(QString::fromLatin1(Storage::kDefault)); }

QString kindMark(OwnProviderKind kind) { return kind == OwnProviderKind::Address ? QStringLiteral("a") : QStringLiteral("p"); }

std::string sealed(const QString& text) { return text.isEmpty() ? std::string() : SecretBox::protect(text).toStdString(); }

// A missing field, a non-text value and a text that cannot be revealed all come back as an empty
// string, so find() still returns the provider, only without that address.
QString opened(const ordered_json& object, const char* field)
{
    const auto value = object.find(field);
    if (value == object.end() || !value->is_string())
        return {};
    return SecretBox::reveal(QString::fromStdString(value->get<std::string>())).value_or(QString());
}

// A text field of the panel's answer, when it holds a usable name.
std::optional<std::string> nameField(const ordered_json& object, const char* field)
{
    const auto value = object.find(field);
    if (value == object.end() || !value->is_string())
        return std::nullopt;
    // White space is collapsed before the tests, so a name of blanks counts as empty and the limit
    // of 60 applies to the cleaned text. The text "null" is refused because AnyAsText fields hold
    // it when the panel sent no value.
    QString text = QString::fromStdString(value->get<std::string>()).simplified();
    if (text.isEmpty() || text.size() > 60 || text == QLatin1String("null"))
        return std::nullopt;
    return text.toStdString();
}

}  // namespace

QString normalizedPanelAddress(const QString& typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // The scheme has to be added before parsing: in "panel.tv:8080" QUrl would take "panel.tv" for
    // the scheme and find no host.
    if (!text.contains(QLatin1String("://")))
        text = QStringLiteral("http://") + text;
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    url.setScheme(scheme);
    url.setHost(url.host().toLower());
    url.setQuery(QString());
    url.setFragment(QString());
    url.setUserInfo(QString());
    QString path = url.path();
    // The page goes before the slashes, since its own leading slash is cut with it: "/c//get.php"
    // becomes "/c/" and then "/c", while "/get.php" leaves an empty path.
    for (const char* page : {"/player_api.php", "/get.php", "/panel_api.php"})
        if (path.endsWith(QLatin1String(page)))
            path.chop(int(qstrlen(page)));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url.toString(QUrl::FullyEncoded);
}

QString providerId(OwnProviderKind kind, const QString& source)
{
    // Twelve hex digits after "@" and the kind letter make 14 characters, the length
    // isOwnProviderId() tests for. Changing the cut or the hash would orphan the entries and
    // profiles already stored under the old ids.
    const QByteArray digest = QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("@") + kindMark(kind) + QString::fromLatin1(digest);
}

bool isOwnProviderId(const QString& id) { return id.size() == 14 && id.startsWith(QLatin1Char('@')); }

// The length test runs first, so at(1) is within range even for an empty id.
bool isPlaylistProviderId(const QString& id) { return isOwnProviderId(id) && id.at(1) == QLatin1Char('p'); }

ServerModel recordForPanel(const UserModel& answer, const QString& address)
{
    ServerModel record;
    const ordered_json stored = answer.toJson();
    const ordered_json serverInfo = stored.value("server_info", ordered_json::object());
    const ordered_json userInfo = stored.value("user_info", ordered_json::object());
    std::optional<std::string> name;
    // The first usable name wins: server_info is searched before user_info, each in the order
    // listed. If either is null instead of an object, find() inside nameField() matches nothing
    // and the search moves on.
    for (const char* field : {"server_name", "name", "brand"})
        if (!name)
            name = nameField(serverInfo, field);
    for (const char* field : {"server_name", "provider", "brand"})
        if (!name)
            name = nameField(userInfo, field);
    if (!name)
        name = QUrl(address).host().toStdString();
    record.name = name;
    record.hosts = ordered_json::object();
    record.hosts["0"] = address.toStdString();
    return record;
}

ServerModel recordForPlaylist(const QString& name)
{
    ServerModel record;
    record.name = name.toStdString();
    record.hosts = ordered_json::object();
    return record;
}

std::optional<OwnProvider> find(const QString& id)
{
    if (!isOwnProviderId(id))
        return std::nullopt;
    try {
        const auto all = settings().read(kKey);
        if (!all || !all->is_object())
            return std::nullopt;
        const auto entry = all->find(id.toStdString());
        // An entry without a record counts as unknown, while the two addresses are optional.
        if (entry == all->end() || !entry->is_object() || !entry->contains("record"))
            return std::nullopt;
        OwnProvider provider;
        provider.id = id;
        // Any kind text other than "playlist", or none at all, reads as Address.
        provider.kind = entry->value("kind", std::string()) == "playlist" ? OwnProviderKind::Playlist : OwnProviderKind::Address;
        provider.record = ServerModel::fromJson(entry->at("record"));
        provider.playlistAddress = opened(*entry, "playlist");
        provider.guideAddress = opened(*entry, "guide");
        return provider;
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Own provider unreadable: "), e.what());
        return std::nullopt;
    }
}

QFuture<bool> save(const OwnProvider& provider)
{
    try {
        ordered_json all = settings().read(kKey).value_or(ordered_json::object());
        // A stored value of another type is replaced by a fresh object, as assigning by key into
        // it would throw.
        if (!all.is_object())
            all = ordered_json::object();
        // The entry is built anew instead of merged into the old one, so an address the provider
        // no longer has disappears from storage too.
        ordered_json entry = ordered_json::object();
        entry["kind"] = provider.kind == OwnProviderKind::Playlist ? "playlist" : "address";
        entry["record"] = provider.record.toJson();
        if (!provider.playlistAddress.isEmpty())
            entry["playlist"] = sealed(provider.playlistAddress);
        if (!provider.guideAddress.isEmpty())
            entry["guide"] = sealed(provider.guideAddress);
        all[provider.id.toStdString()] = std::move(entry);
        return settings().write(kKey, std::move(all));
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error save own provider: "), e.what());
        return QtFuture::makeReadyFuture(false);
    }
}

QFuture<bool> forgetIfUnused(const QString& id)
{
    if (!isOwnProviderId(id))
        return QtFuture::makeReadyFuture(false);
    const std::string key = id.toStdString();
    const auto usesIt = [&key](const UserModel& profile) { return profile.serverId == key; };
    // The current profile is fetched apart from the list, and a match in either keeps the entry. A
    // caller deleting a profile must therefore remove it first, or that profile still counts as a
    // user of the id.
    const std::vector<UserModel> profiles = LocaleApi::getAllUsers();
    const std::optional<UserModel> current = LocaleApi::getUser();
    if (std::any_of(profiles.begin(), profiles.end(), usesIt) || (current && usesIt(*current)))
        return QtFuture::makeReadyFuture(false);
    try {
        ordered_json all = settings().read(kKey).value_or(ordered_json::object());
        if (!all.is_object() || !all.contains(key))
            return QtFuture::makeReadyFuture(false);
        all.erase(key);
        return settings().write(kKey, std::move(all));
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error forget own provider: "), e.what());
        return QtFuture::makeReadyFuture(false);
    }
}

}  // namespace quorvel::own
