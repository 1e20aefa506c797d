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
# writes to a file instead (output-file.sh).
set -e
. "$(dirname "$0")/output-file.sh"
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
run_through_file "$out" $wine "$@"
rm -f "$out"
exit $through_status
