#!/usr/bin/env bash
# Sets up, builds and starts Kalvos from its program folder, which opens the
# start-up script intro.kvs. Where there is no display it runs on a virtual
# one, saves a screenshot of the main window and closes the program again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc 2>/dev/null || echo 2)

bash tools/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs" --target Kalvos orvane Pravix debug kalvos_probe

program="$root/build/windows/program"
probe="$root/build/windows/tests/e2e/kalvos_probe.exe"
shot="$root/build/kalvos-screenshot.png"

source tools/wine-env.sh
if [ -n "${DISPLAY:-}" ]; then
  kalvos_wine_start "$root/build/windows"
  trap kalvos_wine_stop EXIT
  echo "Starting Kalvos on display $DISPLAY; close its window to end."
  (cd "$program" && wine Kalvos.exe)
  exit 0
fi

kalvos_wine_start "$root/build/windows" virtual
trap kalvos_wine_stop EXIT
(cd "$program" && wine Kalvos.exe </dev/null >/dev/null 2>&1 &)
if ! wine "$probe" wait 30000; then
  echo "Kalvos did not show its main window" >&2
  exit 1
fi
sleep 1
# Xvfb has no window manager: trim the empty screen around the window.
import -window root png:- | convert - -trim +repage "$shot"
wine "$probe" close 20000 || { echo "Kalvos did not close" >&2; exit 1; }
echo "Kalvos ran its start-up script and closed cleanly."
echo "Screenshot of the main window: $shot"
