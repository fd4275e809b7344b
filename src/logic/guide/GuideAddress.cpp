/*
 * Keeps a profile's own guide addresses in the settings and works out which addresses an import
 * reads. What the user typed passes through parseGuideAddresses(), then setUserGuideAddresses()
 * seals and stores it; userGuideAddresses() unseals it and parses it again.
 * importedGuideAddresses() joins that choice with the provider's addresses. shownGuideAddress()
 * stands apart and makes the shortened form for display.
 */
#include "logic/guide/GuideAddress.h"

#include "helpers/SettingsStore.h"
#include "platform/secrets/SecretBox.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/ProfileKey.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace quorvel::guide {

namespace {

std::string settingKey(const UserModel& user) { return profileKey(user, "guide-addresses"); }

const char* modeName(AddressMode mode)
{
    switch (mode) {
    case AddressMode::Added: return "added";
    case AddressMode::Replaced: return "replaced";
    case AddressMode::Provider: break;
    }
    return "provider";
}

}  // namespace

UserGuideAddresses userGuideAddresses(const UserModel& user)
{
    UserGuideAddresses choice;
    const auto stored = SettingsStore::read(settingKey(user));
    // Each early return gives the default choice, Provider with no addresses, so a missing or
    // damaged setting never stops the provider's guide from being used.
    if (!stored || !stored->is_object())
        return choice;
    const std::string mode = stored->value("mode", std::string());
    const auto sealed = stored->find("addresses");
    if (sealed == stored->end() || !sealed->is_string())
        return choice;
    const auto opened = SecretBox::reveal(QString::fromStdString(sealed->get<std::string>()));
    const auto addresses = opened ? parseGuideAddresses(*opened) : std::nullopt;
    if (!addresses)
        return choice;  // unreadable (another machine's key): the provider's guide
    // The parser refuses an empty list, so Added and Replaced come back with at least one address.
    // An unknown mode counts as Provider.
    choice.mode = mode == "replaced" ? AddressMode::Replaced : mode == "added" ? AddressMode::Added : AddressMode::Provider;
    if (choice.mode != AddressMode::Provider)
        choice.addresses = *addresses;
    return choice;
}

QStringList importedGuideAddresses(const UserModel& user)
{
    const UserGuideAddresses choice = userGuideAddresses(user);
    // Provider addresses come first and the user's follow in the order typed, each skipped when it
    // is already in the list.
    QStringList addresses = choice.mode == AddressMode::Replaced ? QStringList() : guideAddresses(user);
    for (const QString& address : choice.addresses) {
        if (!addresses.contains(address))
            addresses << address;
    }
    return addresses;
}

std::optional<QStringList> parseGuideAddresses(const QString& typed, QString* bad)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QStringList addresses;
    for (QString piece : typed.split(separators, Qt::SkipEmptyParts)) {
        const QUrl url(piece, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // The conversion comes before the checks and the comparison below, so a file: address and
        // the plain path of the same file count as one entry.
        if (scheme == QLatin1String("file") && url.isLocalFile())
            piece = url.toLocalFile();  // a file chosen in a file dialog comes as a file: address
        const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
        const bool file = QFileInfo(piece).isAbsolute() && !piece.contains(QLatin1String("://"));
        if (!web && !file) {
            if (bad)
                *bad = piece;
            return std::nullopt;
        }
        if (!addresses.contains(piece))
            addresses << piece;
    }
    // Nothing typed also gives no list, but leaves *bad untouched, so a caller can tell it from a
    // piece that was refused.
    if (addresses.isEmpty())
        return std::nullopt;
    return addresses;
}

void setUserGuideAddresses(const UserModel& user, const UserGuideAddresses& choice)
{
    // A mode without addresses would have nothing to import, so it is forgotten just like
    // Provider.
    if (choice.mode == AddressMode::Provider || choice.addresses.isEmpty()) {
        SettingsStore::remove(settingKey(user));
        return;
    }
    ordered_json value = ordered_json::object();
    value["mode"] = modeName(choice.mode);
    // The comma is one of the separators parseGuideAddresses() splits on when the setting is read
    // back. Only the addresses are sealed; the mode stays readable.
    value["addresses"] = SecretBox::protect(choice.addresses.join(QLatin1Char(','))).toStdString();
    SettingsStore::write(settingKey(user), std::move(value));
}

QString shownGuideAddress(const QString& address)
{
    if (!address.contains(QLatin1String("://")))
        return QFileInfo(address).fileName();
    const QUrl url(address);
    QString shown = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() > 0)
        shown += QLatin1Char(':') + QString::number(url.port());
    const QString name = url.fileName();
    // The dots stand for folders left out: /a/b/guide.xml is shown as /…/guide.xml, while
    // /guide.xml has a single slash and stays as it is.
    if (!name.isEmpty())
        shown += (url.path().count(QLatin1Char('/')) > 1 ? QStringLiteral("/…/") : QStringLiteral("/")) + name;
    return shown;
}

}  // namespace quorvel::guide
