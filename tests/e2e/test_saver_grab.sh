#!/usr/bin/env bash
# Another client holds the keyboard and pointer grabs when the saver starts: it runs all the same,
# takes the grabs once they are let go, and then a key ends it.
source "$(dirname "$0")/lib.sh"
start_xvfb

screen_has_colour() { colours_of root | grep -qv '^#000000$'; }

"$XTOOL" grab >"$WORK/grab.out" &
grabber=$!
PIDS+=("$grabber")
wait_until 10 grep -q grabbed "$WORK/grab.out" || fail "no grab to start with"

start_quorix /s
wait_until 20 has_window frmMain || fail "no saver window"
wait_until 10 screen_has_colour || fail "no streaks while another client holds the grabs"
running "$QPID" || fail "the saver ended"
pass "runs while another client holds the grabs"

kill "$grabber"
wait "$grabber" 2>/dev/null
# Another window takes the focus; only the saver's own grab brings the key to it.
"$XTOOL" window 300 200 other >/dev/null &
PIDS+=($!)
wait_until 10 has_window other || fail "no other window"
xdotool windowfocus "$(window_named other)"
key_ends_it() {
  xdotool key a
  ended "$QPID"
}
wait_until 10 key_ends_it || fail "no key ended it once the grabs were free"
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended it with $CODE"
pass "takes the grabs once they are free: a key ends it with 0"
