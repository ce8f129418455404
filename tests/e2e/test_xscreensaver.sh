#!/usr/bin/env bash
# xscreensaver's ways of starting a hack: -window-id ID and -root with $XSCREENSAVER_WINDOW draw
# into the host's window (no window of our own, no cursor change), follow its size, take no
# single-instance lock, and end by the signal that ended them, as hacks do (bash reports 143 for
# SIGTERM, 130 for SIGINT); a bad id is a one-line error and exit code 1.
source "$(dirname "$0")/lib.sh"
start_xvfb

mapped_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }

colours_in() { colours_of "$@"; }
ALLOWED=$STREAK_COLOURS

"$XTOOL" window 640 480 host >"$WORK/host.id" &
PIDS+=($!)
wait_until 10 grep -q 0x "$WORK/host.id" || fail "no host window"
host=$(head -n 1 "$WORK/host.id")
xdotool mousemove 100 100
wait_until 10 cursor_is shown || fail "no cursor on the bare display"
before=$(mapped_windows)

start_quorix -window-id "$host"
wait_until 20 has_streaks "$host" || fail "no streaks in the host's window: $(cat "$WORK/quorix.out")"
for c in $(colours_in "$host"); do
  grep -qw -- "$c" <<<"$ALLOWED" || fail "colour $c in the host's window"
done
pass "-window-id draws streaks in the eight colours into the host's window"
[ "$(mapped_windows)" = "$before" ] || fail "a window of our own was mapped"
cursor_is shown || fail "the cursor was hidden"
xdotool mousemove 300 300
running "$QPID" || fail "a mouse movement ended it: the host owns the input"
pass "no window of our own, the cursor left alone, input is the host's"

# A bigger host window: the streaks reach the new part.
xdotool windowsize "$host" 1200 900
wait_until 20 has_streaks "$host" 560x420+640+480 || fail "no streaks in the enlarged part"
pass "follows the host window's new size"

# No lock: beside a running saver, and a second copy beside the first (one per monitor).
"$QUORIX" /s >"$WORK/saver.out" 2>&1 &
saver=$!
PIDS+=("$saver")
wait_until 20 has_window frmMain || fail "no saver window"
"$XTOOL" window 200 150 second >"$WORK/second.id" &
PIDS+=($!)
wait_until 10 grep -q 0x "$WORK/second.id" || fail "no second host window"
second=$(head -n 1 "$WORK/second.id")
"$QUORIX" -window-id "$second" >"$WORK/second.out" 2>&1 &
copy=$!
PIDS+=("$copy")
# The saver stays above every other window, the host's too: what the copy drew shows once the
# saver has gone.
close_window "$(window_named frmMain)"
wait_exit "$saver" 10
wait_until 20 has_streaks "$second" || fail "a second copy beside the saver drew nothing: $(cat "$WORK/second.out")"
running "$QPID" || fail "the first copy ended"
pass "-window-id takes no lock: it runs beside the saver and beside another copy"
kill -TERM "$copy"
wait_exit "$copy" 5

kill -TERM "$QPID"
wait_exit "$QPID" 5
[ "$CODE" = 143 ] || fail "SIGTERM ended it with $CODE"
pass "SIGTERM ends it by SIGTERM"

# -root, with the window in $XSCREENSAVER_WINDOW as xscreensaver sets it (decimal here).
xdotool windowsize "$host" 320 240
XSCREENSAVER_WINDOW=$((host)) start_quorix -root
wait_until 20 has_streaks "$host" || fail "-root drew nothing into \$XSCREENSAVER_WINDOW"
kill -INT "$QPID"
wait_exit "$QPID" 5
[ "$CODE" = 130 ] || fail "SIGINT ended it with $CODE"
pass "-root draws into \$XSCREENSAVER_WINDOW; SIGINT ends it by SIGINT"

# Bad ids, and a window that nothing can be drawn in: one line on stderr, exit code 1.
"$XTOOL" input-only 320 240 >"$WORK/input-only.id" &
PIDS+=($!)
wait_until 10 grep -q 0x "$WORK/input-only.id" || fail "no input-only window"
for args in "-window-id 0x7ffffff0" "--window-id nonsense" "-window-id" "-window-id -5" \
  "-window-id $(head -n 1 "$WORK/input-only.id")"; do
  # shellcheck disable=SC2086
  timeout 20 "$QUORIX" $args >"$WORK/out" 2>"$WORK/err"
  code=$?
  [ "$code" = 1 ] || fail "'$args' ended with $code"
  [ "$(wc -l <"$WORK/err")" = 1 ] || fail "'$args' printed: $(cat "$WORK/err")"
done
XSCREENSAVER_WINDOW=junk "$QUORIX" --root 2>"$WORK/err"
code=$?
[ "$code" = 1 ] && [ "$(wc -l <"$WORK/err")" = 1 ] || fail "bad XSCREENSAVER_WINDOW: $code $(cat "$WORK/err")"
pass "bad or unknown ids and an input-only window: one line and exit code 1"
