#include "repository/api/StoredStreamAddress.h"

#include "repository/own/OwnProviders.h"

#include <QUrl>
#include <QUrlQuery>

namespace quorvel {

QString credentialSegment(const std::string& credential)
{
    // Braces are not among the kept characters, so an encoded credential cannot contain the
    // placeholder.
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(credential), "!$&'()*+,;=:@~-._"));
}

namespace {

// "scheme://host:port", the port spelled out: two spellings of one origin compare equal.
QString originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') +
           QString::number(url.port(scheme == QLatin1String("https") ? 443 : 80));
}

// The credentials as stream addresses hold them: "/<user>/<password>/", each percent-encoded
// the way the addresses are built, and the one origin whose addresses hold them.
struct Segments {
    QString clear;
    QString masked;
    QString origin;
};

std::optional<Segments> segmentsOf(const std::optional<UserModel>& profile)
{
    if (!profile || !profile->userInfo)
        return std::nullopt;
    std::string user = profile->userInfo->username();
    std::string password = profile->userInfo->password();
    QString origin;
    if (profile->serverId && own::isPlaylistProviderId(QString::fromStdString(*profile->serverId))) {
        // A playlist profile keeps no password of its own: its link carries the account
        // ("get.php?username=...&password=..."), and so do its entries' addresses.
        const auto provider = own::find(QString::fromStdString(*profile->serverId));
        if (!provider)
            return std::nullopt;
        const QUrl link(provider->playlistAddress);
        const QUrlQuery query(link);
        user = query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded).toStdString();
        password = query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded).toStdString();
        origin = originOf(link);
    } else if (profile->serverInfo && profile->serverInfo->serverUrl()) {
        origin = originOf(QUrl(QString::fromStdString(*profile->serverInfo->serverUrl())));
    }
    if (user.empty() || password.empty() || origin.isEmpty())
        return std::nullopt;
    const QString slashUser = QLatin1Char('/') + credentialSegment(user) + QLatin1Char('/');
    return Segments{slashUser + credentialSegment(password) + QLatin1Char('/'),
                    slashUser + QLatin1String(kPasswordPlaceholder) + QLatin1Char('/'), origin};
}

bool atOrigin(const QString& address, const Segments& segments)
{
    return address.contains(QLatin1String("://")) && originOf(QUrl(address)) == segments.origin;
}

}  // namespace

QString storedStreamAddress(const QString& address, const std::optional<UserModel>& profile)
{
    const auto segments = segmentsOf(profile);
    if (!segments || !atOrigin(address, *segments))
        return address;
    QString stored = address;
    return stored.replace(segments->clear, segments->masked);
}

QString playableStreamAddress(const QString& stored, const std::optional<UserModel>& profile)
{
    // The password goes back only into an address of the profile's own provider: a record that
    // names another host (a backup made to look like this profile's) never receives it.
    const auto segments = segmentsOf(profile);
    if (!segments || !atOrigin(stored, *segments))
        return stored;
    QString address = stored;
    return address.replace(segments->masked, segments->clear);
}

bool holdsPassword(const QString& stored, const std::optional<UserModel>& profile)
{
    const auto segments = segmentsOf(profile);
    return segments && atOrigin(stored, *segments) && stored.contains(segments->clear);
}

std::optional<QString> ownStreamAddress(const QString& stored, const std::optional<UserModel>& profile)
{
    const auto segments = segmentsOf(profile);
    if (!segments || !stored.contains(QLatin1String(kPasswordPlaceholder)) || atOrigin(stored, *segments))
        return stored;
    // A masked address of another host: the same path at the profile's own provider. Moved as
    // text, so that the placeholder stays as it is written.
    const qsizetype scheme = stored.indexOf(QLatin1String("://"));
    const qsizetype path = stored.indexOf(QLatin1Char('/'), scheme + 3);
    if (scheme <= 0 || path < 0)
        return std::nullopt;
    const QUrl home(segments->origin);
    return home.scheme() + QStringLiteral("://") + home.host() + QLatin1Char(':') + QString::number(home.port()) + stored.mid(path);
}

}  // namespace quorvel
