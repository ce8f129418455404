#!/usr/bin/env bash
# Start-up: the right window for the first argument, one copy per user, exit code 0 on close,
# and no lock left behind by a killed copy.
source "$(dirname "$0")/lib.sh"
start_xvfb

# The dialog, then a second copy while it runs.
start_quorix
dialog=$QPID
wait_until 20 has_window "スクリーンセーバーの設定" || fail "no dialog window"
pass "no argument shows the dialog"
icon=$(xprop -id "$(window_named "スクリーンセーバーの設定")" _NET_WM_ICON | head -c 200)
grep -q 'Icon (32 x 32)' <<<"$icon" || fail "the dialog has no 32x32 icon: $icon"
pass "the dialog carries the program's icon"
"$QUORIX" /s &
second=$!
PIDS+=("$second")
wait_exit "$second" 5
[ "$CODE" = 0 ] || fail "second copy ended with $CODE"
has_window frmMain && fail "second copy mapped a window"
[ -e "$WORK/bin/quorix.ini" ] && fail "second copy touched the settings"
pass "second copy beside the dialog exits 0, no window"
close_window "$(window_named "スクリーンセーバーの設定")"
wait_exit "$dialog" 10
[ "$CODE" = 0 ] || fail "dialog closed with exit code $CODE"
pass "closing the dialog ends with 0"

# The saver, a second copy beside it, and a close by key.
start_quorix /s
saver=$QPID
wait_until 20 has_window frmMain || fail "no saver window"
pass "/s shows the saver"
xprop -id "$(window_named frmMain)" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the saver has no icon"
"$QUORIX" &
second=$!
PIDS+=("$second")
wait_exit "$second" 5
[ "$CODE" = 0 ] || fail "second copy ended with $CODE"
has_window "スクリーンセーバーの設定" && fail "second copy mapped a window"
pass "second copy beside the saver exits 0, no window"

# A killed copy leaves no lock: the next start works.
kill -9 "$saver"
wait "$saver" 2>/dev/null
wait_until 10 bash -c "! xdotool search --onlyvisible --name '^frmMain$'" || fail "killed saver still shown"
start_quorix /s
wait_until 20 has_window frmMain || fail "no saver after a SIGKILLed copy"
pass "a SIGKILLed copy leaves no lock"
close_window "$(window_named frmMain)"
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "saver closed with exit code $CODE"
pass "closing the saver ends with 0"
