#pragma once

// The renderers on the network while a picker is open: found by searches (one at once, then now
// and then) and by the announcements renderers multicast when they come ("ssdp:alive") and go
// ("ssdp:byebye"); one that neither answers nor announces itself within its own max-age is
// dropped. Addresses are only taken from the host that sent them (see DlnaService).

#include "platform/dlna/DlnaDevice.h"

#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUdpSocket>

#include <memory>
#include <vector>

namespace quorvel::dlna {

class RendererWatch : public QObject {
    Q_OBJECT
public:
    explicit RendererWatch(QObject* parent = nullptr);
    ~RendererWatch() override;

    void start(int searchEveryMs = 15000);
    void stop();
    bool running() const { return running_; }
    // Renderers with an AVTransport service, in the order they were found.
    std::vector<Device> devices() const;

signals:
    void changed();

private:
    struct Entry {
        Device device;
        QHostAddress host;
        qint64 expiresMs = 0;
    };
    void search();
    void read(QUdpSocket& socket);
    void heard(const QHostAddress& sender, const QUrl& location, int maxAgeSeconds);
    void leave(const QString& uuid, const QHostAddress& sender);
    void expire();
    QCoro::Task<void> describe(QHostAddress sender, QUrl location, qint64 expiresMs);

    bool running_ = false;
    QUdpSocket listener_;  // the SSDP group: announcements
    QUdpSocket searcher_;  // our searches and their answers
    QTimer searchTimer_, expiryTimer_;
    std::vector<Entry> entries_;
    QSet<QString> describing_;  // locations being read
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel::dlna
