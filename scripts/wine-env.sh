# Sourced by the scripts that run Windows programs: a throw-away Wine prefix
# with a persistent wineserver and a virtual X display of its own.
#   wine_env_start   sets WINEPREFIX, DISPLAY and friends, boots the prefix;
#                    fails when the persistent wineserver did not stay up
#   wine_env_check   checks that the server serving WINEPREFIX is the
#                    persistent one wine_env_start started and that its
#                    display still runs (prints why not)
#   wine_env_stop    stops the wineserver and Xvfb and deletes the prefix
#
# A test run can hold several such environments, one per display, so that
# programs that need a display of their own (they move the pointer, click
# and read the screen) run side by side:
#   wine_env_add_displays N   starts N more environments beside the current
#                             one; each is described by a slot file
#                             $PONDRA_WINE_SLOTS/<id>.env (id 0 is the
#                             current one) and ctest's resource file
#                             $PONDRA_WINE_SLOTS/resources.json lists the N
#                             new ones
#   wine_env_check_displays   wine_env_check in every environment
#   wine_env_stop_displays    stops the added environments
# tests/support/wine-run.sh runs a program in the environment of the display
# ctest gave it.

WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

wine_env_start() {
  PONDRA_WINE_DIR=$(mktemp -d /tmp/pondra-wine.XXXXXX)
  # A new environment has no displays, server or display lock of its own
  # yet; those of an outer run (a test that starts an environment inside the
  # run) are not ours, and wine_env_stop must never stop them.
  unset PONDRA_WINE_SLOTS PONDRA_XVFB_PID PONDRA_WINESERVER_PID PONDRA_DISPLAY_LOCK
  export WINEPREFIX=$PONDRA_WINE_DIR/prefix
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No Mono or Gecko installer dialogs; a crash must not wait in winedbg.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  # Wine's WinHTTP honours these even for 127.0.0.1.
  unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY no_proxy NO_PROXY

  # A display of our own.
  wine_env_start_xvfb || { echo "wine: no virtual display could be started" >&2; return 1; }

  # The server changes into the prefix folder at start and quits at once
  # when that is missing.
  mkdir -p "$WINEPREFIX"
  if ! wine_env_start_server "$PONDRA_WINE_DIR/wineserver.log"; then
    echo "wine: the persistent wineserver did not start; its output:" >&2
    cat "$PONDRA_WINE_DIR/wineserver.log" >&2 || true
    wine_env_stop
    return 1
  fi
  timeout 120 "$WINE64" wineboot </dev/null >/dev/null 2>&1 || true
  if ! wine_env_check; then
    echo "wine: the persistent wineserver did not stay up; its output:" >&2
    cat "$PONDRA_WINE_DIR/wineserver.log" >&2 || true
    wine_env_stop
    return 1
  fi

  wine_env_fonts
  echo "wine: prefix $WINEPREFIX, display $DISPLAY" >&2
}

# Starts the persistent wineserver for $WINEPREFIX and returns once it
# listens, so that no Windows program starts before it. A program that finds
# no server starts one of its own; run as root, each server picks a random
# folder for its socket and lock, so the two did not exclude each other and
# both served the prefix, each to half of the programs.
#
# Started detached: a wineserver holding the shell's output would keep the
# caller waiting. -p keeps it alive between programs; a server of Wine's own
# quits whenever no Windows program runs, and a program starting in that gap
# dies.
wine_env_start_server() { # <log file>; sets PONDRA_WINESERVER_PID
  setsid "$WINESERVER" -f -p </dev/null >"$1" 2>&1 &
  export PONDRA_WINESERVER_PID=$!
  local fd target
  for _ in $(seq 300); do
    kill -0 "$PONDRA_WINESERVER_PID" 2>/dev/null || return 1
    # The server holds its lock file open in the folder of its socket.
    for fd in /proc/"$PONDRA_WINESERVER_PID"/fd/*; do
      target=$(readlink "$fd" 2>/dev/null) || continue
      case "$target" in
        */lock) [ -S "${target%/lock}/socket" ] && return 0 ;;
      esac
    done
    sleep 0.1
  done
  return 1
}

# Chinese text in $WINEPREFIX: Wine uses a face only when that exact face
# exists, so the faces programs ask for are replaced by WenQuanYi Micro Hei.
# Skins also name the faces by their Chinese names (微软雅黑 Microsoft YaHei,
# 宋体 SimSun, 黑体 SimHei), which Windows knows as well.
wine_env_fonts() {
  local face="WenQuanYi Micro Hei" key
  for key in "Microsoft YaHei" "Microsoft YaHei UI" "SimSun" "NSimSun" "SimHei" "微软雅黑" "宋体" "黑体"; do
    "$WINE64" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$key" /d "$face" /f </dev/null >/dev/null 2>&1
  done
  for key in "Segoe UI" "DejaVu Sans"; do
    "$WINE64" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v "$key" /t REG_MULTI_SZ /d "wqy-microhei.ttc,$face" /f </dev/null >/dev/null 2>&1
  done
}

