#pragma once

// The player as the desktop's media controls and media keys see it: an MPRIS 2 media player on
// the session bus ("org.mpris.MediaPlayer2.quorvel" at /org/mpris/MediaPlayer2). What it shows
// and what its methods do come from an MprisTarget; refresh() sends what changed.

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

namespace quorvel {

struct MprisState {
    QString status = QStringLiteral("Stopped");  // "Playing", "Paused", "Stopped"
    QString title;
    QString artUrl;
    qint64 lengthUs = 0;    // 0: unknown or live
    qint64 positionUs = 0;
    double volume = 1.0;    // 0..1
    double rate = 1.0;
    bool canSeek = false, canGoNext = false, canGoPrevious = false, canPlay = false, canPause = false;
    friend bool operator==(const MprisState&, const MprisState&) = default;
};

class MprisTarget {
public:
    virtual ~MprisTarget() = default;
    virtual MprisState mprisState() const = 0;
    virtual void mprisPlay() = 0;
    virtual void mprisPause() = 0;
    virtual void mprisPlayPause() = 0;
    virtual void mprisStop() = 0;
    virtual void mprisNext() = 0;
    virtual void mprisPrevious() = 0;
    virtual void mprisSeekBy(qint64 offsetUs) = 0;
    virtual void mprisSetPosition(qint64 positionUs) = 0;
    virtual void mprisSetVolume(double volume) = 0;  // 0..1
};

class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.mpris.MediaPlayer2.quorvel";
    static constexpr const char* kPath = "/org/mpris/MediaPlayer2";

    // Registers on `bus`; published() is false when the bus or the name is not there.
    MprisService(MprisTarget& target, const QDBusConnection& bus, QObject* parent = nullptr);
    ~MprisService() override;
    bool published() const { return published_; }

    // Sends PropertiesChanged for what differs from the last state sent.
    void refresh();
    // The position jumped (a seek) to here: the Seeked signal.
    void seeked(qint64 positionUs);

    MprisTarget& target() { return target_; }
    MprisState state() const { return target_.mprisState(); }

private:
    MprisTarget& target_;
    QDBusConnection bus_;
    bool published_ = false;
    MprisState sent_;
};

// The adaptors' metadata map of a state (trackid, title, length, art).
QVariantMap mprisMetadata(const MprisState& state);

}  // namespace quorvel
