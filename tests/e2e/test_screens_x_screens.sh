#!/usr/bin/env bash
# A display with two X screens: the saver covers both, and a movement on the second ends it by the
# same rule as on the first (away from where the pointer rested when the saver appeared).
source "$(dirname "$0")/lib.sh"
start_xvfb -screen 0 1280x1024x24 -screen 1 1280x1024x24

covered_on() { [ -n "$(xdotool search --screen "$1" --onlyvisible --name '^frmMain$' 2>/dev/null)" ]; }

# start_saver SCREEN: a running saver covering both X screens, the pointer resting on SCREEN.
start_saver() {
  xdotool mousemove --screen "$1" 640 512
  start_quorix /s
  wait_until 20 covered_on 0 || fail "no saver window on screen 0"
  wait_until 20 covered_on 1 || fail "no cover on screen 1"
  wait_until 10 cursor_is hidden || fail "cursor not hidden"
}

start_saver 1
xdotool mousemove --screen 1 641 512
ends_with_zero "a movement on screen 1, one pixel on"

# The same coordinates on the other screen are elsewhere.
start_saver 0
xdotool mousemove --screen 1 640 512
ends_with_zero "a movement to the same place on screen 1"

start_saver 1
xdotool mousemove --screen 1 200 200 key a
ends_with_zero "a key with the pointer on screen 1"
