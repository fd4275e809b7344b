#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer over the
# whole library) and runs each for a while over its seed corpus. Usage: fuzz.sh DIR SECONDS JOBS
set -euo pipefail
cd "$(dirname "$0")/.."
DIR="${1:-build-fuzz}"
SECONDS_EACH="${2:-300}"
JOBS="${3:-$(nproc)}"
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""; [ "$(id -u)" != "0" ] && SUDO="sudo"
  $SUDO apt-get update -q && $SUDO apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev
fi
# clang 14 cannot emit UBSan's function-type check in coroutines ("Cannot represent a difference
# across sections"): that one check is left out.
FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON -DBUILD_TESTING=ON \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$DIR" -j "$JOBS" --target quorvel-fuzz
mkdir -p "$DIR/crashes" "$DIR/corpus"
status=0
for seeds in tests/fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  mkdir -p "$DIR/corpus/$name" "$DIR/crashes/$name"
  echo "fuzz: $name for ${SECONDS_EACH}s"
  ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$DIR/bin/fuzz_$name" -max_total_time="$SECONDS_EACH" -rss_limit_mb=4096 \
    -max_len=1048576 -artifact_prefix="$DIR/crashes/$name/" "$DIR/corpus/$name" "$seeds" || status=1
done
exit $status
