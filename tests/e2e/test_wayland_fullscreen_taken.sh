#!/usr/bin/env bash
# Windows that come while the saver runs under sway stay beneath it: an X client made full screen
# (which takes sway's output from any other full-screen window), and another surface on the
# overlay layer (swaynag's); the saver still covers the output, and a key then ends it with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway -x

wl_pointer_at 960 540
start_quorix /s
wait_until 20 wl_saver_shown || fail "the saver does not cover the output"

# An X client through XWayland, made full screen as a user's command would.
wl_start env DISPLAY="$WL_X_DISPLAY" xmessage -geometry 300x100 "another window" >/dev/null 2>&1
has_other() { wl_tree_query '[.. | objects | select(.window_properties?.class? == "Xmessage")] | length > 0' | grep -qx true; }
wait_until 20 has_other || fail "the other window did not appear"
wl_msg '[class="Xmessage"] fullscreen enable' >/dev/null
other_full() { wl_tree_query '[.. | objects | select(.window_properties?.class? == "Xmessage" and .fullscreen_mode == 1)] | length > 0' | grep -qx true; }
wait_until 10 other_full || fail "the other window did not go full screen"
for shot in 1 2; do
  wait_until 10 wl_saver_shown || fail "over a full-screen window the screen shows $WL_SEEN"
done
pass "a full-screen window stays beneath it"

# swaynag's bar, in a colour of its own, on the overlay layer too: ours was there first and holds
# the keyboard, and sway keeps the overlay layer in the order the surfaces came.
wl_start swaynag -y overlay -m "a message over everything" --background ff8800 --text ff8800 \
  --border ff8800 --button-background ff8800 >/dev/null 2>&1
nag=$WL_PID
nag_up() { pgrep -u "$WL_USER" -x swaynag >/dev/null; }
wait_until 10 nag_up || fail "swaynag did not start"
# Its bar is drawn once it is up; beneath the saver it never shows.
for shot in 1 2 3; do
  wait_until 10 wl_saver_shown || fail "with swaynag's bar the screen shows $WL_SEEN"
done
pass "another overlay surface stays beneath it"
kill "$nag" 2>/dev/null

wl_key_ends a "$QPID" || fail "a key did not end it"
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended it with $CODE"
pass "a key ends it with 0"
