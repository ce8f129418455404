#!/usr/bin/env bash
# Monitors that show the same area (a mirrored projector) get one window between them, on the
# primary monitor and on the others; and monitors that grow, shrink or move in one batch of RandR
# changes are each followed to their new place and size.
source "$(dirname "$0")/lib.sh"
start_xvfb -screen 0 3200x1080x24


# Four monitors, two areas: the panel and its mirror, a projector and its mirror.
xrandr --setmonitor panel 1920/508x1080/286+0+0 screen --setmonitor panel-mirror 1920/508x1080/286+0+0 none \
  --setmonitor projector 1280/339x1024/271+1920+0 none \
  --setmonitor projector-mirror 1280/339x1024/271+1920+0 none >/dev/null || fail "cannot set the monitors"
[ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 4" ] || fail "$(xrandr --listmonitors)"

xdotool mousemove 500 500
start_quorix /s
wait_until 20 covered_as 1280x1024+1920+0 1920x1080+0+0 ||
  fail "not one window per area: $(geometries)"
wait_until 10 has_streaks root 1920x1080+0+0 || fail "no streaks on the primary monitor"
[ "$(colours_of root 1280x1024+1920+0)" = "#000000" ] || fail "the projector is not black"
pass "mirrored monitors share one window, on the primary monitor and on the others"

# A mirror that comes while the saver runs gets no window of its own.
xrandr --setmonitor beamer 1280/339x1024/271+1920+0 none >/dev/null || fail "cannot add a mirror"
wait_until 2 covered_as 1280x1024+1920+0 1280x1024+1920+0 1920x1080+0+0 &&
  fail "a mirror that came got a window of its own"
covered_as 1280x1024+1920+0 1920x1080+0+0 || fail "the windows changed: $(geometries)"
xrandr --delmonitor beamer --delmonitor projector-mirror --delmonitor panel-mirror >/dev/null ||
  fail "cannot remove the mirrors"
covered_as 1280x1024+1920+0 1920x1080+0+0 || fail "removing the mirrors changed: $(geometries)"

# One batch: the panel shrinks in place, the projector grows in place (a cover matched by its
# position alone would keep its old size), and a small monitor moves and changes its size. The
# saver is stopped meanwhile, so that it finds all of it at once.
xrandr --setmonitor side 600/159x56/15+2600+1024 none >/dev/null || fail "cannot add a monitor"
wait_until 10 covered_as 1280x1024+1920+0 1920x1080+0+0 600x56+2600+1024 ||
  fail "no cover on the new monitor: $(geometries)"
kill -STOP "$QPID"
xrandr --delmonitor panel --delmonitor projector --delmonitor side \
  --setmonitor panel 1920/508x1000/265+0+0 screen --setmonitor projector 1280/339x1080/286+1920+0 none \
  --setmonitor side 400/106x80/21+0+1000 none >/dev/null || fail "cannot change the monitors"
kill -CONT "$QPID"
wait_until 10 covered_as 1280x1080+1920+0 1920x1000+0+0 400x80+0+1000 ||
  fail "not following the batch: $(geometries)"
pass "monitors that change in one batch are each followed to their new place and size"

xdotool click 1
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a click ended it with $CODE"
