#!/usr/bin/env bash
# Runs a Windows program under wine: wine-run.sh WINE PREFIX PROGRAM [ARGS...]
#
# PREFIX is the wine prefix (the Windows folders and registry), the build folder's own, so that
# nothing is shared with the user's ~/.wine. The first run makes it (wineboot; a few seconds),
# under a lock, so that programs started side by side wait for it and do not make it twice.
# The console programs the tests run need no display: DISPLAY and WAYLAND_DISPLAY are not
# passed on, and wine's own messages are off.
set -euo pipefail
wine=$1
prefix=$2
shift 2
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers: the tests use neither .NET nor the HTML engine.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine's own registry merges and updates want its loader here, not the /usr/bin script.
export WINELOADER=$wine
if [ ! -f "$prefix/.made" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/.made" ]; then
    rm -rf "$prefix"
    "$wine" wineboot --init >/dev/null 2>&1
    # wineboot returns before the server has written the registry out.
    server=$(dirname "$wine")/wineserver
    [ -x "$server" ] || server=wineserver
    "$server" -w || true
    touch "$prefix/.made"
  fi
  exec 9>&-
fi
exec "$wine" "$@"
