#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree: the
# programs, the engine, configuration and resources (the background pictures
# among them) in the program's folder,
# a desktop entry that passes desktop-file-validate and handles the
# "plixconference" launch URLs with the installed program, and its icon.
#   check_install.sh <build folder>
set -u
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/plixinstall.XXXXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"

folder="$prefix/lib/plixconference"
for program in PlixConference PlixConferenceSupport; do
  [ -x "$folder/$program" ] || fail "program $program not installed"
done
for file in libquorvantis.so configuration/PlixConferenceConfig.xml resource/quorvantis_service.json; do
  [ -f "$folder/$file" ] || fail "$file not installed"
done
# The background pictures, each a PNG file.
for picture in none blur confetti-bg office-bg stars-bg abstract-bg wall-bg custom; do
  file="$folder/resource/bgrp/assets/$picture.png"
  if [ -f "$file" ]; then
    [ "$(od -An -tx1 -N8 "$file" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$picture.png is not a PNG"
  else
    fail "background picture $picture.png not installed"
  fi
done
[ ! -e "$folder/libquorvantis_partial.so" ] || fail "a test library was installed"
[ "$(readlink -f "$prefix/bin/plixconference")" = "$(readlink -f "$folder/PlixConference")" ] ||
  fail "bin/plixconference does not lead to the program"
# Every library the program needs is found from the installed folder.
if LD_LIBRARY_PATH= ldd "$folder/PlixConference" | grep -q "not found"; then fail "unresolved libraries"; fi

entry="$prefix/share/applications/plixconference.desktop"
if [ -f "$entry" ]; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
  grep -qx 'MimeType=x-scheme-handler/plixconference;' "$entry" || fail "no handler for plixconference URLs"
  grep -qx "Exec=$folder/PlixConference %u" "$entry" || fail "Exec does not start the installed program with the URL"
  grep -qx 'Icon=plixconference' "$entry" || fail "no icon named"
else
  fail "no desktop entry"
fi
icon="$prefix/share/icons/hicolor/256x256/apps/plixconference.png"
if [ -f "$icon" ]; then
  # The PNG signature, then the header's width and height (256 each).
  [ "$(od -An -tx1 -N8 "$icon" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the icon is not a PNG"
  [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = 0000010000000100 ] || fail "the icon is not 256x256"
else
  fail "no icon"
fi

[ "$failures" -eq 0 ] && echo "install tree complete under $prefix"
exit "$failures"
