#!/usr/bin/env bash
# The saver under weston, which has no layer shell: a full-screen window of its own instead,
# nothing on weston's screenshot but black and the streak colours, and SIGTERM ends it with 0.
# An output wider than the saver draws on ends it at the start with one line and 1.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
command -v weston >/dev/null 2>&1 || { echo "SKIP: weston is not installed"; exit 0; }

# start_weston WxH: headless, drawn by pixman; --debug offers the screenshot protocol that
# weston-screenshooter uses.
start_weston() {
  unset WAYLAND_DISPLAY SWAYSOCK
  wl_start weston --backend=headless-backend.so --use-pixman --width="${1%x*}" --height="${1#*x}" \
    --socket=wayland-weston --debug --idle-time=0 >"$WORK/weston.log" 2>&1
  unset 'PIDS[-1]'
  WL_SESSION_PIDS+=("$WL_PID")
  if ! wait_until 20 test -S "$WL_DIR/run/wayland-weston"; then
    echo "SKIP: weston did not start: $(tail -n 3 "$WORK/weston.log")"
    exit 0
  fi
  export WAYLAND_DISPLAY=wayland-weston
}
start_weston 1024x768

# weston_colours: the distinct colours of weston's screen.
weston_colours() {
  rm -f "$WL_DIR"/wayland-screenshot*.png
  wl_run weston-screenshooter >/dev/null 2>&1 || return 1
  local shot
  shot=$(compgen -G "$WL_DIR/wayland-screenshot*.png" | head -n 1)
  [ -n "$shot" ] || return 1
  picture_colours "$shot"
}
covered() {
  WL_SEEN=$(weston_colours) || return 1
  # shellcheck disable=SC2086
  all_streak_colours $WL_SEEN && grep -qv '^#000000$' <<<"$WL_SEEN"
}
wait_until 20 eval 'weston_colours >/dev/null' || fail "no screenshot of weston's: $(tail -n 5 "$WORK/weston.log")"

start_quorix /s
wait_until 20 covered || fail "the saver does not cover weston's screen: $WL_SEEN; $(cat "$WORK/quorix.out")"
for shot in 1 2; do
  wait_until 10 covered || fail "picture $shot shows $WL_SEEN"
done
pass "a full-screen window of streaks on black"

kill -TERM "$QPID"
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "SIGTERM ended it with $CODE"
[ -s "$WORK/quorix.out" ] && fail "it printed: $(cat "$WORK/quorix.out")"
pass "SIGTERM ends it with 0, nothing printed"

# A buffer of more than 8192 pixels on a side is more than any display has: no memory is taken
# for it, and the start ends at once with one line.
stop_session
start_weston 8193x64
start_quorix /s
wait_exit "$QPID" 10
[ "$CODE" = 1 ] || fail "an output of 8193x64 ended it with $CODE: $(cat "$WORK/quorix.out")"
[ "$(wc -l <"$WORK/quorix.out")" = 1 ] && grep -q '8193x64' "$WORK/quorix.out" ||
  fail "an output of 8193x64: $(cat "$WORK/quorix.out")"
pass "an output of 8193x64 ends it at the start with one line and 1"
