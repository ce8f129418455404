#!/usr/bin/env bash
# A real idle host: Debian's xss-lock runs `quorix /s` after two idle seconds, a mouse movement
# ends the saver with exit code 0, the next idle period starts it again, and a session unlock
# (SIGTERM from xss-lock) ends it with 0 as well.
#
# xss-lock asks systemd-logind on the system bus for its session and aborts when the locker ends
# without one, so the test brings a private bus and a stand-in login manager ($3) of its own.
source "$(dirname "$0")/lib.sh"
FAKE_LOGIND=${3:?usage: $0 path/to/quorix path/to/xtool path/to/fake_logind}
command -v xss-lock >/dev/null || fail "xss-lock is not installed (scripts/setup installs it)"
command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed (scripts/setup installs it)"

SESSION=/org/freedesktop/login1/session/c1

# start_host LOCKER...: xss-lock with this locker command; its pid is $HOST, its log $WORK/host.log.
start_host() {
  xss-lock -v -- "$@" >"$WORK/host.log" 2>&1 &
  HOST=$!
  PIDS+=("$HOST")
}

# stop_host: ends xss-lock as a session's end does; once it is gone its log is complete.
stop_host() {
  kill -TERM "$HOST"
  wait_exit "$HOST" 10
  [ "$CODE" = 0 ] || fail "xss-lock ended with $CODE: $(cat "$WORK/host.log")"
}

# locker_pid: the pid of the command xss-lock is running now, if any (from /proc, so that the
# test needs no procps).
locker_pid() {
  local status key value
  for status in /proc/[0-9]*/status; do
    while read -r key value; do
      [ "$key" = PPid: ] || continue
      [ "$value" = "$HOST" ] && { status=${status#/proc/} && echo "${status%/status}" && return; }
      break
    done 2>/dev/null <"$status"
  done
}
# While the server's saver is active it lists no window under the root but its own, so the
# saver's window is found where it must be anyway: under the pointer.
saver_under_pointer() {
  local id
  id=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
  [ -n "$id" ] && [ "$(xdotool getwindowname "$id")" = frmMain ]
}
# has_new_saver OLD_PID: a saver other than OLD_PID runs and covers the screen.
has_new_saver() {
  local pid
  pid=$(locker_pid)
  [ -n "$pid" ] && [ "$pid" != "$1" ] && saver_under_pointer
}

# A movement away from where the pointer rested when the saver appeared ends it. Each call moves
# the pointer to the other of two places, until PID is gone.
MOVES=0
moved_away() {
  MOVES=$((MOVES + 1))
  xdotool mousemove $((200 + 400 * (MOVES % 2))) 300
  gone "$1"
}

# gone PID: the process has ended and its parent has reaped it.
gone() { [ ! -e "/proc/$1" ]; }
# unlocked_count: how many times xss-lock has told the session its locker ended.
unlocked_count() { grep -c "Session.SetLockedHint false" "$WORK/logind.log"; }
unlocked_more_than() { [ "$(unlocked_count)" -gt "$1" ]; }

abnormal_exits() { grep "exited abnormally" "$WORK/host.log"; }

start_xvfb -screen 0 1024x768x24
start_system_bus "$WORK" "$FAKE_LOGIND"
xset s 2
xset q | grep -q "timeout:  2 " || fail "the server did not take the idle time: $(xset q)"

# The harness first: xss-lock reports a locker that fails, so a clean log below means exit 0.
start_host sh -c 'exit 3'
wait_until 20 abnormal_exits || fail "xss-lock did not report a failing locker: $(cat "$WORK/host.log")"
grep -q "exited with code 3" "$WORK/host.log" || fail "unexpected report: $(cat "$WORK/host.log")"
stop_host
pass "xss-lock reports a locker's failing exit code"

# The real thing: `xss-lock -- quorix /s`, found on the PATH as a user's would be. The failed
# locker left the server's saver on; an input turns it off, so the idle period starts afresh.
xdotool mousemove 10 10
export PATH=$WORK/bin:$PATH
start_host quorix /s
wait_until 20 has_new_saver none || fail "no saver after the idle time: $(cat "$WORK/host.log")"
first=$(locker_pid)
grep -q "Session.SetLockedHint true" "$WORK/logind.log" || fail "xss-lock found no session"
pass "xss-lock starts quorix /s after two idle seconds"

wait_until 20 moved_away "$first" || fail "the saver did not end on mouse movement"
pass "a mouse movement ends the saver"

# xss-lock clears the locker's pid only after it has reported its exit, so once the next saver
# runs, the first one's exit is in the log.
wait_until 20 has_new_saver "$first" || fail "no saver after the next idle time: $(cat "$WORK/host.log")"
second=$(locker_pid)
abnormal_exits && fail "the saver ended by the mouse did not exit with 0: $(cat "$WORK/host.log")"
pass "the saver ended by the mouse exited with 0, and the next idle period starts it again"

# An unlock of the session makes xss-lock end its locker with SIGTERM.
before=$(unlocked_count)
dbus-send --bus="$DBUS_SYSTEM_BUS_ADDRESS" --print-reply --dest=org.freedesktop.login1 \
  "$SESSION" org.freedesktop.login1.Session.Unlock >/dev/null || fail "Unlock was refused"
wait_until 10 gone "$second" || fail "the saver did not end on unlock"
wait_until 10 unlocked_more_than "$before" || fail "xss-lock did not see the saver end"
stop_host
abnormal_exits && fail "the saver ended by SIGTERM did not exit with 0: $(cat "$WORK/host.log")"
pass "an unlock (SIGTERM from xss-lock) ends the saver with 0"
