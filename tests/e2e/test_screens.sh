#!/usr/bin/env bash
# Two monitors side by side (RandR monitors on one Xvfb screen): the saver covers both, the
# streaks run on the primary one, the other stays black, and a click on the second ends it.
source "$(dirname "$0")/lib.sh"
start_xvfb -screen 0 3200x1080x24
xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null || fail "cannot set the first monitor"
xrandr --setmonitor right 1280/339x1024/271+1920+0 none >/dev/null || fail "cannot add the second monitor"
[ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] || fail "$(xrandr --listmonitors)"

both_covered() { [ "$(geometries)" = "1280x1024+1920+0 1920x1080+0+0 " ]; }
left_has_streaks() { colours_of root 1920x1080+0+0 | grep -qv '^#000000$'; }

# The pointer rests on the second monitor, where the click comes with no movement before it.
xdotool mousemove 2500 500
start_quorix /s
wait_until 20 both_covered || fail "screens not both covered: $(geometries)"
pass "one window on each monitor"
wait_until 20 left_has_streaks || fail "no streaks on the primary monitor"
[ "$(colours_of root 1280x1024+1920+0)" = "#000000" ] || fail "the second monitor is not black"
pass "streaks on the primary monitor, black on the second"

xdotool click 1
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a click on the second monitor ended it with $CODE"
pass "a click on the second monitor ends it with 0"
