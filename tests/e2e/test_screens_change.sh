#!/usr/bin/env bash
# The screen changes while the saver runs: it grows from 800x600 to 1920x1080 (the saver then
# covers and draws on all of it, over the window of another program that was beside it), shrinks
# back, and monitors come and go (each one gets its black cover, which goes with it).
source "$(dirname "$0")/lib.sh"
start_xvfb -screen 0 1920x1080x24
xrandr --newmode 800x600 0 800 0 0 0 600 0 0 0 && xrandr --addmode screen 800x600 ||
  fail "cannot add a small mode"
resize_to() { xrandr --output screen --mode "$1" --fb "$1" || fail "cannot resize to $1"; }
resize_to 800x600

# The area the growth adds: streaks come into it, and nothing of the white window shows.
grown_area=1120x1080+800+0
new_area_drawn() { has_streaks root "$grown_area" && only_streak_colours root "$grown_area"; }

"$XTOOL" window 1920 1080 other >/dev/null &
PIDS+=($!)
wait_until 10 has_window other || fail "no other window"
xdotool mousemove 400 300
start_quorix /s
wait_until 20 covered_as 800x600+0+0 || fail "not covering 800x600: $(geometries)"
wait_until 10 has_streaks root || fail "no streaks at 800x600"

resize_to 1920x1080
wait_until 10 covered_as 1920x1080+0+0 || fail "not covering the grown screen: $(geometries)"
wait_until 20 new_area_drawn || fail "the grown area shows $(colours_of root "$grown_area" | tr '\n' ' ')"
pass "covers the grown screen; the streaks reach the new area"

resize_to 800x600
wait_until 10 covered_as 800x600+0+0 || fail "not following the shrink: $(geometries)"
resize_to 1920x1080
wait_until 10 covered_as 1920x1080+0+0 || fail "not covering the grown screen again: $(geometries)"
running "$QPID" || fail "the saver ended"
pass "follows a shrink and a second growth"

xrandr --setmonitor left 1280/339x1080/286+0+0 screen >/dev/null || fail "cannot set the monitor"
xrandr --setmonitor right 640/170x1080/286+1280+0 none >/dev/null || fail "cannot add a monitor"
wait_until 10 covered_as 1280x1080+0+0 640x1080+1280+0 || fail "no cover on the new monitor: $(geometries)"
[ "$(colours_of root 640x1080+1280+0)" = "#000000" ] || fail "the new monitor is not black"
pass "a monitor that appears gets a black cover"

xrandr --delmonitor right >/dev/null || fail "cannot remove the monitor"
xrandr --delmonitor left >/dev/null || fail "cannot remove the monitor"
wait_until 10 covered_as 1920x1080+0+0 || fail "the cover stays after its monitor: $(geometries)"
pass "the cover goes with its monitor"

xdotool mousemove 1500 900
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a movement into the grown area ended it with $CODE"
pass "a movement into the grown area ends it with 0"
