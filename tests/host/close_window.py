#!/usr/bin/env python3
"""Finds the top-level X11 window with the given title and asks it to close, the way a window
manager does when the user clicks the close button (WM_DELETE_WINDOW). Prints the window's
geometry first. Exit 1 when no such window appears within the time limit."""
import sys
import time

from Xlib import X, display, protocol


def find(window, title):
    """The largest window with this title (toolkits also title small helper windows)."""
    best = None
    try:
        name = window.get_wm_name()
    except Exception:
        name = None
    if name == title:
        best = window
    for child in window.query_tree().children:
        found = find(child, title)
        if found is not None and (best is None or area(found) > area(best)):
            best = found
    return best


def area(window):
    geometry = window.get_geometry()
    return geometry.width * geometry.height


def main():
    title = sys.argv[1]
    deadline = time.time() + float(sys.argv[2]) if len(sys.argv) > 2 else time.time() + 20
    d = display.Display()
    root = d.screen().root
    window = None
    while time.time() < deadline:
        window = find(root, title)
        if window is not None and area(window) > 1:
            break
        time.sleep(0.1)
    if window is None or area(window) <= 1:
        print("no window titled %r" % title)
        return 1
    geometry = window.get_geometry()
    print("geometry %d %d %d %d" % (geometry.x, geometry.y, geometry.width, geometry.height))
    sys.stdout.flush()
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
