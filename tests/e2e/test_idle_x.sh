#!/usr/bin/env bash
# quorix-idle on X, through the X server's screen-saver extension (an Xvfb, input from xdotool):
# the saver after the idle time and again after the next spell, one at a time; the locker in its
# place after the further idle time; an application holding idleness back through
# org.freedesktop.ScreenSaver (kept by quorix-idle on a session bus where no desktop keeps it);
# the real saver, ended by input and started again; one quorix-idle a session.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/idle.sh"
HERE=$(cd "$(dirname "$0")" && pwd)
start_xvfb
unset WAYLAND_DISPLAY
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus

STEP=1
idle_input() {
  STEP=$((-STEP))
  xdotool mousemove_relative -- "$STEP" 0
}

idle_setup "$WORK/idle"
idle_rounds 2 4
if [ -s "$WORK/idle.out" ]; then fail "quorix-idle said: $(cat "$WORK/idle.out")"; fi
idle_locker 2

if /usr/bin/python3 -c 'import dbus, gi' 2>/dev/null; then
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
    --address="unix:path=$WORK/session-bus") || fail "no session bus"
  PIDS+=("$(sed -n 2p <<<"$bus")")
  export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 <<<"$bus")
  idle_held 3 /usr/bin/python3 "$HERE/idle_hold.py" screensaver
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus
else
  echo "python3 has no D-Bus (scripts/setup installs python3-dbus): no inhibitor checked"
fi

# The real saver: input ends it, and the next idle spell starts it again.
copy_program "$BUILT" "$IDLE_DIR"
idle_start 1
for round in 1 2; do
  idle_input
  wait_until 20 eval 'pgrep -f "^$IDLE_DIR/quorix /s\$"' || fail "round $round: no saver started"
  pid=$(pgrep -f "^$IDLE_DIR/quorix /s\$")
  wait_until 20 has_streaks root || fail "round $round: the saver shows no streaks"
  xdotool key space
  wait_until 10 ended "$pid" || fail "round $round: a key did not end the saver"
done
pass "the real saver: started when idle, ended by a key, started again"
# One host a session: a second one (the autostart entry and the user unit both taken) goes.
timeout 10 "$IDLE_DIR/quorix-idle" 1 >"$WORK/second.out" 2>&1
code=$?
[ "$code" = 0 ] && grep -q "another quorix-idle runs" "$WORK/second.out" ||
  fail "a second quorix-idle ended with $code: $(cat "$WORK/second.out")"
pass "a second quorix-idle in the session ends at once, saying so"
idle_stop
