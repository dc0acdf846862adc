#!/usr/bin/env bash
# Sets up, builds both configurations and runs every test: the portable code
# natively under sanitizers, the Windows programs under Wine.
#   bash tools/test.sh                          everything
#   bash tools/test.sh windows|native [ARGS]    one configuration, ARGS to ctest
#                                               (-R NAME runs the tests matching NAME)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc 2>/dev/null || echo 2)

presets="native windows"
ctest_args=()
if [ $# -gt 0 ]; then
  case $1 in
    native|windows) presets=$1; shift; ctest_args=("$@") ;;
    *) echo "usage: bash tools/test.sh [native|windows [ctest arguments]]" >&2; exit 2 ;;
  esac
fi

bash tools/setup.sh || { echo "setup failed"; exit 1; }

declare -A passed failed
run_ctest() {  # name, preset
  local name=$1 preset=$2 log="build/$2-ctest.log"
  ctest --preset "$preset" -j "$jobs" ${ctest_args[@]+"${ctest_args[@]}"} 2>&1 | tee "$log"
  local summary
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -z "$summary" ]; then
    passed[$name]=0; failed[$name]=1
    return
  fi
  local total fail
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$summary")
  fail=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  passed[$name]=$((total - fail)); failed[$name]=$fail
}

build_failed=""
mkdir -p build
for preset in $presets; do
  log="build/$preset-configure.log"
  if ! { cmake --preset "$preset" >"$log" 2>&1 || { cat "$log"; false; }; } \
     || ! cmake --build --preset "$preset" -j "$jobs"; then
    build_failed+=" $preset"
  fi
done

wanted() { [[ " $presets " == *" $1 "* && " $build_failed " != *" $1 "* ]]; }
if wanted native; then
  run_ctest native native
fi
if wanted windows; then
  source tools/wine-env.sh
  # Room for the tests that read pixels back from the screen to keep their
  # windows apart from every other test's (tests/win/support/screen_slot.cpp).
  KALVOS_SCREEN=8192x4096x24 kalvos_wine_start "$root/build/windows" virtual
  run_ctest windows windows
  kalvos_wine_stop
fi

echo
echo "==== Kalvos test summary ===="
total_passed=0 total_failed=0
for name in $presets; do
  if [[ " $build_failed " == *" $name "* ]]; then
    echo "$name: BUILD FAILED"
    total_failed=$((total_failed + 1))
    continue
  fi
  echo "$name: ${passed[$name]} passed, ${failed[$name]} failed"
  total_passed=$((total_passed + passed[$name]))
  total_failed=$((total_failed + failed[$name]))
done
echo "${total_passed} passed, ${total_failed} failed"
[ "$total_failed" -eq 0 ]
