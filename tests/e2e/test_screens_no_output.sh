#!/usr/bin/env bash
# An X screen with no active output (every output turned off): the toolkit knows no monitor there,
# yet the saver covers the whole X screen, draws, and ends on a key or a movement; when an output
# comes on again while it runs, it covers that.
source "$(dirname "$0")/lib.sh"
start_xvfb

# xrandr turns the output off, then fails to shrink the screen to nothing; the output stays off.
xrandr --output screen --off 2>/dev/null
[ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 0" ] || fail "$(xrandr --listmonitors)"

geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}'
}
covers_screen() {
  local id
  id=$(window_named frmMain)
  [ -n "$id" ] && [ "$(geometry_of "$id")" = 1920x1080+0+0 ]
}

start_saver() {
  xdotool mousemove 960 540
  start_quorix /s
  wait_until 20 covers_screen || fail "the saver does not cover the screen: $(xwininfo -tree -root | grep frmMain)"
  wait_until 10 cursor_is hidden || fail "cursor not hidden"
}

start_saver
wait_until 10 has_streaks root || fail "no streaks without an output"
pass "covers the X screen and draws with every output off"
xdotool key a
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended it with $CODE"
pass "a key ends it with 0"

start_saver
xrandr --output screen --auto || fail "cannot turn the output on again"
[ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 1" ] || fail "$(xrandr --listmonitors)"
covered_and_drawing() { covers_screen && has_streaks root; }
wait_until 10 covered_and_drawing || fail "not covering the screen once the output is on"
xdotool mousemove 100 100
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a movement ended it with $CODE"
pass "follows the output that comes on; a movement ends it with 0"
