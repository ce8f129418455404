#!/usr/bin/env bash
# Displays that refuse or never answer: a compositor's socket that takes the connection and stays
# mute, answers with garbage, or never takes it (its backlog full), and X servers that refuse the
# connection (a wrong cookie, no cookie, no room for another client). Every start ends in one line
# and exit code 1, or draws on the X display beside the compositor that did not answer.
source "$(dirname "$0")/lib.sh"
start_xvfb

# bounded_one_line TEXT ARGS...: the start ends within 30 s with exit code 1 and one line on
# stderr holding TEXT (a fixed string).
bounded_one_line() {
  local text=$1
  shift
  "$QUORIX" "$@" >"$WORK/out" 2>"$WORK/err" &
  local pid=$!
  PIDS+=("$pid")
  wait_exit "$pid" 30
  [ "$CODE" = 1 ] || fail "'$*' ended with $CODE: $(cat "$WORK/err")"
  [ "$(wc -l <"$WORK/err")" = 1 ] && grep -qF -- "$text" "$WORK/err" ||
    fail "'$*' did not say '$text' in one line: $(cat "$WORK/err")"
}

# catches_term PID: the process is ours and handles SIGTERM now.
catches_term() {
  local caught
  caught=$(sed -n 's/^SigCgt:\t//p' "/proc/$1/status" 2>/dev/null) || return 1
  [ "$(readlink "/proc/$1/exe")" = "$QUORIX" ] && (((0x$caught >> 14) & 1))
}

# signal_cuts_wait CODE ARGS...: SIGTERM while the start waits on the compositor ends it at once
# with CODE and nothing printed.
signal_cuts_wait() {
  local code=$1
  shift
  "$QUORIX" "$@" >"$WORK/out" 2>"$WORK/err" &
  local pid=$!
  PIDS+=("$pid")
  wait_until 10 catches_term "$pid" || fail "'$*' does not handle SIGTERM"
  kill -TERM "$pid"
  wait_exit "$pid" 5
  [ "$CODE" = "$code" ] && [ ! -s "$WORK/err" ] || fail "'$*' after SIGTERM: $CODE, $(cat "$WORK/err")"
}

for mode in mute garbage full; do
  python3 "$(dirname "$0")/wayland_standin.py" "$XDG_RUNTIME_DIR/wayland-$mode" "$mode" &
  PIDS+=($!)
done
for mode in mute garbage full; do
  wait_until 10 test -S "$XDG_RUNTIME_DIR/wayland-$mode" || fail "no $mode stand-in socket"
done

for mode in mute garbage full; do
  (
    export WAYLAND_DISPLAY=wayland-$mode XDG_SESSION_TYPE=wayland
    unset QT_QPA_PLATFORM
    # Only the compositor: one line, exit 1.
    for args in /s ""; do
      # shellcheck disable=SC2086
      (unset DISPLAY && bounded_one_line "no Wayland compositor answers" $args) || exit 1
      # shellcheck disable=SC2086
      (QT_QPA_PLATFORM=wayland bounded_one_line "no Wayland compositor answers" $args) || exit 1
    done
    (unset DISPLAY && bounded_one_line "no display" -root) || exit 1
    if [ "$mode" != garbage ]; then
      (unset DISPLAY && signal_cuts_wait 0 /s && signal_cuts_wait 0 && signal_cuts_wait 143 -root) ||
        exit 1
    fi
    # Beside a working X display: the saver and the dialog come up on X.
    start_quorix /s
    wait_until 30 has_window frmMain || fail "$mode compositor: no saver on X: $(cat "$WORK/quorix.out")"
    close_window "$(window_named frmMain)"
    wait_exit "$QPID" 10
    [ "$CODE" = 0 ] || fail "$mode compositor: the saver on X ended with $CODE"
    start_quorix
    wait_until 30 has_window "スクリーンセーバーの設定" ||
      fail "$mode compositor: no dialog on X: $(cat "$WORK/quorix.out")"
    close_window "$(window_named "スクリーンセーバーの設定")"
    wait_exit "$QPID" 10
    [ "$CODE" = 0 ] || fail "$mode compositor: the dialog on X ended with $CODE"
  ) || exit 1
  pass "a compositor socket that is $mode: one line and exit 1 alone, the X display beside it"
done

# An X server that checks cookies: a wrong one, and none at all.
# (Started here: start_xvfb's own check needs the right cookie, known once the number is.)
cookie=$(mcookie)
xauth -q -f "$WORK/server.auth" add :0 . "$cookie" 2>/dev/null
: >"$WORK/auth-display"
Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$WORK/server.auth" -screen 0 640x480x24 \
  3>"$WORK/auth-display" >"$WORK/xvfb-auth.log" 2>&1 &
XVFB_PIDS+=($!)
wait_until 20 grep -q '[0-9]' "$WORK/auth-display" || fail "Xvfb -auth did not start"
DISPLAY=:$(head -n 1 "$WORK/auth-display")
export DISPLAY
xauth -q -f "$WORK/right.auth" add "$DISPLAY" . "$cookie" 2>/dev/null
xauth -q -f "$WORK/wrong.auth" add "$DISPLAY" . "$(mcookie)" 2>/dev/null
wait_until 10 env XAUTHORITY="$WORK/right.auth" xdpyinfo || fail "Xvfb -auth does not answer"
for auth in "$WORK/wrong.auth" "$WORK/none.auth"; do
  for args in /s "" -root "--root --window-id 0x400001" "-window-id 0x400001"; do
    # shellcheck disable=SC2086
    XAUTHORITY=$auth bounded_one_line "the X display $DISPLAY refused the connection: " $args
    grep -qE 'MIT-MAGIC-COOKIE-1|[Aa]uthoriz' "$WORK/err" || fail "no reason given: $(cat "$WORK/err")"
  done
done
pass "an X server that refuses the cookie: one line naming the display and its reason"

# An X server with no room for another client.
start_xvfb -maxclients 64 -screen 0 640x480x24
python3 - "${DISPLAY#:}" >"$WORK/filler.out" 2>&1 <<'PY' &
import socket, struct, sys, time
held = []
while len(held) < 70:
    s = socket.socket(socket.AF_UNIX)
    s.connect("/tmp/.X11-unix/X" + sys.argv[1])
    s.sendall(struct.pack("=cxHHHHxx", b"l", 11, 0, 0, 0))
    if s.recv(1) != b"\x01":
        break
    held.append(s)
print("full", flush=True)
time.sleep(600)
PY
PIDS+=($!)
wait_until 30 grep -q full "$WORK/filler.out" || fail "the X server did not fill up"
for args in /s "" -root "--root --window-id 0x400001"; do
  # shellcheck disable=SC2086
  bounded_one_line "the X display $DISPLAY refused the connection: Maximum number of clients" $args
done
pass "an X server at its client limit: one line naming the display and its reason"
