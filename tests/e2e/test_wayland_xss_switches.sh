#!/usr/bin/env bash
# The xscreensaver switches draw into an X window: on a Wayland session with no X display they
# say so in one line and end with 1, and show nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway

for args in "-root" "-window-id 0x400001"; do
  # shellcheck disable=SC2086
  start_quorix $args
  wait_exit "$QPID" 10
  [ "$CODE" = 1 ] || fail "$args ended with $CODE: $(cat "$WORK/quorix.out")"
  [ "$(wc -l <"$WORK/quorix.out")" = 1 ] && grep -q X "$WORK/quorix.out" ||
    fail "$args printed, not one line about X: $(cat "$WORK/quorix.out")"
  pass "$args: $(cat "$WORK/quorix.out")"
done
