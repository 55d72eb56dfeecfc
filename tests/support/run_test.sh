#!/usr/bin/env bash
# Runs one test program inside a private sandbox.
#   run_test.sh [--xvfb] [--keyring|--dbus] -- <program> [args...]
# The sandbox gives the test its own HOME, XDG folders (and so its own
# settings stores and log folder) and runtime folder; everything is removed
# afterwards. Peers the test needs (X server, window manager, session bus,
# keyring) are started here and stopped when the test ends. The test runs in
# a process group of its own, which goes with it: whatever it started and left
# behind (stand-in services, SIP peers and their workers) dies when it ends,
# however it ends, and so releases the output pipe that ctest reads. With
# PLIX_KEEP_SANDBOX naming a folder, the sandbox of a test that failed is
# moved there (its peers' logs with it). PLIX_XVFB_ARGS adds arguments to the
# X server's command line (more screens, an extension left out).
set -u

want_xvfb=0
bus=""
while [ $# -gt 0 ]; do
  case "$1" in
    --xvfb) want_xvfb=1 ;;
    --keyring) bus=keyring ;;
    --dbus) bus=dbus ;;
    --) shift; break ;;
    *) echo "run_test.sh: unknown flag $1" >&2; exit 2 ;;
  esac
  shift
done
[ $# -gt 0 ] || { echo "run_test.sh: no program given" >&2; exit 2; }

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/plixtest.XXXXXXXX")
chmod 700 "$sandbox"
pids=()
child=""
cleanup() {
  rc=$?
  [ -n "$child" ] && kill -KILL -- "-$child" 2>/dev/null
  # A session bus started for the X display (libdbus's autolaunch, for a
  # test without a bus of its own) leaves the process group and would
  # outlive the test, holding resources of the user's; it is named in the
  # sandbox's home folder.
  for bus_file in "$sandbox"/home/.dbus/session-bus/*; do
    [ -f "$bus_file" ] || continue
    bus_pid=$(sed -n 's/^DBUS_SESSION_BUS_PID=//p' "$bus_file")
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  done
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  if [ "$rc" != 0 ] && [ -n "${PLIX_KEEP_SANDBOX:-}" ]; then mkdir -p "$PLIX_KEEP_SANDBOX" && mv "$sandbox" "$PLIX_KEEP_SANDBOX/"; fi
  rm -rf "$sandbox"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$sandbox"/{home,config,data,cache,run,tmp}
chmod 700 "$sandbox/run"
export HOME="$sandbox/home"
export XDG_CONFIG_HOME="$sandbox/config"
export XDG_DATA_HOME="$sandbox/data"
export XDG_CACHE_HOME="$sandbox/cache"
export XDG_RUNTIME_DIR="$sandbox/run"
export TMPDIR="$sandbox/tmp"
export PLIX_TEST_SANDBOX="$sandbox"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
if [ -n "${PLIX_TEST_ARTIFACTS:-}" ]; then mkdir -p "$PLIX_TEST_ARTIFACTS"; fi

if [ "$want_xvfb" = 1 ]; then
  dispfile="$sandbox/display"
  # -noreset: without it the server resets whenever its last client leaves
  # (the readiness probe below), and a client connecting meanwhile is refused.
  Xvfb -displayfd 5 -screen 0 1920x1080x24 ${PLIX_XVFB_ARGS:-} -nolisten tcp -noreset -auth /dev/null 5>"$dispfile" \
      >"$sandbox/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$dispfile" ] && break
    sleep 0.05
  done
  if [ ! -s "$dispfile" ]; then
    echo "run_test.sh: Xvfb did not start" >&2; cat "$sandbox/xvfb.log" >&2; exit 1
  fi
  export DISPLAY=":$(head -n1 "$dispfile")"
  export QT_QPA_PLATFORM=xcb
  openbox --sm-disable >"$sandbox/openbox.log" 2>&1 &
  pids+=($!)
  # The window manager is ready once it owns the _NET_SUPPORTING_WM_CHECK hint.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi

set -m  # the next job gets a process group of its own
case "$bus" in
  keyring)
    dbus-run-session -- bash -c '
      echo -n testpw | gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null 2>&1
      exec "$@"' _ "$@" &
    ;;
  dbus)
    dbus-run-session -- "$@" &
    ;;
  *)
    "$@" &
    ;;
esac
child=$!
set +m
wait "$child"
exit $?
