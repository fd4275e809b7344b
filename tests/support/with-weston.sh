#!/bin/sh
# Runs a command as a client of a Weston compositor of its own, as on a Wayland desktop.
#   with-weston.sh headless CMD...   the headless backend: a display with no seat at all
#   with-weston.sh keyboard CMD...   nested in the X display of $DISPLAY (with-xvfb.sh): a seat
#                                    with a keyboard and a pointer
set -u
mode="$1"
shift
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket="quorvel-test-$$"
case "$mode" in
  headless) backend="--backend=headless-backend.so" ;;
  keyboard) backend="--backend=x11-backend.so --use-pixman" ;;
  *) echo "with-weston.sh: headless or keyboard, not $mode" >&2; exit 2 ;;
esac
# shellcheck disable=SC2086
XDG_RUNTIME_DIR="$runtime" weston $backend --socket="$socket" --idle-time=0 --width=1280 --height=720 >"$runtime/weston.log" 2>&1 &
compositor=$!
# Until its socket takes clients.
for _ in $(seq 1 100); do
  [ -S "$runtime/$socket" ] && break
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "with-weston.sh: weston did not start:" >&2
  cat "$runtime/weston.log" >&2
  kill "$compositor" 2>/dev/null
  rm -rf "$runtime"
  exit 1
fi
XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"
status=$?
kill "$compositor" 2>/dev/null
wait "$compositor" 2>/dev/null
rm -rf "$runtime"
exit $status
