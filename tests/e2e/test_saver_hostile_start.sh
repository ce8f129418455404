#!/usr/bin/env bash
# Starts in a hostile state: few descriptors, standard input, output and error closed, a session
# bus that never answers with no thread to be had (the dialog too), a hand-edited pen on a 4K
# screen, and the lock taken before the display is looked at (a stopped X server, a hundred
# starts at once).
# Every start runs in the background and is waited for with a bound: a copy that unexpectedly
# runs normally waits for a key, and a wait in the foreground would wait for good.
source "$(dirname "$0")/lib.sh"
start_xvfb
title="スクリーンセーバーの設定"

# started_or_ended PID WINDOW: the start has ended by itself (a refusal) or shows WINDOW.
started_or_ended() { ended "$1" || has_window "$2"; }

# one_line_or_runs WHAT PID WINDOW KEY...: the start either ended with 1 and one line on stderr
# ($WORK/err), or shows WINDOW and the KEY sent to it ends it with 0.
one_line_or_runs() {
  local what=$1 pid=$2 window=$3
  shift 3
  wait_until 20 started_or_ended "$pid" "$window" || fail "$what neither started nor ended"
  if has_window "$window"; then
    xdotool windowfocus --sync "$(window_named "$window")" 2>/dev/null
    xdotool key --clearmodifiers "$@"
    wait_exit "$pid" 10
    [ "$CODE" = 0 ] || fail "$what: ran, then ended with $CODE on a key: $(cat "$WORK/err")"
    OUTCOME=runs
  else
    wait_exit "$pid" 5
    [ "$CODE" = 1 ] && [ "$(wc -l <"$WORK/err")" = 1 ] && grep -q '^quorix: ' "$WORK/err" ||
      fail "$what ended with $CODE: $(head -c 500 "$WORK/err")"
    OUTCOME=refused
  fi
  rm -f "$WORK/bin/quorix.ini"
}

# The descriptors a child of this shell starts with; a limit below that leaves the loader none.
inherited=$(bash -c 'shopt -s nullglob; fds=(/proc/$$/fd/*); echo ${#fds[@]}')
# with_files LIMIT ARGS...: the program under `ulimit -n LIMIT`, in the background ($QPID).
with_files() {
  local limit=$1
  shift
  (ulimit -n "$limit" && exec "$QUORIX" "$@") >"$WORK/out" 2>"$WORK/err" &
  QPID=$!
  PIDS+=("$QPID")
}
seen=
for extra in $(seq 1 11); do
  with_files $((inherited + extra)) /s
  one_line_or_runs "/s under ulimit -n $inherited+$extra" "$QPID" frmMain shift
  seen+=" $extra:$OUTCOME"
done
[[ $seen == *" 1:refused"* && $seen == *:runs ]] || fail "saver outcomes by descriptors:$seen"
pass "few descriptors: the saver says so in one line and exits 1, or runs (+n:$seen)"
seen=
for extra in 1 4 8 11 24 30 34 36 38 40 44 48; do
  with_files $((inherited + extra)) ""
  one_line_or_runs "the dialog under ulimit -n $inherited+$extra" "$QPID" "$title" Return
  seen+=" $extra:$OUTCOME"
done
[[ $seen == *" 1:refused"* && $seen == *:runs ]] || fail "dialog outcomes by descriptors:$seen"
pass "and so does the dialog (+n:$seen)"

# Standard input, output and error closed: what the program opens does not land on them.
"$QUORIX" /s <&- >&- 2>&- &
QPID=$!
PIDS+=("$QPID")
wait_until 20 has_window frmMain || fail "no saver window with 0-2 closed"
for fd in 0 1 2; do
  [ "$(readlink "/proc/$QPID/fd/$fd")" = /dev/null ] ||
    fail "descriptor $fd of the saver is $(readlink "/proc/$QPID/fd/$fd")"
done
xdotool key shift
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "with 0-2 closed a key ended it with $CODE"
pass "started with 0-2 closed, the saver holds /dev/null there and a key ends it with 0"

# A session bus that takes connections and never answers, and no thread to be had: root is not
# held to a process limit, so the starts run as the unprivileged test user.
if [ "$(id -u)" = 0 ]; then
  user=$(test_user) || fail "cannot make the test user"
  USERDIR=$(mktemp -d /tmp/quorix-hostile.XXXXXX)
  trap 'rm -rf "$USERDIR"; cleanup' EXIT
  mkdir -p "$USERDIR/bin" "$USERDIR/tmp"
  mkdir -m 700 "$USERDIR/run"
  copy_program "$BUILT" "$USERDIR/bin"
  chmod 755 "$USERDIR" "$USERDIR/bin"
  chown -R "$user:" "$USERDIR/run" "$USERDIR/tmp" "$USERDIR/bin"
  # Run in the background only: it execs, so that $! is the command's own pid.
  as_user() {
    exec setpriv --reuid="$user" --regid="$user" --init-groups --reset-env -- \
      env DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$USERDIR/run" TMPDIR="$USERDIR/tmp" \
      LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb PATH=/usr/bin:/bin "$@"
  }
  program=$USERDIR/bin/quorix
  bus=$USERDIR/run/bus
else
  as_user() { exec "$@"; }
  program=$QUORIX
  USERDIR=$WORK
  bus=$XDG_RUNTIME_DIR/bus
fi
as_user python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(64)
held = []
while True:
    held.append(s.accept()[0])' "$bus" &
