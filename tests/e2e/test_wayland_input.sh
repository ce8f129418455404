#!/usr/bin/env bash
# What ends the saver on Wayland: a key (through a virtual keyboard), a click of the left or the
# right button, a turn of the wheel, and a movement; the pointer's entry into the saver's surface,
# where it rests when the saver starts, only marks its place.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway

start_saver() {
  wl_pointer_at 960 540
  start_quorix /s
  wait_until 20 wl_saver_shown || fail "the saver does not cover the output"
}

key_ends_it() { wl_key_ends Return "$QPID"; }
wheel() { wl_msg seat seat0 cursor press button4 >/dev/null; }
cases=("key_ends_it|a key" "wl_click button1|a left click" "wl_click button3|a right click"
  "wheel|a turn of the wheel")
for case in "${cases[@]}"; do
  start_saver
  ${case%%|*}
  ends_with_zero "${case#*|}"
done

start_saver
wait_until 1 ended "$QPID" && fail "the pointer's entry ended it"
pass "the pointer's entry does not end it"
wl_move 1 0
ends_with_zero "a movement one pixel on"
