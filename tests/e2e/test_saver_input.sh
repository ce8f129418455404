#!/usr/bin/env bash
# What ends the saver: a click of any button, the first real movement of the pointer (one pixel
# away from where it rested when the saver appeared), and a key even under a hand-edited file
# whose frames never come.
source "$(dirname "$0")/lib.sh"
start_xvfb

# start_saver: a running saver that has hidden the cursor, with the pointer resting mid-screen.
start_saver() {
  xdotool mousemove 960 540
  start_quorix /s
  wait_until 20 has_window frmMain || fail "no saver window"
  wait_until 10 cursor_is hidden || fail "cursor not hidden"
}

for button in 1 3; do
  start_saver
  xdotool click "$button"
  ends_with_zero "button $button"
done

start_saver
xdotool mousemove 961 540
ends_with_zero "the first movement, one pixel on"

cat >"$WORK/bin/quorix.ini" <<'INI'
[Quorix]
Number=1000
Length=500
Delay=2147483647
Thick=32767
INI
start_saver
xdotool key shift
ends_with_zero "a key under a hostile settings file"
wait_until 10 cursor_is shown || fail "cursor not back after the hostile run"
