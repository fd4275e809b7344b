/*
 * Publishes the player on the bus and tells the desktop what changes by comparing snapshots. The
 * constructor attaches the adaptors, registers the object, then takes the name; published_ is set
 * once all of that has worked, and without it refresh(), seeked() and the destructor do nothing.
 * refresh() compares the target's state with sent_, sends the differences in one message and keeps
 * the new state for the next comparison.
 */
#include "platform/mpris/MprisService.h"

#include "helpers/DebugLog.h"
#include "platform/mpris/MprisAdaptors.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace quorvel {

namespace {
// mprisMetadata() hands out this id for whatever is loaded, and SetPosition() accepts no other.
const QString kTrackPath = QStringLiteral("/org/mpris/MediaPlayer2/track/current");
}

QVariantMap mprisMetadata(const MprisState& state)
{
    // A stopped player that still has a title keeps its normal track entry; NoTrack needs both
    // conditions.
    if (state.status == QLatin1String("Stopped") && state.title.isEmpty())
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
    QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kTrackPath))},
                    {QStringLiteral("xesam:title"), state.title}};
    if (state.lengthUs > 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(state.lengthUs));
    if (!state.artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), state.artUrl);
    return map;
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service)
{
    // The service builds its signal messages by hand and has no signals of its own to relay.
    setAutoRelaySignals(false);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs)
{
    // Ignored for another track, as the interface says.
    if (trackId.path() == kTrackPath)
        service_->target().mprisSetPosition(positionUs);
}

MprisService::MprisService(MprisTarget& target, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), target_(target), bus_(bus)
{
    // Both are children of the service and are deleted with it. They are made before
    // registerObject(), so the object is complete when the first call arrives.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    if (!bus_.isConnected())
        return;
    if (!bus_.registerObject(QString::fromLatin1(kPath), this)) {
        debugLine(lcPlatform(), QStringLiteral("media controls: the player object could not be published"));
        return;
    }
    // Taken last, because clients may call as soon as the name appears and must find the object
    // there.
    if (!bus_.registerService(QString::fromLatin1(kService))) {
        bus_.unregisterObject(QString::fromLatin1(kPath));
        debugLine(lcPlatform(), QStringLiteral("media controls: the bus name is taken (another copy runs)"));
        return;
    }
    published_ = true;
    sent_ = target_.mprisState();
}

MprisService::~MprisService()
{
    if (!published_)
        return;
    // The name goes first, so that no client finds it without its object.
    bus_.unregisterService(QString::fromLatin1(kService));
    bus_.unregisterObject(QString::fromLatin1(kPath));
}

void MprisService::refresh()
{
    if (!published_)
        return;
    const MprisState now = target_.mprisState();
    QVariantMap changed;
    if (now.status != sent_.status)
        changed.insert(QStringLiteral("PlaybackStatus"), now.status);
    // The map is sent whole if one part differs. Status counts too: an untitled player going from
    // Stopped to Playing changes its track id from NoTrack to the current track.
    if (now.title != sent_.title || now.lengthUs != sent_.lengthUs || now.artUrl != sent_.artUrl || now.status != sent_.status)
        changed.insert(QStringLiteral("Metadata"), mprisMetadata(now));
    if (now.volume != sent_.volume)
        changed.insert(QStringLiteral("Volume"), now.volume);
    if (now.rate != sent_.rate)
        changed.insert(QStringLiteral("Rate"), now.rate);
    const auto flag = [&changed](const char* name, bool value, bool before) {
        if (value != before)
            changed.insert(QLatin1String(name), value);
    };
    flag("CanSeek", now.canSeek, sent_.canSeek);
    flag("CanGoNext", now.canGoNext, sent_.canGoNext);
    flag("CanGoPrevious", now.canGoPrevious, sent_.canGoPrevious);
    flag("CanPlay", now.canPlay, sent_.canPlay);
    flag("CanPause", now.canPause, sent_.canPause);
    sent_ = now;  // the position is read when asked for, never announced
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last list would name properties that changed without their value being sent; here the
    // values are always included.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    bus_.send(signal);
}

void MprisService::seeked(qint64 positionUs)
{
    if (!published_)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath), QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                                     QStringLiteral("Seeked"));
    signal << qlonglong(positionUs);
    bus_.send(signal);
}

}  // namespace quorvel
