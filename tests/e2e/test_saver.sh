#!/usr/bin/env bash
# The saver on a 1920x1080 display: a borderless window over the whole screen, the cursor hidden
# while it runs and back after, streaks in the eight colours on black, and a key ends it with 0.
source "$(dirname "$0")/lib.sh"
start_xvfb

# Streaks in colour, and nothing but the eight colours and black.
ALLOWED=$STREAK_COLOURS
screen_colours() { colours_of root; }
screen_has_colour() { screen_colours | grep -qv '^#000000$'; }

xdotool mousemove 960 540
wait_until 10 cursor_is shown || fail "no cursor on the bare display"
# Another window holds the keyboard focus when the saver starts.
"$XTOOL" window 300 200 other >/dev/null &
PIDS+=($!)
wait_until 10 has_window other || fail "no other window"
xdotool windowfocus --sync "$(window_named other)"

start_quorix /s
wait_until 20 has_window frmMain || fail "no saver window"
id=$(window_named frmMain)
info=$(xwininfo -id "$id")
for want in "Absolute upper-left X:  0" "Absolute upper-left Y:  0" "Width: 1920" \
  "Height: 1080" "Map State: IsViewable"; do
  grep -qF "$want" <<<"$info" || fail "window geometry: no '$want' in: $info"
done
state=$(xprop -id "$id" _NET_WM_STATE)
grep -q _NET_WM_STATE_ABOVE <<<"$state" || fail "not asked to stay on top: $state"
pass "the window covers the 1920x1080 screen and stays on top"

wait_until 10 cursor_is hidden || fail "cursor still shown while the saver runs"
pass "cursor hidden while running"

wait_until 10 screen_has_colour || fail "no streaks on the screen"
colours=$(screen_colours)
for c in $colours; do
  grep -qw -- "$c" <<<"$ALLOWED" || fail "colour $c on the screen; all: $(tr '\n' ' ' <<<"$colours")"
done
pass "streaks in $(($(wc -l <<<"$colours") - 1)) of the eight colours, on black"

xdotool key a
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended it with $CODE"
pass "a key ends it with 0, though another window had the focus"
wait_until 10 cursor_is shown || fail "cursor not back after the saver"
pass "cursor visible after"
