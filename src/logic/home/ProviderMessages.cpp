/*
 * Prepares a provider's notifications and support contacts for display, and decides which address
 * a contact may open. supportContacts pairs each link text with a name and icon;
 * safeContactAddress then uses that name to rewrite bare numbers and handles, and puts other text
 * through a list of allowed schemes.
 */
#include "logic/home/ProviderMessages.h"

#include <QRegularExpression>

#include <algorithm>

namespace quorvel::messages {

std::vector<ServerNotification> sortedNotifications(const std::optional<ServerModel>& server)
{
    std::vector<ServerNotification> list;
    if (server && server->notifications)
        list = *server->notifications;
    std::stable_sort(list.begin(), list.end(), [](const ServerNotification& a, const ServerNotification& b) {
        // A missing time counts as 0, which puts it after later times; the stable sort keeps equal
        // times in their given order.
        const qint64 ta = a.createdAt ? a.createdAt->toMSecsSinceEpoch() : 0;
        const qint64 tb = b.createdAt ? b.createdAt->toMSecsSinceEpoch() : 0;
        return ta > tb;
    });
    return list;
}

std::vector<SupportContact> supportContacts(const std::optional<ServerModel>& server)
{
    std::vector<SupportContact> contacts;
    if (!server || !server->links)
        return contacts;
    const Links& links = *server->links;
    const std::pair<const char*, const char*> names[] = {
        {"WhatsApp", "chat"}, {"Website", "language"}, {"Facebook", "groups"}, {"Telegram", "send"}, {"Instagram", "photo_camera"}};
    // The index is the only tie between a name and its text, so the table must keep the order of
    // Links::at.
    for (size_t i = 0; i < 5; ++i) {
        const auto& text = links.at(i);
        if (text && !QString::fromStdString(*text).trimmed().isEmpty())
            contacts.push_back({QString::fromLatin1(names[i].first), QString::fromLatin1(names[i].second), QString::fromStdString(*text).trimmed()});
    }
    return contacts;
}

std::optional<QUrl> safeContactAddress(const SupportContact& contact)
{
    static const QRegularExpression phone(QStringLiteral("^\\+?[0-9 ()-]{6,20}$"));
    static const QRegularExpression handle(QStringLiteral("^@?[A-Za-z0-9_]{3,64}$"));
    const QString text = contact.text;
    // Tried before the URL parse, since a bare number has no scheme: "+12 345-678" becomes the
    // digits 12345678.
    if (contact.name == QLatin1String("WhatsApp") && phone.match(text).hasMatch()) {
        QString digits = text;
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        return QUrl(QStringLiteral("https://wa.me/") + digits);
    }
    // A full web address fails this pattern on its colon and slashes, and goes on to the scheme
    // checks below.
    if (contact.name == QLatin1String("Telegram") && handle.match(text).hasMatch())
        return QUrl(QStringLiteral("https://t.me/") + QString(text).remove(QLatin1Char('@')));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url;
    if (scheme == QLatin1String("mailto")) {
        // The address alone: a provider's "?body=…&attach=…" never reaches the mail program.
        static const QRegularExpression address(QStringLiteral("^[A-Za-z0-9._%+-]{1,64}@[A-Za-z0-9.-]{1,253}$"));
        // Decoded first, so the pattern sees percent-encoded characters as what they stand for.
        const QString to = url.path(QUrl::FullyDecoded);
        if (!address.match(to).hasMatch())
            return std::nullopt;
        return QUrl(QStringLiteral("mailto:") + to);
    }
    if (scheme == QLatin1String("whatsapp") || scheme == QLatin1String("tg") || scheme == QLatin1String("tel"))
        return url;
    return std::nullopt;
}

}  // namespace quorvel::messages
