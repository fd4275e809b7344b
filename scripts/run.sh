#!/usr/bin/env bash
# Starts the program; says clearly when there is no display to show it on.
set -uo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "quorvel: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Start it from a desktop session, or under a virtual display: xvfb-run -a make run" >&2
  exit 1
fi
# The built-in demo panel stands in for a provider: sign in with server 1, demo / demo.
exec build/bin/quorvel --demo "$@"
