#!/usr/bin/env bash
# Termination signals end the program as promised from any state: in the middle of start-up, with
# the error box up, and with the X server stopped. The saver and the dialog end with 0; the
# xscreensaver modes end by the signal itself (143 / 130 / 129 as bash reports it).
source "$(dirname "$0")/lib.sh"
start_xvfb
title="スクリーンセーバーの設定"

"$XTOOL" window 320 240 host >"$WORK/host.id" &
PIDS+=($!)
wait_until 10 grep -q 0x "$WORK/host.id" || fail "no host window"
host=$(head -n 1 "$WORK/host.id")

# starting PID ARGS...: the program is inside its start-up: for the dialog, the toolkit's X
# platform plugin is loaded, the toolkit half built (the time a signal used to kill it); for the
# saver modes, which load no toolkit, the program catches the termination signals (its first act, before any
# other code of its own: only the dynamic loader's time comes before).
starting() {
  local maps= pid=$1
  shift
  # read is a builtin: no fork between two looks.
  if [ "$#" = 0 ]; then
    read -r -d '' maps <"/proc/$pid/maps" 2>/dev/null
    [[ $maps == *libqxcb* ]]
  else
    local caught
    # Our program, not the shell that forks it (which catches the same signals) before its exec.
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$QUORIX" ] || return 1
    caught=$(sed -n 's/^SigCgt:\s*//p' "/proc/$pid/status" 2>/dev/null)
    # SIGHUP, SIGINT and SIGTERM: bits 0, 1 and 14.
    [ -n "$caught" ] && (( (16#$caught & 0x4003) == 0x4003 ))
  fi
}

# signal_in_startup SIGNAL EXPECTED ARGS...: 20 starts, each signalled while the toolkit starts.
signal_in_startup() {
  local signal=$1 expected=$2 try pid deadline
  shift 2
  for try in $(seq 20); do
    "$QUORIX" "$@" >"$WORK/out" 2>&1 &
    pid=$!
    PIDS+=("$pid")
    deadline=$((SECONDS + 20))
    until starting "$pid" "$@" || ended "$pid"; do
      [ "$SECONDS" -ge "$deadline" ] && fail "'$*' never started"
    done
    kill "-$signal" "$pid"
    wait_exit "$pid" 10
    [ "$CODE" = "$expected" ] || fail "'$*' got SIG$signal during start-up (try $try): exit $CODE, $(cat "$WORK/out")"
  done
}

signal_in_startup TERM 0 /s
signal_in_startup HUP 0 /s
signal_in_startup TERM 0
signal_in_startup HUP 0
pass "SIGTERM and SIGHUP during start-up end the saver and the dialog with 0 (80 tries)"
# Every moment of the dialog's start: a sweep of the signal's time, from the moment the program
# catches it (its first act) through the module's loading and the toolkit's start. Each must end
# the dialog with 0; a signal lost on the way leaves it open.
# (A signal ends the program within a second whatever it is doing: 5 s is the bound.)
for signal in TERM INT HUP; do
  for ms in $(seq 0 60); do
    got=$("$XTOOL" signal-at "$ms" "$(kill -l "$signal")" 5 "$QUORIX" 2>"$WORK/err")
    [ "$got" = "exit 0" ] ||
      fail "SIG$signal $ms ms into the dialog's start: $got, not exit 0 ($(cat "$WORK/err"))"
  done
done
pass "SIGTERM, SIGINT and SIGHUP at each millisecond of the dialog's first 60 end it with 0"

signal_in_startup TERM 143 -window-id "$host"
signal_in_startup HUP 129 -window-id "$host"
pass "and end -window-id by the signal itself (40 tries)"

# The error box: a save into a folder named like the settings file fails.
mkdir "$WORK/bin/quorix.ini"
for signal in TERM INT HUP; do
  start_quorix
  wait_until 20 has_window "$title" || fail "no dialog window"
  xdotool windowfocus --sync "$(window_named "$title")" || fail "cannot focus the dialog"
  xdotool key --clearmodifiers Return
  wait_until 10 has_window Quorix || fail "no error box after a failed save"
  kill "-$signal" "$QPID"
  wait_exit "$QPID" 10
  [ "$CODE" = 0 ] || fail "SIG$signal with the error box up: exit $CODE"
done
rmdir "$WORK/bin/quorix.ini"
pass "SIGTERM, SIGINT and SIGHUP end the dialog with 0 while the error box shows"

# A stopped X server: the signal still ends it, within the bound of the wait.
# term_while_stopped WHAT WANT: SIGTERM to $QPID with the X server stopped must end it with WANT.
term_while_stopped() {
  kill -STOP "$XVFB_PID"
  kill -TERM "$QPID"
  wait_until 10 ended "$QPID"
  local gone=$?
  kill -CONT "$XVFB_PID"
  [ "$gone" = 0 ] || fail "$1 still runs 10 s after SIGTERM with the X server stopped"
  wait_exit "$QPID" 5
  [ "$CODE" = "$2" ] || fail "$1 ended with $CODE after SIGTERM, X server stopped"
  wait_until 10 xdpyinfo || fail "the X server did not come back"
}

start_quorix /s
wait_until 20 has_window frmMain || fail "no saver window"
term_while_stopped "the saver" 0
pass "SIGTERM ends the saver with 0 while the X server is stopped"

start_quorix -window-id "$host"
wait_until 20 has_streaks "$host" || fail "no streaks in the host's window"
term_while_stopped -window-id 143
pass "and ends -window-id by SIGTERM"
