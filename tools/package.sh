#!/usr/bin/env bash
# Builds the Windows configuration and packs the program folder with its SDK
# into a portable ZIP: build/windows/package/Kalvos-<version>-win32.zip.
# Usage: package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
jobs=$(nproc 2>/dev/null || echo 2)

bash tools/setup.sh
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"
cpack --config "$build/CPackConfig.cmake"
ls "$build"/package/Kalvos-*-win32.zip
