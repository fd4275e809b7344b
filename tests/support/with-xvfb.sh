#!/bin/sh
# Runs a command on an Xvfb server of its own, with the openbox window manager on it, as a user's
# desktop has one. The server picks a free display itself (-displayfd), so tests running side by
# side never race for one. XVFB_SCREEN sets the screen (1280x720x24 unless said); with
# XVFB_SESSION_BUS set, the command runs in a desktop session bus of its own (dbus-run-session),
# where the accessibility bus starts when asked for, as on a desktop.
set -u
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x720x24}" -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
server=$!
read -r display < "$dir/display"
rm -rf "$dir"
manager=""
if command -v openbox >/dev/null; then
  DISPLAY=":$display" openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  # Until it has taken the screen.
  for _ in $(seq 1 50); do
    DISPLAY=":$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
fi
if [ -n "${XVFB_SESSION_BUS:-}" ]; then
  DISPLAY=":$display" dbus-run-session -- "$@"
else
  DISPLAY=":$display" "$@"
fi
status=$?
[ -n "$manager" ] && kill "$manager" 2>/dev/null
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
