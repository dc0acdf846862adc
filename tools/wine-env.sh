# Sourced by the run and test scripts: a Wine prefix inside the build tree,
# a wineserver kept alive for the run and, where there is no display, an Xvfb.
# Both are ended by process id in kalvos_wine_stop.

kalvos_xvfb_pid=""
kalvos_wineserver_pid=""
kalvos_holder_pid=""

kalvos_start_xvfb() {
  local n
  for n in $(seq 90 199); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":${n}" -screen 0 "${KALVOS_SCREEN:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
    kalvos_xvfb_pid=$!
    local i
    for i in $(seq 1 100); do
      [ -e "/tmp/.X11-unix/X${n}" ] && break
      sleep 0.05
    done
    if kill -0 "$kalvos_xvfb_pid" 2>/dev/null; then
      export DISPLAY=":${n}"
      return 0
    fi
  done
  echo "wine-env: could not start Xvfb" >&2
  return 1
}

# kalvos_wine_start BUILD_DIR [virtual]: "virtual" forces an Xvfb even where DISPLAY is set.
kalvos_wine_start() {
  local build_dir=$1 mode=${2:-}
  export WINEPREFIX="$build_dir/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  if [ -z "${DISPLAY:-}" ] || [ "$mode" = virtual ]; then
    kalvos_start_xvfb || return 1
  fi
  local fresh=""
  [ -f "$WINEPREFIX/system.reg" ] || fresh=1
  wineserver -f -p >/dev/null 2>&1 &
  kalvos_wineserver_pid=$!
  if [ -n "$fresh" ]; then
    wineboot -i >/dev/null 2>&1
    # Without a window manager Wine waits about 2 s whenever a window closes.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  fi
  # Start Wine's own services now, detached from our output: a service that
  # inherits a test's pipe would keep that test's output open after it ends.
  wine cmd /c exit </dev/null >/dev/null 2>&1
  kalvos_hold_desktop "$build_dir"
}

# Wine's desktop process inherits the standard error of the program that
# first needs it and ends when no program uses the desktop for a moment: a
# test that started it would never end. So the desktop is started here,
# detached, and held open by a program that lives until kalvos_wine_stop.
kalvos_hold_desktop() {
  local holder="$1/tests/support/kalvos_desktop_holder.exe" ready="$WINEPREFIX/desktop-ready"
  [ -f "$holder" ] || return 0
  rm -f "$ready"
  wine "$holder" "Z:$ready" </dev/null >/dev/null 2>&1 &
  kalvos_holder_pid=$!
  local i
  for i in $(seq 1 600); do
    [ -f "$ready" ] && return 0
    sleep 0.05
  done
  echo "wine-env: the Wine desktop did not start" >&2
  return 1
}

# Stopping what has already ended is no failure: this runs from EXIT traps
# under set -e, where a failed kill or wait would become the script's status.
kalvos_wine_stop() {
  if [ -n "$kalvos_wineserver_pid" ]; then
    wineserver -k 2>/dev/null || true
    kill "$kalvos_wineserver_pid" 2>/dev/null || true
    wait "$kalvos_wineserver_pid" 2>/dev/null || true
    kalvos_wineserver_pid=""
  fi
  if [ -n "$kalvos_holder_pid" ]; then
    kill "$kalvos_holder_pid" 2>/dev/null || true
    wait "$kalvos_holder_pid" 2>/dev/null || true
    kalvos_holder_pid=""
  fi
  if [ -n "$kalvos_xvfb_pid" ]; then
    kill "$kalvos_xvfb_pid" 2>/dev/null || true
    wait "$kalvos_xvfb_pid" 2>/dev/null || true
    kalvos_xvfb_pid=""
  fi
  return 0
}
