#!/usr/bin/env bash
# Runs a command beside a real DLNA renderer (gmediarender) on a private two-host network:
# namespace qv-rend-N holds the renderer at 192.0.2.2, namespace qv-cli-N the command at
# 192.0.2.1, joined by a veth pair, each with a multicast route. The renderer plays into nothing.
# Exits 77 (skipped) when namespaces cannot be made here, or multicast does not pass.
#   with-renderer.sh COMMAND [ARGS...]
# The command sees QUORVEL_RENDERER_NAME, QUORVEL_RENDERER_LOG and QUORVEL_RENDERER_PID.
set -uo pipefail

tag="$$"
cli="qv-cli-$tag"
rend="qv-rend-$tag"
log="$(mktemp -t renderer.XXXXXX.log)"
name="Quorvel Test Renderer $tag"

cleanup() {
  [ -n "${renderer_pid:-}" ] && kill "$renderer_pid" 2>/dev/null
  ip netns del "$cli" 2>/dev/null
  ip netns del "$rend" 2>/dev/null
}
trap cleanup EXIT

if ! command -v gmediarender >/dev/null || ! ip netns add "$cli" 2>/dev/null; then
  echo "with-renderer: SKIPPED: cannot create network namespaces here (or gmediarender is missing)"
  exit 77
fi
ip netns add "$rend"
ip link add "veth-c$tag" type veth peer name "veth-r$tag"
ip link set "veth-c$tag" netns "$cli"
ip link set "veth-r$tag" netns "$rend"
for side in "$cli:veth-c$tag:192.0.2.1" "$rend:veth-r$tag:192.0.2.2"; do
  IFS=: read -r ns dev addr <<<"$side"
  ip -n "$ns" link set lo up
  ip -n "$ns" addr add "$addr/24" dev "$dev"
  ip -n "$ns" link set "$dev" up multicast on
  ip -n "$ns" route add 224.0.0.0/4 dev "$dev"
done

# GStreamer's automatic sinks, with no display or sound server to reach, play into nothing in real
# time (a plain fakesink given by name would race through a whole movie in a moment).
ip netns exec "$rend" env -u DISPLAY -u WAYLAND_DISPLAY -u PULSE_SERVER \
  gmediarender -I "veth-r$tag" -f "$name" -u "0b5c5d1e-0000-4000-8000-$(printf '%012d' "$tag")" --logfile=stderr >"$log" 2>&1 &
renderer_pid=$!
# Wait until its description is served.
for _ in $(seq 1 50); do
  ip netns exec "$rend" sh -c "ss -ltn | grep -q LISTEN" && break
  sleep 0.1
done

# The network itself must carry multicast: a plain search (not the program's) must be answered,
# else this machine's namespaces cannot host the test and it is skipped, saying why.
probe='import socket,sys
s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM); s.settimeout(1)
m=b"M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 1\r\nST: ssdp:all\r\n\r\n"
for _ in range(5):
    s.sendto(m,("239.255.255.250",1900))
    try:
        s.recvfrom(4096); sys.exit(0)
    except OSError: pass
sys.exit(1)'
if ! ip netns exec "$cli" python3 -c "$probe"; then
  echo "with-renderer: SKIPPED: the renderer does not answer a search on this machine's namespaces"
  tail -20 "$log"
  exit 77
fi

export QUORVEL_RENDERER_NAME="$name" QUORVEL_RENDERER_LOG="$log" QUORVEL_RENDERER_PID="$renderer_pid"
ip netns exec "$cli" "$@"
status=$?
if [ "$status" -ne 0 ]; then
  echo "with-renderer: what the renderer was told and did:"
  grep -E "Set uri|TransportState:|ERROR|Could not" "$log" | cut -c1-300 | tail -60
  echo "with-renderer: the end of the renderer's log:"; tail -20 "$log"
fi
rm -f "$log"
exit "$status"
