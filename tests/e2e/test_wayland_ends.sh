#!/usr/bin/env bash
# How the saver ends on Wayland without the user: the compositor going away ends it at once with
# 0 and a line at most; a Wayland display named where no compositor listens is one line and 1.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway

wl_pointer_at 960 540
start_quorix /s
wait_until 20 wl_saver_shown || fail "the saver does not cover the output"
kill -KILL "${WL_SESSION_PIDS[0]}"
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "the compositor's end ended it with $CODE"
[ "$(wc -l <"$WORK/quorix.out")" -le 1 ] || fail "it printed: $(cat "$WORK/quorix.out")"
pass "the compositor's end ends it with 0"
stop_session

WAYLAND_DISPLAY=no-such-compositor start_quorix /s
wait_exit "$QPID" 10
[ "$CODE" = 1 ] || fail "no compositor: it ended with $CODE: $(cat "$WORK/quorix.out")"
[ "$(wc -l <"$WORK/quorix.out")" = 1 ] || fail "no compositor: it printed $(cat "$WORK/quorix.out")"
pass "no compositor: $(cat "$WORK/quorix.out")"
