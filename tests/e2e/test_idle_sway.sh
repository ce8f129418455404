#!/usr/bin/env bash
# quorix-idle under sway, through its ext-idle-notify: the saver after the idle time and again
# after the next spell, one at a time, and the locker in its place after the further idle time.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
source "$(dirname "$0")/idle.sh"
start_sway
wl_prefix
IDLE_RUN=("${WL_PREFIX[@]}")
idle_input() { wl_key space; }

idle_setup "$WL_DIR/idle"
idle_rounds 2 3
if [ -s "$WORK/idle.out" ]; then fail "quorix-idle said: $(cat "$WORK/idle.out")"; fi
idle_locker 2
