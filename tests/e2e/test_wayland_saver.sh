#!/usr/bin/env bash
# The saver under a headless sway on native Wayland: over the whole output, nothing on the screen
# but black and the streak colours (the arrow cursor included), a picture that goes on changing,
# no complaint printed, and a key ends it with 0. On an output at scale 2 it covers the output as
# well, in its device pixels. An output grown past what the saver draws on ends it with one line.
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

# The picture goes on changing: a buffer is drawn into again only once sway has given it back,
# and one taken for given back too soon, or never, shows as a frozen picture (two buffers, both
# held) or a torn one. Two pictures of the output some time apart differ.
first_shot=$WL_DIR/shots/first.png
wl_run grim -o HEADLESS-1 "$first_shot" || fail "no picture of the output"
later_differs() {
  local shot=$WL_DIR/shots/later.png
  wl_run grim -o HEADLESS-1 "$shot" && ! cmp -s "$first_shot" "$shot"
}
wait_until 10 later_differs || fail "the picture stands still"
wait_until 10 later_differs || fail "the picture stands still after a while"
pass "the picture goes on changing"

wl_key_ends a "$QPID" || fail "a key did not end it"
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended it with $CODE"
pass "a key ends it with 0"
[ -s "$WORK/quorix.out" ] && fail "it printed: $(cat "$WORK/quorix.out")"
pass "nothing printed"

# At scale 2 the buffers are the output's device pixels: a buffer of the surface's own size would
# leave three quarters of the output to the desktop, or be stretched into colours of its own.
wl_msg output HEADLESS-1 scale 2 >/dev/null
start_quorix /s
wait_until 20 wl_saver_shown || fail "at scale 2 the output shows $WL_SEEN"
wait_until 10 wl_has_streaks || fail "no streaks at scale 2"
for shot in 1 2; do
  wl_only_streak_colours -c || fail "at scale 2 picture $shot has other colours: $WL_SEEN"
done
wl_key_ends a "$QPID" || fail "a key did not end it at scale 2"
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended it with $CODE at scale 2"
pass "at scale 2: the whole output, the streak colours only"

# An output that grows past 8192 pixels on a side while the saver runs gets no buffers: the saver
# ends with one line instead of taking the memory.
wl_msg output HEADLESS-1 scale 1 >/dev/null
start_quorix /s
wait_until 20 wl_saver_shown || fail "the saver does not cover the output again"
wl_msg "output HEADLESS-1 mode --custom 8193x64" >/dev/null || fail "sway takes no mode of 8193x64"
wait_exit "$QPID" 10
[ "$(wc -l <"$WORK/quorix.out")" = 1 ] && grep -q '8193x64' "$WORK/quorix.out" ||
  fail "an output grown to 8193x64: $(cat "$WORK/quorix.out")"
pass "an output grown to 8193x64 ends it with one line"
