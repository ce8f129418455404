#!/usr/bin/env bash
# What ends the saver on Wayland: a key (through a virtual keyboard), a click of the left or the
# right button, and a second movement; the first movement alone does not.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway

start_saver() {
  wl_pointer_at 960 540
  start_quorix /s
  wait_until 20 wl_saver_shown || fail "no saver window"
}

key_ends_it() { wl_key_ends Return "$QPID"; }
cases=("key_ends_it|a key" "wl_click button1|a left click" "wl_click button3|a right click")
for case in "${cases[@]}"; do
  start_saver
  ${case%%|*}
  ends_with_zero "${case#*|}"
done

start_saver
wl_move 5 0
wait_until 1 ended "$QPID" && fail "the first movement ended it"
pass "the first movement does not end it"
wl_move 1 0
ends_with_zero "a second movement, one pixel on"
