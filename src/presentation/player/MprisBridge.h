#pragma once

// The desktop's media controls and media keys drive the player on screen: the MPRIS service is
// published while a player is open and answers for it (play, pause, stop, next and previous
// channel live, seeking on demand; title and picture as metadata).

#include "platform/mpris/MprisService.h"

#include <QDBusConnection>
#include <QPointer>

#include <memory>

namespace quorvel {

class PlayerController;

class MprisBridge : public QObject, public MprisTarget {
    Q_OBJECT
public:
    static MprisBridge& instance();
    // The bus the service goes on (tests give a private one); the session bus by default.
    static void setBus(const QDBusConnection& bus);

    void attach(PlayerController* player);
    void detach(PlayerController* player);
    bool published() const { return service_ && service_->published(); }

    MprisState mprisState() const override;
    void mprisPlay() override;
    void mprisPause() override;
    void mprisPlayPause() override;
    void mprisStop() override;
    void mprisNext() override;
    void mprisPrevious() override;
    void mprisSeekBy(qint64 offsetUs) override;
    void mprisSetPosition(qint64 positionUs) override;
    void mprisSetVolume(double volume) override;

private:
    explicit MprisBridge(QObject* parent) : QObject(parent) {}
    void refresh();
    class MediaEngine* engine() const;
    void seekTo(double seconds);

    QPointer<PlayerController> player_;
    std::unique_ptr<MprisService> service_;
    QMetaObject::Connection videoConnection_;
};

}  // namespace quorvel
