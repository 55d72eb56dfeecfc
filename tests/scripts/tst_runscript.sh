#!/usr/bin/env bash
# scripts/run.sh without a display: a clear message with the way to try it
# under Xvfb, exit code 1, and nothing installed, built or started (the
# stand-ins for sudo, apt-get, cmake and the program would say so).
set -uo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in sudo apt-get cmake ninja dpkg-query; do
  printf '#!/bin/sh\necho "%s was called" >> "%s/called"\n' "$tool" "$work" > "$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

fail() { echo "FAIL: $*"; cat "$work/err"; exit 1; }

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$work/bin:$PATH" PLIX_BUILD_DIR="$work/build" \
  "$top/scripts/run.sh" >"$work/out" 2>"$work/err"
code=$?
[ "$code" -eq 1 ] || fail "exit code $code, expected 1"
grep -q "PlixConference needs a desktop session: neither DISPLAY nor WAYLAND_DISPLAY is set." "$work/err" ||
  fail "no desktop-session message"
grep -q "xvfb-run -a -s '-screen 0 1920x1080x24' ./scripts/run.sh" "$work/err" || fail "no Xvfb hint"
[ ! -e "$work/called" ] || fail "$(cat "$work/called")"
[ ! -e "$work/build" ] || fail "a build folder was made"
grep -q "Aborted\|core dumped" "$work/err" && fail "Qt aborted"
echo "PASS"
