/*
 * Shows notifications with blocking D-Bus calls and remembers, per tag, the id the server gave.
 * The next notification with that tag passes the id back, so the server updates it in place
 * instead of stacking another. Ids are kept for the whole process, shared by all instances under
 * one mutex.
 */
#include "platform/notifications/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QHash>
#include <QMutex>
#include <QVariantMap>

namespace quorvel {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
QMutex idsMutex;
QHash<QString, unsigned> notificationIds;

// Sends one Notify call and waits up to 2000 ms for the server's id. An error, a timeout or an
// empty reply gives 0, which as a `replaces` value means a new notification.
unsigned notify(unsigned replaces, const QString& title, const QString& text, const QVariantMap& hints)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"), kService,
                                                       QStringLiteral("Notify"));
    call << QStringLiteral("Quorvel") << replaces << QString() << title << text << QStringList() << hints << int(-1);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().first().toUInt() : 0;
}
}  // namespace

bool DesktopNotifier::available() const
{
    auto bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService);
}

// Returns the id known before the call, or 0 for a new tag. Passing 0 only reads, so a failed
// notify keeps the earlier id: with 7 stored, storing 0 leaves 7.
unsigned DesktopNotifier::replaceId(const QString& tag, unsigned id)
{
    QMutexLocker lock(&idsMutex);
    const unsigned previous = notificationIds.value(tag, 0);
    if (id)
        notificationIds[tag] = id;
    return previous;
}

void DesktopNotifier::showProgress(const QString& tag, const QString& title, const QString& text, int percent)
{
    if (!available())
        return;
    const unsigned id = notify(replaceId(tag, 0), title, text, {{QStringLiteral("value"), percent}, {QStringLiteral("urgency"), 2}});
    replaceId(tag, id);
}

void DesktopNotifier::showMessage(const QString& tag, const QString& title, const QString& text)
{
    if (!available())
        return;
    const unsigned id = notify(replaceId(tag, 0), title, text, {});
    replaceId(tag, id);
}

}  // namespace quorvel
