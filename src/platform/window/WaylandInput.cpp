#include "platform/window/WaylandInput.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

#include <wayland-client.h>

namespace quorvel::WaylandInput {

namespace {

// Whether Qt will draw on Wayland: asked for by name, or chosen by Qt itself in a Wayland session
// (except on GNOME, where Qt 6.4 stays on X11 unless asked).
bool drawsOnWayland()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.startsWith("wayland");
    if (qgetenv("XDG_SESSION_TYPE") != "wayland")
        return false;
    const QByteArray desktops = qgetenv("XDG_CURRENT_DESKTOP").toLower() + ' ' + qgetenv("XDG_SESSION_DESKTOP").toLower();
    return !desktops.contains("gnome");
}

void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        *static_cast<bool*>(data) = true;
}

void onGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemoved};

// Whether the compositor announces a seat; nullopt-like -1 when it cannot be reached.
int seatOffered()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return -1;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &seat);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered ? int(seat) : -1;
}

}  // namespace

QString guardInputMethods()
{
    if (!qEnvironmentVariableIsEmpty("QT_IM_MODULE") || !drawsOnWayland())
        return {};
    if (seatOffered() != 0)
        return {};  // a seat (input methods work), or no display at all (Qt says so itself)
    qputenv("QT_IM_MODULE", "none");
    return QStringLiteral("the Wayland display offers no seat: input methods are off");
}

}  // namespace quorvel::WaylandInput
