# Shared helpers for the tests of the Windows program under wine. Each test sources this file
# with quorix.scr's path as $1, wine's loader as $2 and the build's wine prefix as $3 (made by
# cmake/wine-run.sh), and gets everything of ../lib.sh (a private $WORK, start_xvfb, wait_until,
# colours_of, ...; $QUORIX is $WORK/bin/quorix.scr), and:
#   - a wine prefix of its own ($WINEPREFIX) with its own wineserver, started at once and kept
#     to the end, so the program's single-instance mutex and windows meet no other test's; the
#     build's prefix is linked in, not copied (nothing in it is changed in place: wine writes
#     the registry anew);
#   - wine_path UNIX_PATH: the path as the Windows program sees it;
#   - wine_reg_add KEY NAME TYPE DATA: a registry value, as `reg add` writes it;
#   - start_scr ARGS...: quorix.scr under wine in the background, its pid in $QPID (wine's loader
#     becomes the Windows process itself: its status is the program's).
SCR=${1:?usage: $0 quorix.scr wine prefix}
WINE=${2:?usage: $0 quorix.scr wine prefix}
PREFIX_TEMPLATE=${3:?usage: $0 quorix.scr wine prefix}
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh" "$SCR" none

export WINEPREFIX=$WORK/wine-prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=mscoree,mshtml=
export WINELOADER=$WINE
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=wineserver
mkdir "$WINEPREFIX"
cp -a --link "$PREFIX_TEMPLATE/drive_c" "$WINEPREFIX/" &&
  cp -a "$PREFIX_TEMPLATE/dosdevices" "$PREFIX_TEMPLATE"/*.reg "$PREFIX_TEMPLATE/.update-timestamp" \
    "$WINEPREFIX/" || fail "cannot make a wine prefix from $PREFIX_TEMPLATE"

# One server for the test's prefix from the start, kept until the test ends: wine's programs
# started side by side before there is one may each try to make it, and a server for each of a
# test's many short wine commands would cost a start each.
"$WINESERVER" -p || fail "cannot start wineserver"

wine_cleanup() {
  "$WINESERVER" -k >/dev/null 2>&1
  cleanup
}
trap wine_cleanup EXIT

wine_path() { "$WINE" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

wine_reg_add() {
  "$WINE" reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1 || fail "reg add $1 $2"
}

start_scr() {
  "$WINE" "$QUORIX" "$@" >"$WORK/quorix.out" 2>&1 &
  QPID=$!
  PIDS+=("$QPID")
}