# Display numbers are reserved by an atomic mkdir, because Xvfb's own
# choice (-displayfd) only sees the X servers of its network namespace: one
# started inside a test namespace took the number of the run's display
# outside it and removed that display's socket file when it ended.
PONDRA_DISPLAY_LOCKS=/tmp/.pondra-display
wine_env_reserve_display() { # prints the number reserved
  local n lock owner
  mkdir -p "$PONDRA_DISPLAY_LOCKS" 2>/dev/null && chmod 1777 "$PONDRA_DISPLAY_LOCKS" 2>/dev/null
  for n in $(seq 100 999); do
    lock=$PONDRA_DISPLAY_LOCKS/$n
    if ! mkdir "$lock" 2>/dev/null; then
      # Held: reclaim it only when its owner has gone (a killed run).
      owner=$(cat "$lock/owner" 2>/dev/null || true)
      [ -n "$owner" ] && ! kill -0 "$owner" 2>/dev/null || continue
      mv "$lock" "$lock.stale.$$" 2>/dev/null || continue
      rm -rf "$lock.stale.$$"
      mkdir "$lock" 2>/dev/null || continue
    fi
    # An X server that is not ours may hold the number.
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then
      rm -rf "$lock"; continue
    fi
    echo "$$" >"$lock/owner"
    echo "$n"
    return 0
  done
  return 1
}

wine_env_start_xvfb() {
  local n try
  for try in 1 2 3 4 5; do
    n=$(wine_env_reserve_display) || return 1
    rm -f "$PONDRA_WINE_DIR/display"
    Xvfb ":$n" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$PONDRA_WINE_DIR/display" \
      >"$PONDRA_WINE_DIR/xvfb.log" 2>&1 &
    PONDRA_XVFB_PID=$!
    for _ in $(seq 100); do
      [ -s "$PONDRA_WINE_DIR/display" ] && break
      kill -0 "$PONDRA_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$PONDRA_WINE_DIR/display" ]; then
      export PONDRA_XVFB_PID
      PONDRA_DISPLAY_LOCK=$PONDRA_DISPLAY_LOCKS/$n
      export DISPLAY=:$n
      return 0
    fi
    kill "$PONDRA_XVFB_PID" 2>/dev/null; wait "$PONDRA_XVFB_PID" 2>/dev/null
    PONDRA_XVFB_PID=
    rm -rf "${PONDRA_DISPLAY_LOCKS:?}/$n"
  done
  return 1
}

# The server that serves $WINEPREFIX must be the process started above:
# alive, a wineserver, for this prefix, and the only one for it.
wine_env_check() {
  local pid=${PONDRA_WINESERVER_PID:-} p others=()
  if [ -z "$pid" ] || [ -z "${WINEPREFIX:-}" ]; then
    echo "wine: no Wine environment started here" >&2; return 1
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "wine: the persistent wineserver (pid $pid) is not running" >&2; return 1
  fi
  case "$(cat "/proc/$pid/comm" 2>/dev/null)" in
    wineserver*) ;;
    *) echo "wine: pid $pid is not a wineserver" >&2; return 1 ;;
  esac
  if ! tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
    echo "wine: the wineserver (pid $pid) serves another prefix" >&2; return 1
  fi
  local comm
  for p in /proc/[0-9]*; do
    p=${p#/proc/}
    [ "$p" = "$pid" ] && continue
    # read, not cat: a busy machine has thousands of processes.
    { read -r comm <"/proc/$p/comm"; } 2>/dev/null || continue
    case "$comm" in wineserver*) ;; *) continue ;; esac
    tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && others+=("$p")
  done
  if [ ${#others[@]} -gt 0 ]; then
    echo "wine: another wineserver (pid ${others[*]}) serves $WINEPREFIX" >&2; return 1
  fi
  # The display too: its server alive and its socket file in place.
  if [ -n "${PONDRA_XVFB_PID:-}" ] && ! kill -0 "$PONDRA_XVFB_PID" 2>/dev/null; then
    echo "wine: the virtual display $DISPLAY (pid $PONDRA_XVFB_PID) is not running" >&2; return 1
  fi
  if [ ! -S "/tmp/.X11-unix/X${DISPLAY#:}" ]; then
    echo "wine: the socket of display $DISPLAY is missing" >&2; return 1
  fi
  return 0
}

wine_env_stop() {
  [ -n "${PONDRA_WINE_DIR:-}" ] || return 0
  wine_env_stop_displays
  "$WINESERVER" -k >/dev/null 2>&1 || true
  if [ -n "${PONDRA_WINESERVER_PID:-}" ]; then kill "$PONDRA_WINESERVER_PID" 2>/dev/null || true; fi
  if [ -n "${PONDRA_XVFB_PID:-}" ]; then kill "$PONDRA_XVFB_PID" 2>/dev/null || true; fi
  # Only what it stopped: the caller may have jobs of its own running (the
  # test command's i686 build), which a bare wait would wait for and reap.
  local pid
  for pid in ${PONDRA_WINESERVER_PID:-} ${PONDRA_XVFB_PID:-}; do
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "${PONDRA_DISPLAY_LOCK:-}" ]; then rm -rf "$PONDRA_DISPLAY_LOCK"; PONDRA_DISPLAY_LOCK=; fi
  wine_env_remove_server_dir
  rm -rf "$PONDRA_WINE_DIR"
  PONDRA_WINE_DIR=
}

