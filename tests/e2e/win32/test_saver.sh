#!/usr/bin/env bash
# The saver under wine: a topmost borderless cover over the whole screen with the streaks on it;
# a key, a button, the wheel or a movement of the pointer away from where it rested ends it with
# 0, the pointer's reports of its resting place do not; a second copy started meanwhile ends at
# once with 0.
source "$(dirname "$0")/saver_lib.sh"
start_xvfb -screen 0 1024x768x24

start_saver
# What the X server shows of it, beside what Windows says.
xwininfo -root -tree | grep -q '"frmMain": ("quorix.scr" "quorix.scr")  1024x768+0+0' ||
  fail "the X window is not the whole screen: $(xwininfo -root -tree | grep frmMain)"
all_streak_colours $(colours_of root) || fail "colours beyond the streaks': $(colours_of root)"
pass "the cover is the whole screen, topmost, with streaks"

# The pointer rests at 300,300 (start_saver put it there). Wine, like Windows, tells the window
# under the pointer where it is when windows come and go; the saver takes the first such report
# for the place the pointer rests, and no report of that place ends it.
host send move 300 300
host send move 300 300
picture_goes_on || fail "no frame after the movements"
running "$QPID" || fail "a movement to where the pointer rests ended it"
pass "where the pointer rests ends nothing"
xdotool mousemove 301 300
ends_with_zero "a movement one pixel on"

start_saver
first=$QPID
start_scr /s
wait_exit "$QPID" 20
[ "$CODE" = 0 ] || fail "a second copy ended with $CODE"
running "$first" || fail "the second copy ended the first"
[ "$(covers | wc -l)" = 1 ] || fail "more than one cover: $(covers)"
pass "a second copy ends at once with 0"
QPID=$first
xdotool key a
ends_with_zero "a key after the second copy"

# input (xdotool's words) | what it is
while IFS='|' read -r input what; do
  start_saver
  xdotool $input
  ends_with_zero "$what"
done <<'CASES'
key a   |a key
key alt |Alt (WM_SYSKEYDOWN)
click 1 |the left button
click 3 |the right button
click 4 |the wheel
CASES
