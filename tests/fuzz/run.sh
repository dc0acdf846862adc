#!/usr/bin/env bash
# Runs one fuzz target for a given time:
#   tests/fuzz/run.sh TARGET SECONDS [BUILD_DIR]    (BUILD_DIR: build/native)
# New inputs go to BUILD_DIR/tests/fuzz/work/TARGET; the seed corpus in the
# repository is only read. A fault leaves its input there as crash-*, leak-*,
# timeout-* or oom-*, and the run ends with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ $# -lt 2 ]; then
  echo "usage: tests/fuzz/run.sh TARGET SECONDS [BUILD_DIR]" >&2
  exit 2
fi
target=$1 seconds=$2 build=${3:-build/native}
binary=$build/tests/fuzz/clang/${target}_fuzz
if [ ! -x "$binary" ]; then
  echo "run: $binary is missing; build first: cmake --preset native && cmake --build --preset native" >&2
  exit 1
fi
work=$build/tests/fuzz/work/$target
mkdir -p "$work"
exec "$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$work/" \
  "$work" "tests/fuzz/corpus/$target"
