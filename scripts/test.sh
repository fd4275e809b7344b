#!/usr/bin/env bash
# Runs the whole CTest suite. UI tests need a display: a virtual one is used when none is set.
# The media tests run a second time under an ordinary desktop language (German: a comma for the
# decimal point), where the C library's number handling differs from the C locale's.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600
status=$?
echo "test.sh: the media tests again under de_DE.UTF-8"
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600 -L media
de_status=$?
[ "$status" -eq 0 ] && [ "$de_status" -eq 0 ]
