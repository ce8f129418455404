#!/usr/bin/env bash
# The saver at the depths a display may have: in true colour of 24 and 30 bits the screen shows
# the streaks' own colours, full intensity included (#FF0000, not #FE0000); at 8 bits it says in
# one line that the depth is not supported and ends with 1. (At 15 and 16 bits a screenshot
# cannot show grey and green exactly; the pixels themselves are checked at every depth by the
# saver's unit tests.)
source "$(dirname "$0")/lib.sh"

# A good many streaks, so that most colours are there at once.
cat >"$WORK/bin/quorix.ini" <<'INI'
[Quorix]
Number=29
INI
for depth in 24 30; do
  start_xvfb -screen 0 640x480x$depth
  xdotool mousemove 320 240
  start_quorix /s
  wait_until 20 has_window frmMain || fail "depth $depth: no saver window"
  wait_until 20 has_streaks root || fail "depth $depth: no streaks"
  colours=$(colours_of root)
  # shellcheck disable=SC2086
  all_streak_colours $colours ||
    fail "depth $depth: colours that are not the streaks': $(tr '\n' ' ' <<<"$colours")"
  xdotool key a
  wait_exit "$QPID" 5
  [ "$CODE" = 0 ] || fail "depth $depth: a key ended it with $CODE"
  pass "depth $depth: only the streaks' own colours, $(($(wc -l <<<"$colours") - 1)) of them"
  stop_gently "${XVFB_PIDS[-1]}"
done

start_xvfb -screen 0 640x480x8
"$QUORIX" /s >"$WORK/out" 2>"$WORK/err"
code=$?
[ "$code" = 1 ] && [ "$(wc -l <"$WORK/err")" = 1 ] ||
  fail "depth 8: ended with $code: $(cat "$WORK/err")"
pass "depth 8: $(cat "$WORK/err"), exit 1"
