#!/usr/bin/env bash
# What KWin draws above the saver's layers: an X11 popup (an override-redirect window of an
# Xwayland client, as menus, tooltips and notifications are) and an overlay-layer surface that
# came after the saver. Shown away from the pointer, neither ends it, nor does a popup that
# comes under the resting pointer; the pointer moved onto either, or moved on the popup, which
# then has the movements and clicks, ends it with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/kwin.sh"
start_kwin -x 1 1280x720

start_saver() {
  start_quorix /s
  wait_until 20 eval 'kw_only_streak_colours -c Virtual-0 && kw_has_streaks Virtual-0' ||
    fail "the saver does not cover the output: $WL_SEEN; $(cat "$WORK/quorix.out")"
}
# shows COLOUR: KWin's picture of the output has that colour, which is no streak's.
shows() { kw_colours Virtual-0 | grep -qix "$1"; }
still_runs() {
  wait_until 1 ended "$QPID" && fail "$1 ended it: $(cat "$WORK/quorix.out")"
  return 0
}

start_saver
kw_x_start "$WL_DIR/bin/xtool" popup 100 100 200 100 >"$WORK/popup.out" 2>&1
popup=$WL_PID
wait_until 20 shows '#ffffff' || fail "no popup over the saver: $(cat "$WORK/popup.out")"
still_runs "an X11 popup away from the pointer"
kw_input at:150,150
ends_with_zero "the pointer moved onto an X11 popup"
kill "$popup"

# The pointer rests where the popup comes: KWin leaves it with us until it moves.
start_saver
kw_x_start "$WL_DIR/bin/xtool" popup 100 100 200 100 >"$WORK/popup.out" 2>&1
popup=$WL_PID
wait_until 20 shows '#ffffff' || fail "no popup over the saver: $(cat "$WORK/popup.out")"
still_runs "an X11 popup coming under the pointer"
kw_input move:1,0
ends_with_zero "a movement of one pixel on an X11 popup"
kill "$popup"

start_saver
wl_start swaynag -y overlay --background 808080 -m quorix >"$WORK/nag.log" 2>&1
nag=$WL_PID
wait_until 20 shows '#808080' || fail "no overlay bar over the saver: $(kw_colours Virtual-0 | head -n 9 | tr '\n' ' ')$(cat "$WORK/nag.log")"
still_runs "an overlay surface away from the pointer"
kw_input at:640,5
ends_with_zero "the pointer moved onto a later overlay surface"
kill "$nag"
