/*
 * Swaps the password segment of a stream address for a placeholder before storage, and back for
 * playback. Both directions and the check for old records use the same pair of strings built from
 * the profile, so a match needs an address encoded the way credentialSegment() does it. With no
 * user or an empty password, addresses pass through unchanged.
 */
#include "repository/api/StoredStreamAddress.h"

#include <QUrl>

namespace quorvel {

QString credentialSegment(const std::string& credential)
{
    // Braces are not among the kept characters, so an encoded credential cannot contain the
    // placeholder.
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(credential), "!$&'()*+,;=:@~-._"));
}

namespace {
// The credentials as stream addresses hold them: "/<user>/<password>/", each percent-encoded
// the way the addresses are built.
struct Segments {
    QString clear;
    QString masked;
};

std::optional<Segments> segmentsOf(const std::optional<UserModel>& profile)
{
    if (!profile || !profile->userInfo || profile->userInfo->password().empty())
        return std::nullopt;
    const QString slashUser = QLatin1Char('/') + credentialSegment(profile->userInfo->username()) + QLatin1Char('/');
    // User `bob` with password `a/b` gives `/bob/a%2Fb/` and `/bob/{password}/`. The closing slash
    // keeps a short password from matching the start of a longer segment.
    return Segments{slashUser + credentialSegment(profile->userInfo->password()) + QLatin1Char('/'),
                    slashUser + QLatin1String(kPasswordPlaceholder) + QLatin1Char('/')};
}
}  // namespace

QString storedStreamAddress(const QString& address, const std::optional<UserModel>& profile)
{
    const auto segments = segmentsOf(profile);
    if (!segments || !address.contains(QLatin1String("://")))
        return address;
    QString stored = address;
    return stored.replace(segments->clear, segments->masked);
}

QString playableStreamAddress(const QString& stored, const std::optional<UserModel>& profile)
{
    const auto segments = segmentsOf(profile);
    if (!segments)
        return stored;
    QString address = stored;
    return address.replace(segments->masked, segments->clear);
}

bool holdsPassword(const QString& stored, const std::optional<UserModel>& profile)
{
    const auto segments = segmentsOf(profile);
    return segments && stored.contains(QLatin1String("://")) && stored.contains(segments->clear);
}

}  // namespace quorvel
