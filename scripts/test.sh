#!/usr/bin/env bash
# Runs the whole CTest suite. UI tests need a display: a virtual one is used when none is set.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600
