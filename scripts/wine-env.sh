# Sourced by the scripts that run Windows programs: a throw-away Wine prefix
# with a persistent wineserver and a virtual X display of its own.
#   wine_env_start   sets WINEPREFIX, DISPLAY and friends, boots the prefix
#   wine_env_stop    stops the wineserver and Xvfb and deletes the prefix

WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

wine_env_start() {
  PONDRA_WINE_DIR=$(mktemp -d /tmp/pondra-wine.XXXXXX)
  export WINEPREFIX=$PONDRA_WINE_DIR/prefix
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No Mono or Gecko installer dialogs; a crash must not wait in winedbg.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  # Wine's WinHTTP honours these even for 127.0.0.1.
  unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY no_proxy NO_PROXY

  # A display of our own; -displayfd picks a free number.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$PONDRA_WINE_DIR/display" >/dev/null 2>&1 &
  PONDRA_XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$PONDRA_WINE_DIR/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(tr -d '\n' < "$PONDRA_WINE_DIR/display")

  # Started detached: a wineserver holding the shell's output would keep
  # the caller waiting. -p keeps it alive between programs.
  setsid "$WINESERVER" -f -p </dev/null >/dev/null 2>&1 &
  PONDRA_WINESERVER_PID=$!
  timeout 120 "$WINE64" wineboot </dev/null >/dev/null 2>&1 || true

  # Chinese text: Wine uses a face only when that exact face exists.
  local face="WenQuanYi Micro Hei" key
  for key in "Microsoft YaHei" "Microsoft YaHei UI" "SimSun" "NSimSun" "SimHei"; do
    "$WINE64" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$key" /d "$face" /f </dev/null >/dev/null 2>&1
  done
  for key in "Segoe UI" "DejaVu Sans"; do
    "$WINE64" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v "$key" /t REG_MULTI_SZ /d "wqy-microhei.ttc,$face" /f </dev/null >/dev/null 2>&1
  done
  echo "wine: prefix $WINEPREFIX, display $DISPLAY" >&2
}

wine_env_stop() {
  [ -n "${PONDRA_WINE_DIR:-}" ] || return 0
  "$WINESERVER" -k >/dev/null 2>&1 || true
  if [ -n "${PONDRA_WINESERVER_PID:-}" ]; then kill "$PONDRA_WINESERVER_PID" 2>/dev/null || true; fi
  if [ -n "${PONDRA_XVFB_PID:-}" ]; then kill "$PONDRA_XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$PONDRA_WINE_DIR"
  PONDRA_WINE_DIR=
}
