#!/usr/bin/env bash
# Registers the stand-in presentation programs (PresentationStandin.exe) in a
# Wine prefix as PowerPoint ("PowerPoint.Application") and WPS Presentation
# ("KWPP.Application"), so that the tray program finds them and COM starts
# them when asked; the WPS one also writes the WPS version value.
#
#   standins/presentation/register.sh [--unregister] [--exe <PresentationStandin.exe>]
#       [powerpoint] [wps] [-- <stand-in options, e.g. --open 5 --record /tmp/calls.txt>]
#
# Without program names both are registered. The prefix is $WINEPREFIX (as
# set by scripts/wine-env.sh); the stand-in defaults to the x86_64 build's.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
exe="$repo/build/win64/bin/PresentationStandin.exe"
action=/RegServer
programs=()
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --unregister) action=/UnregServer ;;
    --exe) exe=$2; shift ;;
    powerpoint|wps) programs+=("$1") ;;
    --) shift; options=("$@"); break ;;
    *) echo "usage: $0 [--unregister] [--exe <PresentationStandin.exe>] [powerpoint] [wps] [-- options]" >&2; exit 2 ;;
  esac
  shift
done
[ ${#programs[@]} -gt 0 ] || programs=(powerpoint wps)
[ -f "$exe" ] || { echo "register.sh: $exe not built" >&2; exit 1; }
: "${WINEPREFIX:?register.sh: set WINEPREFIX to the Wine prefix}"

# A record file given as a Linux path is handed to the stand-in as a Wine path.
for i in "${!options[@]}"; do
  if [ "${options[$i]}" = --record ] && [ $((i + 1)) -lt ${#options[@]} ]; then
    options[$((i + 1))]="Z:$(realpath -m "${options[$((i + 1))]}" | tr / '\\')"
  fi
done

for program in "${programs[@]}"; do
  timeout 60 /usr/lib/wine/wine64 "$exe" "$program" "$action" "${options[@]}" </dev/null
  echo "register.sh: $program ${action#/}: done"
done
