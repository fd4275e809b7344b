#!/bin/sh
# Runs a command on an Xvfb server of its own. The server picks a free display itself
# (-displayfd), so tests running side by side never race for one.
set -u
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
server=$!
read -r display < "$dir/display"
rm -rf "$dir"
DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
