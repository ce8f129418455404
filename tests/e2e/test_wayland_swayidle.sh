#!/usr/bin/env bash
# swayidle as the idle host: `swayidle timeout 2 'quorix /s'` starts the saver once the seat
# has been idle, a key ends it, and after another idle spell it starts again (without -w, which
# would stall swayidle's later timeouts while the saver runs). The program picks Wayland by itself
# here, as it does for a user.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway

has_saver() { [ -n "$(saver_pid)" ]; }

wl_start swayidle timeout 2 "$QUORIX /s" >"$WORK/swayidle.out" 2>&1
for round in 1 2; do
  wait_until 20 has_saver || fail "round $round: swayidle did not start the saver"
  pid=$(saver_pid)
  wait_until 10 wl_saver_shown || fail "round $round: the saver does not cover the output"
  wl_key_ends space "$pid" || fail "round $round: a key did not end the saver"
  pass "round $round: started when idle, ended by a key"
done
