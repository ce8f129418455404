# Shared by the Windows saver's tests under wine. Each test sources this file with quorix.scr,
# wine's loader, the build's wine prefix and saver_host.exe (tests/e2e/win32/saver_host.cpp), and
# gets everything of wine.sh, and:
#   - host ARGS...: saver_host.exe under the test's wine (the same wineserver as the saver's);
#   - covers: the saver's shown windows at the top, one line each ("X,Y WxH" and their kinds);
#   - start_saver: the saver (/s) in the background ($QPID), its covers shown and its streaks
#     drawn, the pointer resting at 300,300;
#   - picture_goes_on: the screen changes after now (a frame has been drawn, so every input sent
#     before has been acted on).
HOST_EXE=${4:?usage: $0 quorix.scr wine prefix saver_host.exe}
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh" "$1" "$2" "$3"

# One server for the test's prefix from the start: wine's programs started side by side before
# there is one may each try to make it.
"$WINESERVER" -p || fail "no wineserver"

host() { "$WINE" "$HOST_EXE" "$@" 2>>"$WORK/host.err" | tr -d '\r'; }
covers() { host windows; }
has_cover() { covers | grep -qx -- "$1"; }

start_saver() {
  xdotool mousemove 300 300
  start_scr /s
  wait_until 30 has_cover "0,0 ${SCREEN_SIZE:-1024x768} popup topmost toolwindow" ||
    fail "no cover over the screen: $(covers) $(cat "$WORK/quorix.out")"
  wait_until 20 has_streaks root || fail "no streaks drawn"
}

shot_sum() { import -window root png:- 2>/dev/null | md5sum; }
picture_goes_on() {
  local before
  before=$(shot_sum)
  wait_until 10 eval '[ "$(shot_sum)" != "$before" ]'
}
