/*
 * Turns the current server record's notifications and support contacts into lists for the
 * interface. Nothing is cached: each getter reads ServerSession anew, and the session's change
 * signal is passed on so that bindings ask again. Opening a contact looks it up by its place in
 * the same list.
 */
#include "presentation/settings/ProviderMessagesController.h"

#include "helpers/DebugLog.h"
#include "logic/home/ProviderMessages.h"
#include "repository/api/ServerSession.h"

#include <QDesktopServices>
#include <QLocale>

namespace quorvel {

ProviderMessagesController::ProviderMessagesController(QObject* parent) : QObject(parent)
{
    connect(&ServerSession::instance(), &ServerSession::changed, this, &ProviderMessagesController::changed);
}

QVariantList ProviderMessagesController::notifications() const
{
    QVariantList list;
    // A fixed English locale keeps the month names the same whatever the system language.
    const QLocale english(QLocale::English);
    for (const auto& n : messages::sortedNotifications(ServerSession::instance().server())) {
        // Shown in local time: 22:30 UTC reads 00:30 of the next day at UTC+2. A missing time
        // gives an empty text.
        const QString time = n.createdAt ? english.toString(n.createdAt->toLocalTime(), QStringLiteral("dd MMM yyyy · HH:mm")) : QString();
        list.append(QVariantMap{{QStringLiteral("title"), n.title ? QString::fromStdString(*n.title) : QString()},
                                {QStringLiteral("message"), n.message ? QString::fromStdString(*n.message) : QString()},
                                {QStringLiteral("time"), time}});
    }
    return list;
}

// Looks at the raw list, without sorting or formatting; no server record or no list counts as
// none.
bool ProviderMessagesController::hasNotifications() const
{
    const auto& server = ServerSession::instance().server();
    return server && server->notifications && !server->notifications->empty();
}

QVariantList ProviderMessagesController::contacts() const
{
    QVariantList list;
    for (const auto& c : messages::supportContacts(ServerSession::instance().server()))
        list.append(QVariantMap{{QStringLiteral("name"), c.name}, {QStringLiteral("icon"), c.icon}});
    return list;
}

bool ProviderMessagesController::openContact(int index)
{
    const auto contacts = messages::supportContacts(ServerSession::instance().server());
    // The list is built again here and may be shorter than the one on screen, hence the range
    // check.
    if (index < 0 || index >= int(contacts.size()))
        return false;
    const auto address = messages::safeContactAddress(contacts[size_t(index)]);
    if (!address) {
        debugLine(lcUi(), QStringLiteral("Support: not opened, not a web or contact address: ") + contacts[size_t(index)].name);
        return false;
    }
    QDesktopServices::openUrl(*address);
    return true;
}

}  // namespace quorvel
