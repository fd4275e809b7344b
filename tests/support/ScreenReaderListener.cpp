/*
 * Joins the accessibility bus as a client and turns focus events into a list of names. The
 * constructor works through a chain in which each step needs the one before: session bus, address
 * of the accessibility bus, connection, signal subscription, registration. A step that fails ends
 * the chain and leaves listening_ false. After that, each event starts an asynchronous read of the
 * control's name, so names arrive only while the event loop runs.
 */
#include "support/ScreenReaderListener.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDeadlineTimer>

namespace quorvel::test {

namespace {

const QString kConnection = QStringLiteral("quorvel-test-screen-reader");

// Waits for a call without blocking the event loop: the program answering may be this one.
bool settled(QDBusPendingCallWatcher& watcher)
{
    QDeadlineTimer deadline(10000);
    while (!watcher.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // An error reply also counts as finished, so both are asked; a timeout gives false as well.
    return watcher.isFinished() && !watcher.isError();
}

}  // namespace

ScreenReaderListener::ScreenReaderListener()
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return;
    const QDBusMessage reply = session.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    bus_ = QDBusConnection::connectToBus(reply.arguments().constFirst().toString(), kConnection);
    if (!bus_.isConnected())
        return;
    // The empty service and path match every sender. Subscribing comes before the announcement, so
    // that events sent right after it are not missed.
    if (!bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Focus"), QStringLiteral("Focus"), this, SLOT(focusEvent(QDBusMessage))))
        return;
    // The registry tells the programs that someone listens, and for what: they send only then.
    QDBusMessage announce = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                                                           QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
    announce << QStringLiteral("focus:") << QStringList() << QString();
    QDBusPendingCallWatcher watcher(bus_.asyncCall(announce, 10000));
    listening_ = settled(watcher);
}

ScreenReaderListener::~ScreenReaderListener()
{
    if (bus_.isConnected())
        QDBusConnection::disconnectFromBus(kConnection);
}

void ScreenReaderListener::focusEvent(const QDBusMessage& message)
{
    // The control's name, asked of the program that sent the event.
    QDBusMessage get = QDBusMessage::createMethodCall(message.service(), message.path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
    // Owned by the listener, so a read still pending goes with it.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // Added when the answer comes, not when the event does: a clear() in between does not drop
        // this name. A failed read is kept as "", just like a control without a name.
        names_ << (reply.isError() ? QString() : reply.value().variant().toString());
        call->deleteLater();
    });
}

}  // namespace quorvel::test
