#!/usr/bin/env bash
# The X server ends in the middle of a frame's wait that a hand-edited Delay makes 100 seconds
# long: every X mode ends at once all the same, with its status (0), printing nothing.
source "$(dirname "$0")/lib.sh"

cat >"$WORK/bin/quorix.ini" <<'INI'
[Quorix]
Delay=100000
INI

# drawn ARGS...: the saver so started has drawn its first frame.
drawn() {
  case $1 in
    /s) has_window frmMain && has_streaks root ;;
    -window-id) has_streaks "$2" ;;
    *) has_streaks root ;;
  esac
}
for mode in /s -window-id -root; do
  start_xvfb
  args=$mode
  if [ "$mode" = -window-id ]; then
    "$XTOOL" window 320 240 host >"$WORK/host.id" &
    PIDS+=($!)
    wait_until 10 grep -q 0x "$WORK/host.id" || fail "no host window"
    args="-window-id $(head -n 1 "$WORK/host.id")"
  fi
  xdotool mousemove 960 540
  # shellcheck disable=SC2086
  start_quorix $args
  # shellcheck disable=SC2086
  wait_until 20 drawn $args || fail "'$args' draws nothing"
  kill -TERM "${XVFB_PIDS[-1]}"
  wait_exit "$QPID" 10
  [ "$CODE" = 0 ] || fail "'$args' ended with $CODE when the display went"
  [ ! -s "$WORK/quorix.out" ] || fail "'$args' printed: $(cat "$WORK/quorix.out")"
  pass "'$mode' ends at once with 0 when the display goes during a 100 s wait"
done
