#!/usr/bin/env bash
# Another window that goes full screen over the saver under sway (which keeps one full-screen
# window an output) takes the output only for a moment: the saver asks for it back, is full screen
# and focused again, and a key then ends it with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway -x

wl_pointer_at 960 540
start_quorix /s
wait_until 20 wl_saver_shown || fail "no full-screen, focused saver"

# An X client through XWayland, made full screen as a user's command would.
wl_start env DISPLAY="$WL_X_DISPLAY" xmessage -geometry 300x100 "another window" >/dev/null 2>&1
has_other() { wl_tree_query '[.. | objects | select(.window_properties?.class? == "Xmessage")] | length > 0' | grep -qx true; }
wait_until 20 has_other || fail "the other window did not appear"
wl_msg '[class="Xmessage"] fullscreen enable' >/dev/null
wait_until 10 wl_saver_shown || fail "the saver did not take the output back: $(wl_msg -t get_tree)"
wait_until 10 wl_only_streak_colours -c || fail "the screen shows $WL_SEEN"
pass "full screen and focused again, nothing but the streaks on screen"

wl_key_ends a "$QPID" || fail "a key did not end it"
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended it with $CODE"
pass "a key ends it with 0"
