#!/usr/bin/env bash
# quorix-idle under KDE's KWin, through its ext-idle-notify: the saver after the idle time and
# again after the next spell, one at a time.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/kwin.sh"
source "$(dirname "$0")/idle.sh"
start_kwin 1 1024x768
wl_prefix
IDLE_RUN=("${WL_PREFIX[@]}")
STEP=1
idle_input() {
  STEP=$((-STEP))
  kw_input "move:$STEP,0"
}

idle_setup "$WL_DIR/idle"
idle_rounds 2 3
if [ -s "$WORK/idle.out" ]; then fail "quorix-idle said: $(cat "$WORK/idle.out")"; fi
