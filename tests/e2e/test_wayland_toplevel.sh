#!/usr/bin/env bash
# Where the compositor has no layer shell the saver makes full-screen toplevels instead, one per
# output; sway has one, so QUORIX_WAYLAND_SHELL=xdg asks for them here. Each output has a
# full-screen window of the saver's, the first focused with the streaks, the second black; a key
# ends it with 0. Such windows are not above every other: one that takes the focus and the output
# from them ends the saver as input would, with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway -x 1920x1080 1280x1024

start_toplevels() {
  wl_pointer_at 960 540
  wl_start env QUORIX_WAYLAND_SHELL=xdg "$QUORIX" /s >"$WORK/quorix.out" 2>&1
  QPID=$WL_PID
}
start_toplevels
windows() {
  wl_tree_query '[.. | objects | select(.name? == "frmMain" and .pid? != null
    and .fullscreen_mode == 1)] | length'
}
wait_until 20 eval '[ "$(windows)" = 2 ]' || fail "not a full-screen window on each output: $(wl_msg -t get_tree)"
focused() {
  wl_tree_query '[.. | objects | select(.name? == "frmMain" and .focused)] | length' | grep -qx 1
}
wait_until 10 focused || fail "no window of the saver's has the focus"
pass "a full-screen window on each output, one focused"
wait_until 10 wl_has_streaks HEADLESS-1 || fail "no streaks on the first output"
wait_until 10 wl_only_streak_colours -c HEADLESS-1 || fail "the first output shows $WL_SEEN"
wait_until 10 eval '[ "$(wl_colours -c HEADLESS-2)" = "#000000" ]' ||
  fail "the second output shows $(wl_colours -c HEADLESS-2 | head)"
pass "the streaks on the first output, black on the second"

wl_key_ends a "$QPID" || fail "a key did not end it"
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended it with $CODE"
[ -s "$WORK/quorix.out" ] && fail "it printed: $(cat "$WORK/quorix.out")"
pass "a key ends it with 0, nothing printed"

# An X client through XWayland, made full screen and given the focus as a user's command would.
start_toplevels
wait_until 20 eval '[ "$(windows)" = 2 ]' || fail "no saver windows the second time"
wait_until 10 focused || fail "no window of the saver's has the focus the second time"
wl_start env DISPLAY="$WL_X_DISPLAY" xmessage -geometry 300x100 "another window" >/dev/null 2>&1
has_other() { wl_tree_query '[.. | objects | select(.window_properties?.class? == "Xmessage")] | length > 0' | grep -qx true; }
wait_until 20 has_other || fail "the other window did not appear"
wl_msg '[class="Xmessage"] fullscreen enable, focus' >/dev/null
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "a window taking its place ended it with $CODE"
pass "a window that takes the focus and the output ends it with 0"
