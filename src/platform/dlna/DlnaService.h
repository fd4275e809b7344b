#pragma once

// The DLNA control point: finds media renderers on the local network (SSDP search), reads their
// descriptions, and drives their AVTransport (and RenderingControl, where they have it) with SOAP
// actions. Everything a renderer sends is bounded in size and time; addresses are only ever
// called on the host that answered the search.

#include "platform/dlna/DlnaDevice.h"
#include "platform/dlna/Soap.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>
#include <vector>

namespace quorvel::dlna {

struct TransportInfo {
    QString state;   // PLAYING, PAUSED_PLAYBACK, STOPPED, TRANSITIONING, NO_MEDIA_PRESENT…
    QString status;  // OK or ERROR_OCCURRED
};

struct PositionInfo {
    std::optional<double> duration;  // of the current track
    std::optional<double> position;  // relative time
};

class DlnaService {
public:
    // Searches for `ms` milliseconds; renderers with an AVTransport service, once each (by UUID).
    static QCoro::Task<std::vector<Device>> discoverDevices(int ms = 4000);
    // Reads the description at `location` (which must be the host that answered).
    static QCoro::Task<std::optional<Device>> describe(QUrl location, QString* why = nullptr);

    // Stop, SetAVTransportURI with the DIDL-Lite metadata, Play; true when all three were accepted.
    static QCoro::Task<bool> castToDevice(Device device, QString url, QString title, QString* why = nullptr);
    // Stop; a failure is ignored.
    static QCoro::Task<void> stopCasting(Device device);

    static QCoro::Task<SoapResult> play(Device device);
    static QCoro::Task<SoapResult> pause(Device device);
    static QCoro::Task<SoapResult> seek(Device device, double seconds);
    static QCoro::Task<std::optional<TransportInfo>> transportInfo(Device device);
    static QCoro::Task<std::optional<PositionInfo>> positionInfo(Device device);
    // RenderingControl's master volume (0..100); none where the renderer has no such service.
    static QCoro::Task<std::optional<int>> volume(Device device);
    static QCoro::Task<SoapResult> setVolume(Device device, int volume);

    // One action of one of the device's services.
    static QCoro::Task<SoapResult> invoke(Device device, QString serviceType, QString action, Arguments arguments);
};

}  // namespace quorvel::dlna
