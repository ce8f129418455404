#!/usr/bin/env bash
# The saver under a real window manager, named by this script's file name (test_saver_wm_NAME.sh;
# the scripts for the other managers source this one), with an ordinary window that has the focus
# and a window set to stay above the others: the saver's window covers the screen and nothing
# shows over it, it takes the focus and hides the cursor, a key or a movement ends it, and the
# focus and the cursor come back to the ordinary window after.
source "$(dirname "$0")/lib.sh"
wm=$(basename "$0" .sh)
wm=${wm#test_saver_wm_}

focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# The focus is on a window of the saver's process: the frmMain window itself or one it owns.
focus_is_ours() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [ "$focus" = "$saver" ] && return 0
  [ "$(xdotool getwindowpid "$focus" 2>/dev/null)" = "$QPID" ]
}
screen_is_saver() { only_streak_colours root && has_streaks root; }
# What else the screen shows, for the failure message.
foreign_colours() {
  local others
  others=$(colours_of root | grep -vwF "$(tr ' ' '\n' <<<"$STREAK_COLOURS")")
  echo "$(wc -l <<<"$others") other colours, among them $(head -n 8 <<<"$others" | tr '\n' ' ')"
}
is_above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }

start_xvfb
start_wm "$wm"
if [ "$wm" = xfwm4 ]; then
  wait_until 20 has_window xfce4-panel || fail "no panel beside xfwm4: $(tail -n 5 "$WORK/wm.log")"
fi
xdotool mousemove 960 540
wait_until 10 cursor_is shown || fail "no cursor under $wm"

# Two of the helper's white windows: one kept above the others, one ordinary with the focus.
"$XTOOL" window 400 300 ontop >/dev/null &
PIDS+=($!)
wait_until 10 has_window ontop || fail "no window 'ontop' under $wm: $(tail -n 5 "$WORK/wm.log")"
ontop=$(window_named ontop)
wmctrl -r ontop -b add,above || fail "wmctrl cannot set 'ontop' above"
wait_until 10 is_above "$ontop" || fail "$wm did not set 'ontop' above: $(xprop -id "$ontop" _NET_WM_STATE)"
"$XTOOL" window 300 200 plain >/dev/null &
PIDS+=($!)
wait_until 10 has_window plain || fail "no window 'plain' under $wm"
plain=$(window_named plain)
xdotool windowactivate "$plain" 2>/dev/null
wait_until 10 focus_is "$plain" || fail "'plain' never got the focus under $wm"
# The screenshot check below can see these windows (and the manager's frames and panel).
! only_streak_colours root || fail "the desktop under $wm looks like the saver already"
pass "$wm: an ordinary window with the focus and one set above"

# run_saver: starts the saver and checks it while it runs; sets $saver.
run_saver() {
  start_quorix /s
  wait_until 20 has_window frmMain || fail "no saver window under $wm"
  saver=$(window_named frmMain)
  local info want
  info=$(xwininfo -id "$saver")
  for want in "Absolute upper-left X:  0" "Absolute upper-left Y:  0" "Width: 1920" \
    "Height: 1080" "Map State: IsViewable"; do
    grep -qF "$want" <<<"$info" || fail "$wm: saver window geometry: no '$want' in: $info"
  done
  wait_until 20 screen_is_saver ||
    fail "$wm: the screen shows more than the saver: $(foreign_colours)"
  # Once more after the manager has had time to restack: the picture has moved on since.
  local shot
  shot=$(import -window root png:- 2>/dev/null | md5sum)
  moved() { [ "$(import -window root png:- 2>/dev/null | md5sum)" != "$shot" ]; }
  wait_until 10 moved || fail "$wm: the picture does not move"
  screen_is_saver || fail "$wm: something came over the saver: $(foreign_colours)"
  wait_until 10 focus_is_ours || fail "$wm: the focus is on $(xdotool getwindowfocus), not the saver"
  wait_until 10 cursor_is hidden || fail "$wm: the cursor is shown while the saver runs"
}

# after_saver WHAT: the saver ended with 0, and the ordinary window has the focus and the cursor
# is back.
after_saver() {
  wait_exit "$QPID" 5
  [ "$CODE" = 0 ] || fail "$wm: $1 ended the saver with $CODE"
  wait_until 10 focus_is "$plain" ||
    fail "$wm: the focus did not come back to 'plain' after $1: $(xdotool getwindowfocus)"
  wait_until 10 cursor_is shown || fail "$wm: the cursor did not come back after $1"
  pass "$wm: covers everything, holds the focus, hides the cursor; $1 ends it and both come back"
}

run_saver
xdotool key a
after_saver "a key"

xdotool mousemove 960 540
run_saver
xdotool mousemove 700 500
after_saver "a movement"
