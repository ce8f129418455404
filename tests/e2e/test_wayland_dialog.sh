#!/usr/bin/env bash
# The settings dialog under sway: its Japanese title, a 331 x 214 window that a resize leaves as
# it is, and Enter saving the standard settings beside the binary.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway
title="スクリーンセーバーの設定"

dialog() { wl_tree_query ".. | objects | select(.name? == \"$title\")"; }
size_of_dialog() { dialog | jq -r '"\(.geometry.width)x\(.geometry.height)"'; }
dialog_is() { [ "$(size_of_dialog)" = "$1" ]; }

start_quorix
wait_until 20 dialog_is 331x214 || fail "no 331 x 214 window titled $title: $(dialog)"
pass "titled $title, 331 x 214"
wl_msg "[title=\"$title\"] floating enable, resize set 600 400" >/dev/null
wait_until 2 eval '! dialog_is 331x214' && fail "a resize made it $(size_of_dialog)"
pass "a resize leaves it 331 x 214"

wait_until 10 eval 'dialog | jq -e .focused' || fail "the dialog does not have the focus"
# sway marks the window focused before the client has taken the keyboard's focus and keymap; a
# key in between is lost, so it is sent again until the dialog goes.
wl_key_ends Return "$QPID" || fail "Enter did not close the dialog"
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "the dialog exited with $CODE after Enter"
expected=$'[Quorix]\nNumber=15\nLength=10\nDelay=30\nThick=1\nAllDraw=0'
[ -f "$WL_SETTINGS" ] || fail "Enter wrote no settings file"
[ "$(cat "$WL_SETTINGS")" = "$expected" ] || fail "unexpected file: $(cat -A "$WL_SETTINGS")"
pass "Enter saves the standard settings and ends with 0"
