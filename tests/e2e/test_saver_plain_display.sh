#!/usr/bin/env bash
# The saver on a display that shares no memory with its clients: the server still draws the
# streaks, in the eight colours on black, and a key still ends it.
source "$(dirname "$0")/lib.sh"
start_xvfb -screen 0 1920x1080x24 -extension MIT-SHM
xdpyinfo | grep -q MIT-SHM && fail "the display still offers shared memory"

ALLOWED=$STREAK_COLOURS
screen_colours() { colours_of root; }
screen_has_colour() { screen_colours | grep -qv '^#000000$'; }

xdotool mousemove 960 540
start_quorix /s
wait_until 20 has_window frmMain || fail "no saver window"
wait_until 10 screen_has_colour || fail "no streaks on the screen"
for c in $(screen_colours); do
  grep -qw -- "$c" <<<"$ALLOWED" || fail "colour $c on the screen"
done
pass "streaks in the eight colours on black without shared memory"

xdotool key a
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended it with $CODE"
pass "a key ends it with 0"
