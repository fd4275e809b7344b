// Finds the top-level X11 window with the given title and asks it to close, the way a window
// manager does when the user clicks the close button (WM_DELETE_WINDOW). Prints the window's
// geometry first. Exit 1 when no such window appears within the time limit.
//
// Written against xcb, like the toolkit itself, so it reaches the server the same way the
// program does (abstract socket first, then the socket file).
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T* reply) { return Reply<T>(reply, &std::free); }

std::string windowName(xcb_connection_t* c, xcb_window_t window)
{
    auto reply = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

xcb_atom_t atom(xcb_connection_t* c, const char* name);

// The program asks for full screen once its shell is ready: without a window manager the
// request stays in the window's _NET_WM_STATE property, which tells us the shell is up.
bool fullScreenRequested(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_atom_t state = atom(c, "_NET_WM_STATE"), fullScreen = atom(c, "_NET_WM_STATE_FULLSCREEN");
    auto reply = own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 32), nullptr));
    if (!reply)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        if (atoms[i] == fullScreen)
            return true;
    return false;
}

bool viewable(xcb_connection_t* c, xcb_window_t window)
{
    auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

long area(xcb_connection_t* c, xcb_window_t window)
{
    auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return geometry ? long(geometry->width) * long(geometry->height) : 0;
}

// The largest window with this title that is on screen: nobody can close a window before it is
// mapped (toolkits also title small helper windows). A window that
// disappears while we walk the tree simply yields no reply.
xcb_window_t find(xcb_connection_t* c, xcb_window_t window, const std::string& title)
{
    xcb_window_t best = XCB_WINDOW_NONE;
    if (windowName(c, window) == title && viewable(c, window)) best = window;
    auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree) return best;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t found = find(c, children[i], title);
        if (found != XCB_WINDOW_NONE && (best == XCB_WINDOW_NONE || area(c, found) > area(c, best)))
            best = found;
    }
    return best;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto reply = own(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: close-window TITLE [SECONDS [--when-full-screen]]\n");
        return 2;
    }
    const std::string title = argv[1];
    const bool waitForShell = argc > 3 && std::string(argv[3]) == "--when-full-screen";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(argc > 2 ? std::atoi(argv[2]) : 20);

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot connect to the display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    xcb_window_t window = XCB_WINDOW_NONE;
    while (std::chrono::steady_clock::now() < deadline) {
        window = find(c, root, title);
        if (window != XCB_WINDOW_NONE && area(c, window) > 1 && (!waitForShell || fullScreenRequested(c, window)))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (window == XCB_WINDOW_NONE || area(c, window) <= 1 || (waitForShell && !fullScreenRequested(c, window))) {
        std::printf("no window titled '%s'\n", title.c_str());
        xcb_disconnect(c);
        return 1;
    }
    // A person clicks the close button some time after the window appears. A close sent within
    // about half a second of the first map on a loaded machine is lost inside the toolkit (seen
    // with Qt 6.4 on X11 without a window manager), so the button is "clicked" later.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    std::printf("geometry %d %d %d %d\n", geometry->x, geometry->y, geometry->width, geometry->height);
    std::fflush(stdout);

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // A person whose click went unanswered clicks again: up to three times, 3 s apart. (Under
    // heavy load a close that arrives while the shell is still loading is sometimes lost; the
    // number of clicks is printed so that this stays visible.)
    int clicks = 0;
    while (clicks < 3) {
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c);
        ++clicks;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < until && viewable(c, window))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!viewable(c, window))
            break;
    }
    std::printf("clicks %d\n", clicks);
    xcb_disconnect(c);
    return 0;
}
