#!/bin/sh
# How ctest starts a Windows test program (the cross build's emulator).
# A program that needs a display to itself (a ctest resource "display") runs
# in the Wine environment of the display ctest gave it, so such programs run
# side by side, each with its own screen, pointer and tray. Without a display
# resource (a plain `ctest` run) such a program waits for the current
# display to be free instead; every other program runs where it is started.
#
# The program never writes to ctest's pipe itself: Wine processes that a
# program starts on demand (the desktop's explorer.exe above all) inherit
# its output and outlive it, and ctest waits for every writer of its pipe
# to close. The explorer of a desktop lives until the desktop's last user
# leaves, so a test that happened to start it was held for as long as other
# tests kept that desktop busy, minutes and up to its time-out. The program
# writes to a file instead, which tail copies to ctest as it grows and stops
# copying when the program ends.
set -e
wine=/usr/lib/wine/wine64
if [ -n "${CTEST_RESOURCE_GROUP_0_DISPLAY:-}" ] && [ -n "${PONDRA_WINE_SLOTS:-}" ]; then
  id=${CTEST_RESOURCE_GROUP_0_DISPLAY#id:}
  id=${id%%,*}
  . "$PONDRA_WINE_SLOTS/$id.env"
elif [ "${PONDRA_NEEDS_DISPLAY:-}" = 1 ] && command -v flock >/dev/null 2>&1; then
  wine="flock /tmp/.pondra-display-busy${DISPLAY#:} $wine"
fi
out=$(mktemp "${TMPDIR:-/tmp}/pondra-test-out.XXXXXX")
# shellcheck disable=SC2086 # $wine is a command with its words
$wine "$@" >"$out" 2>&1 &
program=$!
trap 'kill $program 2>/dev/null; rm -f "$out"; exit 143' TERM INT
tail -n +1 -s 0.2 -f --pid=$program "$out" &
copier=$!
status=0
wait $program || status=$?
wait $copier || true
rm -f "$out"
exit $status
