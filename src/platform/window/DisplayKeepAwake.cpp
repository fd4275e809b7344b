/*
 * Sends an asynchronous Inhibit call on construction and gives the returned cookie back with
 * UnInhibit on destruction. The answer may arrive before or after the destructor runs, so both
 * sides share a State: whichever comes second sees what the other recorded and releases the
 * cookie, once.
 */
#include "platform/window/DisplayKeepAwake.h"

#include "helpers/DebugLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace quorvel {

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Sent without waiting for a reply, so a destructor calling this does not stall on the service.
void release(const QDBusConnection& bus, uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    call << cookie;
    bus.call(call, QDBus::NoBlock);
}
}  // namespace

// Shared with the pending answer, which may come after the keeper is gone.
struct DisplayKeepAwake::State {
    QDBusConnection bus;
    uint cookie = 0;
    bool holding = false;
    bool released = false;
};

DisplayKeepAwake::DisplayKeepAwake(const QString& reason, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), state_(std::make_shared<State>(State{bus}))
{
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << QStringLiteral("Quorvel") << reason;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QPointer<DisplayKeepAwake> self(this);
    // The watcher, not this object, is the connection's context, so the handler still runs after
    // the keeper is gone; otherwise a late cookie would never be released. The captured state
    // keeps the bus connection available.
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [state = state_, self, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            debugLine(lcPlatform(), QStringLiteral("Keeping the display awake is not possible: "), reply.error().name());
            return;
        }
        if (state->released) {  // the player closed before the answer came
            release(state->bus, reply.value());
            return;
        }
        state->cookie = reply.value();
        state->holding = true;
        // The QPointer turns null when the keeper is destroyed, so the signal is not emitted on a
        // dead object.
        if (self)
            emit self->holdingChanged();
    });
}

DisplayKeepAwake::~DisplayKeepAwake()
{
    // Tells a pending answer to release its cookie itself; with no answer yet, holding is false
    // and there is no cookie to return here.
    state_->released = true;
    if (state_->holding)
        release(state_->bus, state_->cookie);
}

bool DisplayKeepAwake::holding() const { return state_->holding; }

}  // namespace quorvel
