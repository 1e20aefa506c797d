#!/bin/sh
# How ctest starts a Windows test program (the cross build's emulator).
# A program that needs a display to itself (a ctest resource "display") runs
# in the Wine environment of the display ctest gave it, so such programs run
# side by side, each with its own screen, pointer and tray. Without a display
# resource (a plain `ctest` run) such a program waits for the current
# display to be free instead; every other program runs where it is started.
set -e
if [ -n "${CTEST_RESOURCE_GROUP_0_DISPLAY:-}" ] && [ -n "${PONDRA_WINE_SLOTS:-}" ]; then
  id=${CTEST_RESOURCE_GROUP_0_DISPLAY#id:}
  id=${id%%,*}
  . "$PONDRA_WINE_SLOTS/$id.env"
  exec /usr/lib/wine/wine64 "$@"
fi
if [ "${PONDRA_NEEDS_DISPLAY:-}" = 1 ] && command -v flock >/dev/null 2>&1; then
  exec flock "/tmp/.pondra-display-busy${DISPLAY#:}" /usr/lib/wine/wine64 "$@"
fi
exec /usr/lib/wine/wine64 "$@"
