#!/usr/bin/env bash
# Two outputs under sway: streaks on the first, the second black all over (the desktop beneath is
# not), both again after each output gets a new mode, a third output that comes covered in black,
# and a click on the second ends the saver as one on the first would.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway 1920x1080 1280x1024

wait_until 10 eval 'wl_colours HEADLESS-2 | grep -qx "$WL_DESKTOP"' || fail "no background to cover"

wl_pointer_at 2560 512
start_quorix /s
wait_until 20 wl_saver_shown || fail "the saver does not cover the first output"
wait_until 10 wl_has_streaks HEADLESS-1 || fail "no streaks on the first output"
# Covered once the compositor's resizes are through, and still so in a later picture.
for shot in 1 2; do
  wait_until 10 wl_only_streak_colours -c HEADLESS-1 || fail "the first output shows $WL_SEEN"
  wait_until 10 eval '[ "$(wl_colours -c HEADLESS-2)" = "#000000" ]' ||
    fail "the second output shows $(wl_colours -c HEADLESS-2 | head)"
done
pass "the streaks on one output, black on the other"

# New modes: the compositor sizes both surfaces anew, and each must show its whole picture again
# at the new size, or the outputs keep what was there before.
wl_msg 'output HEADLESS-1 mode 1600x900' >/dev/null
wl_msg 'output HEADLESS-2 mode 1024x768 position 1600 0' >/dev/null
shot_size() {
  wl_run grim -o "$1" "$WL_DIR/shots/size.png" && identify -format '%wx%h' "$WL_DIR/shots/size.png"
}
wait_until 10 eval '[ "$(shot_size HEADLESS-1) $(shot_size HEADLESS-2)" = "1600x900 1024x768" ]' ||
  fail "outputs after new modes: $(shot_size HEADLESS-1) $(shot_size HEADLESS-2)"
for shot in 1 2; do
  wait_until 10 wl_only_streak_colours -c HEADLESS-1 || fail "after new modes the first output shows $WL_SEEN"
  wait_until 10 eval '[ "$(wl_colours -c HEADLESS-2)" = "#000000" ]' ||
    fail "after new modes the second output shows $(wl_colours -c HEADLESS-2 | head)"
done
wait_until 10 wl_has_streaks HEADLESS-1 || fail "no streaks after new modes"
pass "new modes: both outputs covered at their new sizes"
# An output that comes while it runs is covered in black at once.
wl_msg create_output >/dev/null
wait_until 10 eval '[ "$(wl_msg -r -t get_outputs | jq length)" = 3 ]' || fail "no third output"
wait_until 10 eval '[ "$(wl_colours -c HEADLESS-3)" = "#000000" ]' ||
  fail "the new output shows $(wl_colours -c HEADLESS-3 | head)"
wait_until 10 wl_only_streak_colours -c HEADLESS-1 || fail "with a third output the first shows $WL_SEEN"
pass "a new output is covered in black"
wl_pointer_at 2000 400

wl_click button1
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a click on the second output ended it with $CODE"
pass "a click on the second output ends it with 0"
