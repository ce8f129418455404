#!/usr/bin/env bash
# The saver under a headless sway on native Wayland: over the whole output, nothing on the screen
# but black and the streak colours (the arrow cursor included), no complaint printed, and a key
# ends it with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway

# The arrow is in the pictures the checks below take: without the saver it is on the desktop.
wl_pointer_at 960 540
wl_has_streaks -c || fail "no cursor on the desktop: $(wl_colours -c | head)"

start_quorix /s
wait_until 20 wl_saver_shown || fail "the saver does not cover the output: $(wl_colours -c | head)"
pass "over the whole output"
wait_until 10 wl_has_streaks || fail "no streaks drawn"
for shot in 1 2 3; do
  wl_only_streak_colours -c || fail "picture $shot has other colours: $WL_SEEN"
done
pass "black and the streak colours only, no cursor"

wl_key_ends a "$QPID" || fail "a key did not end it"
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended it with $CODE"
pass "a key ends it with 0"
[ -s "$WORK/quorix.out" ] && fail "it printed: $(cat "$WORK/quorix.out")"
pass "nothing printed"
