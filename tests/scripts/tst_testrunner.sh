#!/usr/bin/env bash
# The test runner (tests/support/run_test.sh) with a test program that starts
# a helper and then crashes, as a test that leaves its stand-in services
# behind: the runner reports the crash and the helper is gone, so nothing
# holds the output pipe that ctest reads. Each of the runner's sandboxes.
set -uo pipefail
top=$1
runner="$top/tests/support/run_test.sh"
work=$(mktemp -d)
helper=""
trap '[ -n "$helper" ] && kill -KILL "$helper" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# True while the process runs (a zombie has ended).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}

for flags in "" "--dbus" "--keyring" "--xvfb"; do
  rm -f "$work/helper"
  # The helper keeps the test's output open, as a stand-in service does.
  # shellcheck disable=SC2086
  "$runner" $flags -- bash -c 'sleep 600 & echo $! > "$1"; kill -SEGV $$' _ "$work/helper" \
      >"$work/out" 2>&1
  code=$?
  helper=$(cat "$work/helper" 2>/dev/null)
  [ -n "$helper" ] || fail "[$flags] the test program did not start: $(cat "$work/out")"
  [ "$code" -eq $((128 + 11)) ] || fail "[$flags] exit code $code, expected the crash's $((128 + 11))"
  # The runner ends the group as the test ends; the kernel takes a moment.
  for _ in $(seq 1 100); do running "$helper" || break; sleep 0.05; done
  running "$helper" && fail "[$flags] the test's helper $helper still runs after the crash"
  helper=""
done
# A session bus started for the test's X display (a test without a bus of
# its own that asks for one) leaves the test's process group: it ends with
# the test all the same, or each such bus would hold resources of the
# user's until later tests found them used up.
"$runner" --xvfb -- bash -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.DBus >"$1" 2>&1' _ "$work/bus" \
    >"$work/out" 2>&1 || fail "[--xvfb] no session bus answered: $(cat "$work/bus" "$work/out")"
bus_daemon=$(grep -o 'uint32 [0-9]*' "$work/bus" | cut -d' ' -f2)
[ -n "$bus_daemon" ] || fail "[--xvfb] the bus did not name its daemon: $(cat "$work/bus")"
for _ in $(seq 1 100); do running "$bus_daemon" || break; sleep 0.05; done
running "$bus_daemon" && { kill "$bus_daemon"; fail "[--xvfb] the session bus $bus_daemon outlived the test"; }
echo "PASS"
