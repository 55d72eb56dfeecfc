# Starting and stopping the meeting's SIP bridge of one run of the program
# (tools/sipbridge/meetingbridge.cpp), for scripts/run.sh; source it.
#
#   meeting_bridge_start <folder of the built programs>
#     starts the bridge in a new private folder of the current user and
#     exports its address (QV_SIP_HOST, read by the simulated meeting
#     service), the socket on which it tells the service which calls joined
#     the conference (QV_BRIDGE_EVENTS) and its test authority (PLIX_CA_FILE,
#     trusted by the program of this run only); returns non-zero, with a
#     message, when it did not start
#   meeting_bridge_stop
#     stops it, waits for it, and removes its folder

meeting_bridge_folder_parent() {
  if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -d "$XDG_RUNTIME_DIR" ] && [ -w "$XDG_RUNTIME_DIR" ]; then
    printf '%s\n' "$XDG_RUNTIME_DIR"
  else
    printf '%s\n' "${XDG_CACHE_HOME:-$HOME/.cache}/PlixConference"
  fi
}

meeting_bridge_start() {
  local bin=$1 parent key value
  parent=$(meeting_bridge_folder_parent)
  mkdir -p -m 0700 "$parent"
  MEETING_BRIDGE_FOLDER=$(mktemp -d "$parent/plixconference-bridge.XXXXXX")
  chmod 0700 "$MEETING_BRIDGE_FOLDER"
  # Its standard input stays open while this shell runs: it also stops
  # when the shell goes away without stopping it.
  coproc MEETING_BRIDGE { exec "$bin/plix_meetingbridge" --folder "$MEETING_BRIDGE_FOLDER" 2>"$MEETING_BRIDGE_FOLDER/bridge.log"; }
  MEETING_BRIDGE_PROCESS=$MEETING_BRIDGE_PID
  local output=${MEETING_BRIDGE[0]}
  while read -r -t 60 key value <&"$output"; do
    case $key in
      SIP_HOST) export QV_SIP_HOST=$value ;;
      CA_FILE) export PLIX_CA_FILE=$value ;;
      EVENTS) export QV_BRIDGE_EVENTS=$value ;;
      READY) return 0 ;;
    esac
  done
  echo "meeting bridge: did not start; the program runs without computer audio:" >&2
  tail -n 20 "$MEETING_BRIDGE_FOLDER/bridge.log" >&2 || true
  meeting_bridge_stop
  unset QV_SIP_HOST PLIX_CA_FILE QV_BRIDGE_EVENTS
  return 1
}

meeting_bridge_stop() {
  if [ -n "${MEETING_BRIDGE_PROCESS:-}" ]; then
    kill "$MEETING_BRIDGE_PROCESS" 2>/dev/null || true
    wait "$MEETING_BRIDGE_PROCESS" 2>/dev/null || true
    MEETING_BRIDGE_PROCESS=
  fi
  if [ -n "${MEETING_BRIDGE_FOLDER:-}" ]; then
    rm -rf -- "$MEETING_BRIDGE_FOLDER"
    MEETING_BRIDGE_FOLDER=
  fi
}
