#!/usr/bin/env bash
# Sets everything up, builds, and starts PlixConference with the embedded
# simulated meeting service and the meeting's own SIP bridge (stopped when
# the program ends). Arguments are passed to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# Without a display Qt cannot open a window and aborts: say so before anything
# is installed or built. QT_QPA_PLATFORM names another window system.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MESSAGE'
run.sh: PlixConference needs a desktop session: neither DISPLAY nor WAYLAND_DISPLAY is set.
Start it from a terminal inside your desktop, or try it on a virtual X display
(scripts/install-deps.sh installs xvfb):

    xvfb-run -a -s '-screen 0 1920x1080x24' ./scripts/run.sh

The windows are then not visible; to see them, run Xvfb with a VNC or
screenshot tool, or use a desktop session.
MESSAGE
  exit 1
fi
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build=${PLIX_BUILD_DIR:-$top/build}

# Computer audio on this machine: the meeting's own SIP bridge runs as long
# as the program does.
. "$top/scripts/meetingbridge.sh"
trap meeting_bridge_stop EXIT
meeting_bridge_start "$build/bin" || true
"$build/bin/PlixConference" "$@"
