#!/usr/bin/env bash
# The saver under KDE's lock screen, which KWin draws over it. The lock takes the pointer, and
# that ends the saver with 0 as the pointer moved onto another client's surface does. Without a
# pointer (none plugged in) it runs on under the lock, which sends it no frame callbacks: it stops
# stepping there and sleeps on the display with no deadline (no wake-up of its own); SIGTERM
# still ends it with 0. Its CPU time and wake-ups before and under the lock are printed, for the
# record.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/kwin.sh"

# usage PID SECONDS: "CPU% wake-ups/s" of the process over that long (its context switches).
usage() {
  local pid=$1 span=$2 t0 t1 c0 c1
  t0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  c0=$(awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$pid/status")
  sleep "$span"
  t1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  c1=$(awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$pid/status")
  awk -v t="$((t1 - t0))" -v c="$((c1 - c0))" -v s="$span" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.1f%% CPU, %.1f wake-ups/s\n", 100 * t / hz / s, c / s }'
}
# The process sits in poll() with no timeout (ppoll() with none), not in a frame's wait.
sleeps_without_deadline() {
  local call
  read -ra call <"/proc/$1/syscall" || return 1
  case "${call[0]}" in
    7) [ "${call[3]}" = 0xffffffffffffffff ] || [ "${call[3]}" = 0xffffffff ] ;;
    271) [ "${call[3]}" = 0x0 ] ;;
    *) return 1 ;;
  esac
}

start_saver() {
  start_quorix /s
  wait_until 20 eval 'kw_only_streak_colours -c Virtual-0 && kw_has_streaks Virtual-0' ||
    fail "the saver does not cover the output: $WL_SEEN; $(cat "$WORK/quorix.out")"
}

start_kwin -l 1 1280x720
start_saver
kw_lock || fail "KWin does not lock: $(tail -n 5 "$WORK/kwin.log")"
ends_with_zero "the lock screen taking the pointer"
stop_session

start_kwin -l 1 1280x720
# The fake pointer gone, KWin has no pointer device and draws no cursor.
kill "$KW_POINTER_PID"
wait_until 10 eval '[ "$(kw_colours -c Virtual-0)" = "$WL_DESKTOP" ]' ||
  fail "the cursor is still drawn: $(kw_colours -c Virtual-0 | head -3)"
start_saver
sleeps_without_deadline "$QPID" && fail "it sleeps without a deadline while it is shown"
echo "shown: $(usage "$QPID" 5)"
kw_lock || fail "KWin does not lock: $(tail -n 5 "$WORK/kwin.log")"
wait_until 20 sleeps_without_deadline "$QPID" ||
  fail "under the lock it still waits for frames ($(usage "$QPID" 5)): $(cat "/proc/$QPID/syscall")"
running "$QPID" || fail "the lock ended it: $(cat "$WORK/quorix.out")"
echo "locked: $(usage "$QPID" 5)"
pass "without a pointer, under the lock it sleeps on the display alone"
kill -TERM "$QPID"
ends_with_zero "SIGTERM under the lock"
