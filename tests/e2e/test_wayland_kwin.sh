#!/usr/bin/env bash
# The saver under KDE's KWin, on two outputs through the layer shell: streaks on the first and
# black on the second over a desktop that is not black, no cursor where the pointer rests, a
# window opened while it runs staying under it without the keyboard; a key, a click, a wheel, a
# touch and a second pointer position each end it with 0, the pointer's entry does not; SIGTERM
# ends it with 0, and so does KWin going away.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/kwin.sh"
start_kwin 2 1280x720

# The pointer rests on the first output, and its cursor is in the picture until the saver hides it.
wait_until 10 eval '[ "$(kw_colours -c Virtual-0 | wc -l)" -gt 1 ]' ||
  fail "no cursor in KWin's picture to hide: $(kw_colours -c Virtual-0 | head -3)"

start_saver() {
  start_quorix /s
  wait_until 20 eval 'kw_only_streak_colours -c Virtual-0 && kw_has_streaks Virtual-0' ||
    fail "the saver does not cover the first output: $WL_SEEN; $(cat "$WORK/quorix.out")"
}
second_is_black() { [ "$(kw_colours -c Virtual-1)" = "#000000" ]; }

start_saver
for shot in 1 2; do
  wait_until 10 kw_only_streak_colours -c Virtual-0 || fail "the first output shows $WL_SEEN"
  wait_until 10 second_is_black || fail "the second output shows $(kw_colours -c Virtual-1 | head)"
done
[ "$(wc -w <<<"$WL_SEEN")" -ge 3 ] || fail "too few streak colours: $WL_SEEN"
pass "streaks on one output, black on the other, no cursor"

# A window that opens now is drawn under the saver, and the key after it still reaches the saver.
wl_start weston-simple-shm >"$WORK/window.log" 2>&1
window=$WL_PID
wait_until 20 kw_window_mapped org.freedesktop.weston.simple-shm ||
  fail "the window did not open: $(cat "$WORK/window.log")"
for shot in 1 2; do
  kw_only_streak_colours -c Virtual-0 || fail "with a window open the first output shows $WL_SEEN"
  second_is_black || fail "with a window open the second output shows $(kw_colours -c Virtual-1)"
done
pass "a window opened while it runs stays under it"
# One key, not one sent until it lands: KWin's fake keyboard has no keymap of its own to wait for.
kw_input key:28
ends_with_zero "a key with a window open"
kill "$window"

cases=("kw_input key:28|a key" "kw_input button:272|a left click"
  "kw_input button:273|a right click" "kw_input wheel:1|a turn of the wheel"
  "kw_input touch:300,200|a touch")
for case in "${cases[@]}"; do
  start_saver
  ${case%%|*}
  ends_with_zero "${case#*|}"
done

start_saver
wait_until 1 ended "$QPID" && fail "the pointer's entry ended it"
kw_input move:1,0
ends_with_zero "a movement one pixel on after the pointer's entry"

start_saver
kill -TERM "$QPID"
ends_with_zero SIGTERM

# The compositor killed under it: the connection is gone, and so is the run, at once.
start_saver
kill -9 "$KWIN_PID"
ends_with_zero "KWin killed"
[ "$(wc -l <"$WORK/quorix.out")" -le 1 ] || fail "it printed: $(cat "$WORK/quorix.out")"