PIDS+=($!)
wait_until 10 test -S "$bus" || fail "no silent session bus"
# starved LIMITS ARGS...: the program with the silent bus under `ulimit LIMITS` ($QPID).
starved() {
  local limits=$1
  shift
  as_user env DBUS_SESSION_BUS_ADDRESS="unix:path=$bus" bash -c \
    "ulimit $limits && exec \"\$0\" \"\$@\"" "$program" "$@" >"$WORK/out" 2>"$WORK/err" &
  QPID=$!
  PIDS+=("$QPID")
}
covers_screen() { xwininfo -id "$(window_named frmMain)" | grep -q 'Width: 1920$'; }
limits_tried=("" "-v 100000")
[ "$(id -u)" = 0 ] && limits_tried+=("-u 1" "-u 1 -v 100000")
# The sanitizers reserve far more address space than any such limit leaves, and their leak
# check wants a thread of its own at the end: there the limits are the plain build's to try.
if nm -D "$QUORIX" 2>/dev/null | grep __asan_init >/dev/null; then
  echo "SKIP: ulimit -v and -u under the sanitizers' build"
  limits_tried=("")
fi
for limits in "${limits_tried[@]}"; do
  starved "$limits" /s
  wait_until 20 has_window frmMain || fail "no saver window, ulimit '$limits': $(cat "$WORK/err")"
  wait_until 10 covers_screen || fail "the saver does not cover the screen, ulimit '$limits'"
  threads=$(ls "/proc/$QPID/task" | wc -l)
  [ "$threads" = 1 ] || fail "the saver runs $threads threads, ulimit '$limits'"
  xdotool key shift
  wait_exit "$QPID" 5
  [ "$CODE" = 0 ] || fail "a key ended the starved saver with $CODE, ulimit '$limits'"
done
pass "a silent session bus, no threads, little memory: the saver covers the screen on one thread and a key ends it with 0"
# The dialog's toolkit waits on the bus for good, or cannot start its threads: within its bound
# it shows a window that Enter ends, or it ends with 1, our line last (the toolkit may have
# warned first).
for limits in "${limits_tried[@]}"; do
  starved "$limits"
  wait_until 30 started_or_ended "$QPID" "$title" || fail "the dialog hangs, ulimit '$limits'"
  if has_window "$title"; then
    xdotool windowfocus --sync "$(window_named "$title")" 2>/dev/null
    xdotool key --clearmodifiers Return
    wait_exit "$QPID" 10
    [ "$CODE" = 0 ] || fail "Enter ended the starved dialog with $CODE, ulimit '$limits'"
    rm -f "$USERDIR/bin/quorix.ini" "$WORK/bin/quorix.ini"
  else
    wait_exit "$QPID" 5
    [ "$CODE" = 1 ] && tail -n 1 "$WORK/err" | grep -q '^quorix: cannot start' ||
      fail "the starved dialog ended with $CODE, ulimit '$limits': $(head -c 500 "$WORK/err")"
  fi
done
pass "and the dialog shows a window that takes a key, or ends with 1 and says why"

# The lock comes before the display: beside a running copy a second start ends at once with 0,
# even while the X server is stopped, and a hundred at once all do, none of them looking.
start_quorix /s
saver=$QPID
wait_until 20 has_window frmMain || fail "no saver window"
kill -STOP "$XVFB_PID"
"$QUORIX" /s >"$WORK/second.out" 2>&1 &
second=$!
PIDS+=("$second")
wait_until 10 ended "$second"
gone=$?
kill -CONT "$XVFB_PID"
[ "$gone" = 0 ] || fail "a second saver waits on the stopped X server"
wait_exit "$second" 5
[ "$CODE" = 0 ] && [ ! -s "$WORK/second.out" ] ||
  fail "a second saver, X server stopped: $CODE, $(cat "$WORK/second.out")"
wait_until 10 xdpyinfo || fail "the X server did not come back"
pass "a second saver beside a running one ends at once with 0 while the X server is stopped"
crowd=()
for i in $(seq 100); do
  "$QUORIX" /s >"$WORK/crowd.$i" 2>&1 &
  crowd+=($!)
  PIDS+=($!)
done
for i in $(seq 100); do
  wait_exit "${crowd[i - 1]}" 30
  [ "$CODE" = 0 ] && [ ! -s "$WORK/crowd.$i" ] ||
    fail "start $i of 100 beside a running saver: $CODE, $(cat "$WORK/crowd.$i")"
done
[ "$(xdotool search --onlyvisible --name '^frmMain$' | wc -l)" = 1 ] || fail "more than one saver shown"
xdotool key shift
wait_exit "$saver" 5
[ "$CODE" = 0 ] || fail "the running saver ended with $CODE"
pass "a hundred starts at once beside a running saver all end with 0 and say nothing"

# A hand-edited pen on a 4K screen: capped at the diagonal, the frames stay short enough that a
# key still ends the saver within the usual bound.
start_xvfb -screen 0 3840x2160x24
printf '[Quorix]\nThick=32767\n' >"$WORK/bin/quorix.ini"
start_quorix /s
wait_until 20 has_window frmMain || fail "no saver window at 4K"
wait_until 20 has_streaks root || fail "no streaks at 4K with Thick=32767"
xdotool key shift
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended the 4K saver with $CODE"
pass "Thick=32767 at 3840x2160: a key ends the saver with 0"
