#!/usr/bin/env bash
# scripts/run.sh's SIP bridge, with stand-ins for the set-up steps and for
# the program (which reports what it was handed): the program gets the
# bridge's address and a test authority that verifies the bridge's TLS
# front, in a private folder; when the program ends, normally or killed,
# and when run.sh itself is killed, no process of the bridge remains.
#   tst_runbridge.sh <source folder> <folder of the built programs>
set -uo pipefail
top=$1
bin=$2
work=$(mktemp -d)
cleanup() {
  [ -f "$work/seen" ] && folder=$(sed -n 's/^FOLDER=//p' "$work/seen") && [ -n "$folder" ] && pkill -KILL -f "$folder"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/top/scripts" "$work/build/bin" "$work/runtime"
chmod 0700 "$work/runtime"
ln -s "$top/scripts/run.sh" "$top/scripts/meetingbridge.sh" "$work/top/scripts/"
for step in install-deps.sh build.sh; do printf '#!/bin/sh\n' > "$work/top/scripts/$step"; chmod +x "$work/top/scripts/$step"; done
ln -s "$bin/plix_meetingbridge" "$bin/plix_sipbridge" "$work/build/bin/"
cat > "$work/build/bin/PlixConference" <<'PROGRAM'
#!/usr/bin/env bash
folder=$(dirname "$(dirname "$PLIX_CA_FILE")")
{
  echo "FOLDER=$folder"
  echo "MODE=$(stat -c %a "$folder")"
  echo "SIP_HOST=$QV_SIP_HOST"
  openssl s_client -connect "$QV_SIP_HOST" -CAfile "$PLIX_CA_FILE" -verify_return_error -verify_ip 127.0.0.1 \
    </dev/null >/dev/null 2>&1 && echo "TLS=verified"
  echo "RUNNING=$(pgrep -f "$folder" | wc -l)"
} > "$RECORD.tmp"
cp "$folder/kamailio/kamailio.log" "$RECORD.kam" 2>/dev/null; cp "$folder/bridge.log" "$RECORD.bridge" 2>/dev/null
mv "$RECORD.tmp" "$RECORD"
case $END in
  killed) kill -KILL $$ ;;
  wait) sleep 60 ;;
esac
exit 3
PROGRAM
chmod +x "$work/build/bin/PlixConference"

fail() { echo "FAIL ($end): $*"; cat "$work/seen" "$work/err" "$work/seen.kam" "$work/seen.bridge" 2>/dev/null; exit 1; }

# Starts run.sh in the background; returns once the program has reported.
run() {
  end=$1
  rm -f "$work/seen"
  env DISPLAY=:99 XDG_RUNTIME_DIR="$work/runtime" PLIX_BUILD_DIR="$work/build" RECORD="$work/seen" END="$end" \
    "$work/top/scripts/run.sh" >"$work/out" 2>"$work/err" &
  run_pid=$!
  for _ in $(seq 300); do [ -f "$work/seen" ] && break; sleep 0.1; done
  [ -f "$work/seen" ] || fail "the program was not started"
  folder=$(sed -n 's/^FOLDER=//p' "$work/seen")
  case $folder in "$work/runtime/"*) ;; *) fail "bridge folder $folder is not in the runtime folder" ;; esac
  grep -qx "MODE=700" "$work/seen" || fail "the bridge folder is not private"
  grep -qx "SIP_HOST=127.0.0.1:[0-9]*" "$work/seen" || fail "no loopback bridge address"
  grep -qx "TLS=verified" "$work/seen" || fail "the test authority does not verify the bridge's TLS front"
  # The launcher, the bridge program and kamailio's processes.
  [ "$(sed -n 's/^RUNNING=//p' "$work/seen")" -ge 3 ] || fail "the bridge's processes were not running"
}

# Waits until no process of the bridge is left.
noneLeft() {
  for _ in $(seq 100); do pgrep -f "$folder" >/dev/null || return 0; sleep 0.1; done
  fail "left running: $(pgrep -af "$folder")"
}

for end in exit killed; do
  run "$end"
  wait "$run_pid"
  code=$?
  [ "$end" = killed ] || [ "$code" -eq 3 ] || fail "run.sh ended with $code, not the program's 3"
  noneLeft
  [ ! -e "$folder" ] || fail "the bridge folder was left behind"
done

# run.sh killed while the program runs: the bridge ends all the same.
run wait
kill -KILL "$run_pid"
pkill -KILL -f "$work/build/bin/PlixConference"
wait "$run_pid" 2>/dev/null
noneLeft
echo "PASS"
