/*
 * Two thin D-Bus adaptors, each offered under the interface named in its Q_CLASSINFO. The root one
 * answers with constants. The player one keeps nothing but a pointer to the service: changing
 * values are read from a fresh MprisState, and playback calls go on to the MprisTarget. Change
 * signals don't start here; MprisService sends them as messages.
 */
#pragma once

// The two MPRIS 2 interfaces on the service's object: the application (org.mpris.MediaPlayer2)
// and its player (org.mpris.MediaPlayer2.Player).

#include "platform/mpris/MprisService.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>

namespace quorvel {

// Raising and quitting are announced as unavailable and their slots are empty, so a client that
// calls them anyway gets a plain empty reply.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Quorvel"); }
    QString desktopEntry() const { return QStringLiteral("quorvel"); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise() {}
    void Quit() {}
};

// Qt builds the D-Bus interface from the names and types declared here, so renaming a property or
// slot changes what clients see.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MprisPlayerAdaptor(MprisService* service);

    // The getters that read the state ask the target for a whole new one, so two properties read
    // in turn may come from different moments.
    QString playbackStatus() const { return service_->state().status; }
    double rate() const { return service_->state().rate; }
    double minimumRate() const { return 0.5; }
    double maximumRate() const { return 2.0; }
    QVariantMap metadata() const { return mprisMetadata(service_->state()); }
    double volume() const { return service_->state().volume; }
    void setVolume(double v) { service_->target().mprisSetVolume(v); }
    // In microseconds, as MPRIS counts time: 90 seconds is 90000000.
    qlonglong position() const { return service_->state().positionUs; }
    bool canGoNext() const { return service_->state().canGoNext; }
    bool canGoPrevious() const { return service_->state().canGoPrevious; }
    bool canPlay() const { return service_->state().canPlay; }
    bool canPause() const { return service_->state().canPause; }
    bool canSeek() const { return service_->state().canSeek; }
    bool canControl() const { return true; }

public slots:
    void Play() { service_->target().mprisPlay(); }
    void Pause() { service_->target().mprisPause(); }
    void PlayPause() { service_->target().mprisPlayPause(); }
    void Stop() { service_->target().mprisStop(); }
    void Next() { service_->target().mprisNext(); }
    void Previous() { service_->target().mprisPrevious(); }
    // Relative to the present position, and negative to go back; SetPosition takes an absolute
    // place.
    void Seek(qlonglong offsetUs) { service_->target().mprisSeekBy(offsetUs); }
    void SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs);
    void OpenUri(const QString&) {}

signals:
    // Declared so that the interface description lists it; the message itself is built in
    // MprisService::seeked().
    void Seeked(qlonglong positionUs);

private:
    // Also the adaptor's QObject parent, which deletes it, so the pointer is not owned here.
    MprisService* service_;
};

}  // namespace quorvel
