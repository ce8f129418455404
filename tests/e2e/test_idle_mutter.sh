#!/usr/bin/env bash
# quorix-idle under GNOME's mutter (headless, on a session bus of its own), which offers no
# ext-idle-notify: through its idle monitor the saver starts after the idle time and again after
# the next idle spell, never twice at once; an application holding idleness back (through
# org.freedesktop.ScreenSaver, and through GNOME's session manager) keeps it from starting; the
# locker runs after the further idle time; GNOME's own blanking coming first is said once.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/idle.sh"
command -v mutter >/dev/null 2>&1 || { echo "SKIP: mutter is not installed"; exit 0; }
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null ||
  { echo "SKIP: python3 has no D-Bus (scripts/setup installs python3-dbus)"; exit 0; }
HERE=$(cd "$(dirname "$0")" && pwd)

bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
  --address="unix:path=$WORK/session-bus") || fail "no session bus"
BUS_PID=$(sed -n 2p <<<"$bus")
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 <<<"$bus")
mkdir -p "$WORK/home"
HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share \
  XDG_CACHE_HOME=$WORK/home/.cache GSETTINGS_BACKEND=memory \
  mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 \
  --wayland-display=wayland-idle >"$WORK/mutter.log" 2>&1 &
MUTTER_PID=$!
mutter_cleanup() {
  idle_kill_savers
  kill_ours "${PIDS[@]}"
  PIDS=()
  stop_gently "$MUTTER_PID" "$BUS_PID"
  cleanup
}
trap mutter_cleanup EXIT
idletime() {
  gdbus call --session -d org.gnome.Mutter.IdleMonitor -o /org/gnome/Mutter/IdleMonitor/Core \
    -m org.gnome.Mutter.IdleMonitor.GetIdletime | sed -E 's/[^0-9]*uint64 ([0-9]+).*/\1/'
}
wait_until 20 idletime ||
  { echo "SKIP: mutter did not start headless: $(tail -n 3 "$WORK/mutter.log" | tr '\n' ' ')"; exit 0; }
export WAYLAND_DISPLAY=wayland-idle
unset DISPLAY

# A movement through mutter's remote desktop, taken once mutter counts it; the moment it came
# is mutter's own count of the idle time back from now.
input_taken() {
  local ms
  ms=$(idletime) && [ "$ms" -lt 1000 ] || return 1
  INPUT_AT_NS=$(($(now_ns) - ms * 1000000))
}
idle_input() {
  local try
  for try in 1 2 3; do
    /usr/bin/python3 "$HERE/mutter_input.py" >>"$WORK/input.log" 2>&1 &&
      wait_until 2 input_taken && return 0
  done
  cat "$WORK/input.log" >&2
  return 1
}

# GNOME's settings as gsettings reads them: a key file of the test's own.
export HOME=$WORK/home GSETTINGS_BACKEND=keyfile
mkdir -p "$HOME/.config/glib-2.0/settings"
gnome_idle_delay() {
  printf '[org/gnome/desktop/session]\nidle-delay=uint32 %s\n' "$1" \
    >"$HOME/.config/glib-2.0/settings/keyfile"
}
gnome_idle_delay 300

idle_setup "$WORK/idle"
idle_rounds 2 4
if [ -s "$WORK/idle.out" ]; then fail "quorix-idle said: $(cat "$WORK/idle.out")"; fi
idle_locker 2

# GNOME's own blanking before the saver's time is said once; a later one, or none, is not.
gnome_idle_delay 60
idle_start 90s
wait_until 10 grep -q "GNOME blanks the screen after 60 s" "$WORK/idle.out" ||
  fail "no word of GNOME's shorter idle-delay: $(cat "$WORK/idle.out")"
idle_stop
[ "$(wc -l <"$WORK/idle.out")" = 1 ] || fail "it said more: $(cat "$WORK/idle.out")"
for delay in 0 91; do
  gnome_idle_delay "$delay"
  idle_start 90s
  wait_until 2 grep -q . "$WORK/idle.out" && fail "with idle-delay $delay it said: $(cat "$WORK/idle.out")"
  idle_stop
done
pass "GNOME's shorter idle-delay is said once on standard error"
idle_held 3 /usr/bin/python3 "$HERE/idle_hold.py" screensaver
idle_held 3 /usr/bin/python3 "$HERE/idle_hold.py" gnome
