#!/usr/bin/env bash
# The toolkit is the dialog's: the saver modes never load it; the dialog loads it from the module
# beside the program, and a missing or broken module is one line naming the file and exit 1. The
# display going away ends the saver at once, quietly, with its mode's status. The Wayland side is
# a module too: a saver on X maps no Wayland library, one on Wayland maps it (and no toolkit),
# and without its module says so in one line.
source "$(dirname "$0")/lib.sh"
start_xvfb

"$XTOOL" window 320 240 host >"$WORK/host.id" &
PIDS+=($!)
wait_until 10 grep -q 0x "$WORK/host.id" || fail "no host window"
host=$(head -n 1 "$WORK/host.id")

# drawn ARGS...: the saver so started has drawn: into its window, the host's or the root.
drawn() {
  case $1 in
    /s) has_window frmMain && has_streaks root ;;
    -window-id) has_streaks "$2" ;;
    *) has_streaks root ;;
  esac
}
# -root last: what it draws on the root stays there.
for args in /s "-window-id $host" -root; do
  # shellcheck disable=SC2086
  start_quorix $args
  # shellcheck disable=SC2086
  wait_until 20 drawn $args || fail "'$args' draws nothing"
  maps=$(cat "/proc/$QPID/maps")
  grep -q libQt6 <<<"$maps" && fail "'$args' loaded the toolkit: $(grep -o 'libQt6[^ ]*' <<<"$maps" | sort -u)"
  grep -q quorix-dialog <<<"$maps" && fail "'$args' loaded the dialog's module"
  grep -qE 'libwayland-client|quorix-wayland' <<<"$maps" &&
    fail "'$args' on X mapped the Wayland side: $(grep -oE '(libwayland|quorix-wayland)[^ ]*' <<<"$maps" | sort -u)"
  kill -TERM "$QPID"
  wait_exit "$QPID" 10
done
pass "/s, -root and -window-id load no toolkit, and on X nothing of Wayland's"

# one_line_exit_1 TEXT: the dialog prints one line containing TEXT and exits with 1.
one_line_exit_1() {
  "$QUORIX" >"$WORK/out" 2>"$WORK/err"
  local code=$?
  [ "$code" = 1 ] || fail "$2: the dialog ended with $code: $(cat "$WORK/err")"
  [ "$(wc -l <"$WORK/err")" = 1 ] && grep -qF "$1" "$WORK/err" ||
    fail "$2: not one line with '$1': $(cat "$WORK/err")"
}
mv "$WORK/bin/quorix-dialog.so" "$WORK/module.so"
one_line_exit_1 "quorix-dialog.so" "no module"
printf 'not a library\n' >"$WORK/bin/quorix-dialog.so"
one_line_exit_1 "$WORK/bin/quorix-dialog.so" "a broken module"
cp /bin/true "$WORK/bin/quorix-dialog.so"
one_line_exit_1 "$WORK/bin/quorix-dialog.so" "a program in the module's place"
mv "$WORK/module.so" "$WORK/bin/quorix-dialog.so"
pass "a missing or broken module: one line naming the file, exit 1"

# The X server ends under each mode: the saver ends with 0, xscreensaver's ways as before (0:
# the window is gone), and nothing is printed.
for args in /s "-window-id $host"; do
  start_xvfb
  if [ "$args" != /s ]; then
    "$XTOOL" window 320 240 host >"$WORK/host.id" &
    PIDS+=($!)
    wait_until 10 grep -q 0x "$WORK/host.id" || fail "no host window"
    args="-window-id $(head -n 1 "$WORK/host.id")"
  fi
  # shellcheck disable=SC2086
  start_quorix $args
  # shellcheck disable=SC2086
  wait_until 20 drawn $args || fail "'$args' draws nothing"
  # A write to the display just gone raises SIGPIPE, which must not end it with 141.
  sigign=$(awk '/^SigIgn:/ { print $2 }' "/proc/$QPID/status")
  (((0x$sigign >> 12) & 1)) || fail "'$args' does not ignore SIGPIPE (SigIgn $sigign)"
  kill -TERM "${XVFB_PIDS[-1]}"
  wait_exit "$QPID" 10
  [ "$CODE" = 0 ] || fail "'$args' ended with $CODE when the display went"
  [ ! -s "$WORK/quorix.out" ] || fail "'$args' printed: $(cat "$WORK/quorix.out")"
done
pass "the display going away ends the saver at once, quietly, with 0"

# On Wayland the saver loads the Wayland module, and with it the client library, beside the
# program; still no toolkit. Without the module: one line naming it, exit 1.
source "$(dirname "$0")/wayland.sh"
start_sway
start_quorix /s
wait_until 20 wl_saver_shown || fail "the saver does not cover the Wayland output"
maps=$(cat "/proc/$QPID/maps")
grep -q "$WL_DIR/bin/quorix-wayland.so" <<<"$maps" || fail "on Wayland the module beside the program is not mapped"
grep -q libwayland-client <<<"$maps" || fail "on Wayland libwayland-client is not mapped"
grep -q libQt6 <<<"$maps" && fail "on Wayland the saver loaded the toolkit"
wl_key_ends a "$QPID" || fail "a key did not end the Wayland saver"
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended the Wayland saver with $CODE"
mv "$WL_DIR/bin/quorix-wayland.so" "$WL_DIR/module.so"
start_quorix /s
wait_exit "$QPID" 10
[ "$CODE" = 1 ] || fail "without its module the Wayland saver ended with $CODE"
[ "$(wc -l <"$WORK/quorix.out")" = 1 ] && grep -qF "quorix-wayland.so" "$WORK/quorix.out" ||
  fail "without its module: not one line naming it: $(cat "$WORK/quorix.out")"
pass "on Wayland the saver maps its module and libwayland-client, no toolkit; without the module one line, exit 1"
