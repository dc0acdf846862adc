#!/usr/bin/env bash
# Builds and runs every benchmark: the anaglyph kernels natively and under
# Wine, then the output area's paints and OpenGL frames, script replay,
# start-up, peak memory and console appends under Wine. Benchmarks
# print figures, each beside its floor from the same run; nothing passes or
# fails. Configures a build folder that does not exist yet from its preset.
#   bash tests/bench/run.sh [NATIVE_BUILD_DIR [WINDOWS_BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
native=$(realpath -m "${1:-build/native}")
windows=$(realpath -m "${2:-build/windows}")
jobs=$(nproc 2>/dev/null || echo 2)

# Build output goes to a log beside each build; a failure shows its end.
quietly() {  # log, command...
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { tail -n 30 "$log"; echo "failed: $*" >&2; exit 1; }
}
mkdir -p "$native" "$windows"
[ -f "$native/CMakeCache.txt" ] || quietly "$native/bench-build.log" cmake --preset native -B "$native"
[ -f "$windows/CMakeCache.txt" ] || quietly "$windows/bench-build.log" cmake --preset windows -B "$windows"
quietly "$native/bench-build.log" cmake --build "$native" -j "$jobs" --target anaglyph_bench
# The whole build lays out the program folder that the start-up benchmark
# copies, and builds every benchmark with it.
quietly "$windows/bench-build.log" cmake --build "$windows" -j "$jobs"

echo "== anaglyph, native"
"$native/tests/bench/anaglyph_bench"

source tools/wine-env.sh
trap kalvos_wine_stop EXIT
kalvos_wine_start "$windows" virtual
cd "$windows"
for bench in anaglyph_bench paint_bench command_bench startup_bench runner_bench console_bench guard_bench \
    rebuild_bench field_bench validator_bench; do
  echo
  echo "== ${bench%_bench}, under Wine"
  wine "tests/bench/$bench.exe"
done
