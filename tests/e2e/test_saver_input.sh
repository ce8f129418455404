#!/usr/bin/env bash
# What ends the saver: a click of any button, a second movement away from the first, and a key
# even under a hand-edited file whose frames never come; the first movement alone does not.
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
xdotool mousemove 100 100
wait_until 1 ended "$QPID" && fail "the first movement ended it"
pass "the first movement does not end it"
xdotool mousemove 101 100
ends_with_zero "a second movement, one pixel on"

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
