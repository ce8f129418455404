#!/usr/bin/env bash
# What ends the saver on Wayland: a key (through a virtual keyboard), a click of the left or the
# right button, a turn of the wheel, and a movement; the pointer's entry into the saver's surface,
# where it rests when the saver starts, only marks its place. A key held down while the saver
# starts, and its release, end nothing; the next press does.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
start_sway

start_saver() {
  wl_pointer_at 960 540
  start_quorix /s
  wait_until 20 wl_saver_shown || fail "the saver does not cover the output"
}

key_ends_it() { wl_key_ends Return "$QPID"; }
wheel() { wl_msg seat seat0 cursor press button4 >/dev/null; }
cases=("key_ends_it|a key" "wl_click button1|a left click" "wl_click button3|a right click"
  "wheel|a turn of the wheel")
for case in "${cases[@]}"; do
  start_saver
  ${case%%|*}
  ends_with_zero "${case#*|}"
done

start_saver
wait_until 1 ended "$QPID" && fail "the pointer's entry ended it"
pass "the pointer's entry does not end it"
wl_move 1 0
ends_with_zero "a movement one pixel on"

# The key is held by a virtual keyboard of its own, which lets it go when it ends. The saver's
# protocol log shows the key held at the keyboard's entry and its release arriving.
wl_pointer_at 960 540
keyboards() { wl_msg -r -t get_inputs | jq '[.[] | select(.type == "keyboard")] | length'; }
more_keyboards() { [ "$(keyboards)" -gt "$1" ]; }
before=$(keyboards)
wl_start wtype -P a -s 120000
holder=$WL_PID
# Its key goes down as soon as sway has the keyboard.
wait_until 10 more_keyboards "$before" || fail "no virtual keyboard to hold a key"
wl_start env WAYLAND_DEBUG=1 QT_QPA_PLATFORM=wayland "$QUORIX" /s >"$WORK/quorix.out" 2>&1
QPID=$WL_PID
wait_until 20 wl_saver_shown || fail "the saver does not cover the output with a key held"
held_at_entry() { grep -Eq 'wl_keyboard@[0-9]+\.enter\([0-9]+, wl_surface@[0-9]+, array\[[1-9]' "$WORK/quorix.out"; }
wait_until 10 held_at_entry || fail "the keyboard came with no key held: $(grep wl_keyboard "$WORK/quorix.out")"
running "$QPID" || fail "a key held at the start ended it"
pass "a key held while it starts does not end it"
kill -TERM "$holder"
released() { grep -Eq 'wl_keyboard@[0-9]+\.key\([0-9]+, [0-9]+, [0-9]+, 0\)' "$WORK/quorix.out"; }
wait_until 10 released || fail "no release reached the saver: $(grep wl_keyboard "$WORK/quorix.out")"
wait_until 1 ended "$QPID" && fail "the release ended it"
pass "a key released does not end it"
key_ends_it
ends_with_zero "the next press"