# Wine keeps a server's socket and lock in a folder named after the prefix's
# device and inode, under /tmp/.wine-<uid>, or, run as root, under a folder
# of random name /tmp/wine-XXXXXX (every program that starts a server makes
# one); none is removed when the server ends.
wine_env_remove_server_dir() {
  local dev ino dir
  read -r dev ino < <(stat -c '%d %i' "$WINEPREFIX" 2>/dev/null) || return 0
  for dir in /tmp/wine-*/"$(printf 'server-%x-%x' "$dev" "$ino")" \
             "/tmp/.wine-$(id -u)/$(printf 'server-%x-%x' "$dev" "$ino")"; do
    [ -d "$dir" ] || continue
    rm -rf "$dir"
    rmdir "${dir%/*}" 2>/dev/null
  done
  return 0
}

wine_env_save_slot() { # <file>: the current environment, to be sourced again
  {
    printf 'export WINEPREFIX=%q DISPLAY=%q PONDRA_WINESERVER_PID=%q PONDRA_XVFB_PID=%q\n' \
      "$WINEPREFIX" "$DISPLAY" "$PONDRA_WINESERVER_PID" "$PONDRA_XVFB_PID"
    printf 'PONDRA_WINE_DIR=%q PONDRA_DISPLAY_LOCK=%q\n' "$PONDRA_WINE_DIR" "$PONDRA_DISPLAY_LOCK"
  } >"$1"
}

wine_env_add_displays() { # <count>
  local count=$1 id pids=() failed=0 slots=$PONDRA_WINE_DIR/slots
  export PONDRA_WINE_SLOTS=$slots
  mkdir -p "$slots"
  wine_env_save_slot "$slots/0.env"
  # Booted side by side; each in a subshell, so this shell keeps its own.
  for id in $(seq 1 "$count"); do
    ( wine_env_start && wine_env_save_slot "$slots/$id.env" ) </dev/null >/dev/null 2>"$slots/$id.log" &
    pids+=($!)
  done
  for id in "${!pids[@]}"; do wait "${pids[$id]}" || failed=1; done
  local ids=() json
  # The current environment (0) is not offered: the programs that need no
  # display of their own run there, and may add tray icons or windows.
  for id in $(seq 1 "$count"); do
    if [ -f "$PONDRA_WINE_SLOTS/$id.env" ]; then
      ids+=("{\"id\":\"$id\",\"slots\":1}")
    else
      echo "wine: display environment $id did not start:" >&2
      cat "$PONDRA_WINE_SLOTS/$id.log" >&2
    fi
  done
  json=$(IFS=,; echo "${ids[*]}")
  printf '{"version":{"major":1,"minor":0},"local":[{"display":[%s]}]}\n' "$json" \
    >"$PONDRA_WINE_SLOTS/resources.json"
  return $failed
}

wine_env_check_displays() {
  local file failed=0
  wine_env_check || failed=1
  [ -n "${PONDRA_WINE_SLOTS:-}" ] || return $failed
  for file in "$PONDRA_WINE_SLOTS"/[1-9]*.env; do
    [ -f "$file" ] || continue
    ( . "$file"; PONDRA_WINE_SLOTS=; wine_env_check ) || failed=1
  done
  return $failed
}

wine_env_stop_displays() {
  local file
  [ -n "${PONDRA_WINE_SLOTS:-}" ] || return 0
  [ "$PONDRA_WINE_SLOTS" = "$PONDRA_WINE_DIR/slots" ] || return 0
  for file in "$PONDRA_WINE_SLOTS"/[1-9]*.env; do
    [ -f "$file" ] || continue
    ( . "$file"; PONDRA_WINE_SLOTS=; wine_env_stop ) || true
  done
  rm -rf "$PONDRA_WINE_SLOTS"
  PONDRA_WINE_SLOTS=
}
