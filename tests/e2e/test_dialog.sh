#!/usr/bin/env bash
# The settings dialog on a real X server: its size, that closing it saves nothing, and that Enter
# saves the standard settings beside the binary.
source "$(dirname "$0")/lib.sh"
start_xvfb
title="スクリーンセーバーの設定"

start_quorix
wait_until 20 has_window "$title" || fail "no dialog window"
win=$(window_named "$title")
info=$(xwininfo -id "$win")
grep -q 'Width: 331$' <<<"$info" && grep -q 'Height: 214$' <<<"$info" ||
  fail "client area is not 331 x 214: $info"
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
grep -q 'minimum size: 331 by 214' <<<"$hints" && grep -q 'maximum size: 331 by 214' <<<"$hints" ||
  fail "the window can be resized: $hints"
pass "client area 331 x 214, fixed"
close_window "$win"
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "closed dialog exited with $CODE"
[ -e "$WORK/bin/quorix.ini" ] && fail "closing the dialog wrote $(cat "$WORK/bin/quorix.ini")"
pass "closing the window saves nothing"

start_quorix
wait_until 20 has_window "$title" || fail "no dialog window"
win=$(window_named "$title")
xdotool windowfocus --sync "$win" || fail "cannot focus the dialog"
xdotool key --clearmodifiers Return
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "dialog exited with $CODE after Enter"
expected=$'[Quorix]\nNumber=15\nLength=10\nDelay=30\nThick=1\nAllDraw=0'
[ -f "$WORK/bin/quorix.ini" ] || fail "Enter wrote no settings file"
[ "$(cat "$WORK/bin/quorix.ini")" = "$expected" ] || fail "unexpected file: $(cat -A "$WORK/bin/quorix.ini")"
[ "$(tail -c 1 "$WORK/bin/quorix.ini" | od -An -c | tr -d ' ')" = '\n' ] || fail "last line unterminated"
pass "Enter saves the standard settings and ends with 0"
