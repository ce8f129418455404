# Shared helpers for the end-to-end tests. Each test sources this file with the built binary's
# path as $1 and the X helper's (tests/e2e/xtool.cpp) as $2, and gets:
#   - a private work folder ($WORK) removed on exit, with its own XDG_RUNTIME_DIR, so tests can
#     run side by side without seeing each other's single-instance lock;
#   - the binary copied to $WORK/bin/quorix ($QUORIX), so its settings file is $WORK/bin/quorix.ini;
#   - start_xvfb [Xvfb screen options]: a private X server on a free display ($DISPLAY);
#   - start_wm NAME: a real window manager on it;
#   - cursor_is shown|hidden, ends_with_zero WHAT (the saver's exit);
#   - geometries, covered_as GEOMETRY... (where our windows are);
#   - start_system_bus DIR LOGIND: a private system bus with a stand-in login manager;
#   - everything in scripts/display.sh (wait_until, colours_of, has_streaks, test_user, ...).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/display.sh"

BUILT=${1:?usage: $0 path/to/quorix path/to/xtool}
XTOOL=${2:?usage: $0 path/to/quorix path/to/xtool}
WORK=$(mktemp -d /tmp/quorix-e2e.XXXXXX)
export XDG_RUNTIME_DIR=$WORK/run TMPDIR=$WORK/tmp
mkdir -m 700 "$XDG_RUNTIME_DIR" "$WORK/bin" "$TMPDIR"
# The Windows program keeps its name (its settings file is quorix.ini beside it all the same).
case $BUILT in
  *.scr) cp "$BUILT" "$WORK/bin/quorix.scr" && QUORIX=$WORK/bin/quorix.scr ;;
  *) copy_program "$BUILT" "$WORK/bin" && QUORIX=$WORK/bin/quorix ;;
esac
PIDS=()
XVFB_PIDS=()
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# Window names are UTF-8 (the dialog's is Japanese): xdotool matches them only in a UTF-8 locale.
export LC_ALL=C.UTF-8

# ours PID: PID is still a process of this test's: a child of its shell, or one that runs with
# its folders (a daemon that forked away). Process numbers come round again within seconds while
# the tests run side by side, so a number kept from a process that has ended may by now be another
# test's process, which must not be signalled.
ours() {
  local stat ppid
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  read -r _ ppid _ <<<"${stat##*) }"
  [ "$ppid" = "$$" ] && return 0
  tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | grep -qxF "TMPDIR=$TMPDIR"
}

# kill_ours PID...: SIGKILL to those that are still ours.
kill_ours() {
  local pid
  for pid in "$@"; do ours "$pid" && kill -9 "$pid" 2>/dev/null; done
  return 0
}

cleanup() {
  kill_ours "${PIDS[@]}"
  # The X servers go last and gently, so that they take their sockets and lock files with them:
  # left behind, they are root's, and a test user's XWayland can take no display that they name.
  stop_gently "${XVFB_PIDS[@]}"
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

pass() { echo "ok: $*"; }

# geometries: our saver windows' places, WxH+X+Y each, sorted, a blank after each;
# covered_as GEOMETRY...: they are exactly these.
geometries() {
  local id
  for id in $(xdotool search --onlyvisible --name '^frmMain$' 2>/dev/null); do
    xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}'
  done | sort | tr '\n' ' '
}
covered_as() { [ "$(geometries)" = "$* " ]; }

# start_system_bus DIR LOGIND: a private bus listening in DIR, with the stand-in login manager
# LOGIND on it, handed to everything started from here on as the system bus
# (DBUS_SYSTEM_BUS_ADDRESS); xss-lock asks systemd-logind there for its session.
start_system_bus() {
  cat >"$1/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$1/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$1/bus.conf" --nofork --print-address=1 \
    >"$WORK/bus.address" 2>"$WORK/bus.log" &
  PIDS+=($!)
  wait_until 10 grep -q . "$WORK/bus.address" || fail "no private bus: $(cat "$WORK/bus.log")"
  export DBUS_SYSTEM_BUS_ADDRESS
  DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$WORK/bus.address")
  "$2" "$DBUS_SYSTEM_BUS_ADDRESS" >"$WORK/logind.log" 2>&1 &
  PIDS+=($!)
  wait_until 10 grep -qx ready "$WORK/logind.log" || fail "no login manager: $(cat "$WORK/logind.log")"
}

# start_xvfb [options]: defaults to one 1920x1080x24 screen.
start_xvfb() {
  start_xvfb_in "$WORK" "$@"
  local ok=$?
  XVFB_PIDS+=("$XVFB_PID")
  [ "$ok" = 0 ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
}

# start_wm NAME: openbox, xfwm4 (with xfce4-panel) or fluxbox on $DISPLAY.
start_wm() {
  start_wm_in "$WORK" "$1"
  local ok=$?
  PIDS+=("${WM_PIDS[@]}")
  [ "$ok" = 0 ] || fail "$1 does not manage the screen: $(tail -n 5 "$WORK/wm.log")"
}

# start_quorix ARGS...: runs the copied binary in the background; its pid is $QPID.
start_quorix() {
  "$QUORIX" "$@" >"$WORK/quorix.out" 2>&1 &
  QPID=$!
  PIDS+=("$QPID")
}

# stop_gently PID...: TERM (to stopped ones too), and KILL for those still there after 5 s.
stop_gently() {
  local pid mine=()
  for pid in "$@"; do ours "$pid" && mine+=("$pid"); done
  for pid in "${mine[@]}"; do
    kill -CONT "$pid" 2>/dev/null
    kill -TERM "$pid" 2>/dev/null
  done
  for pid in "${mine[@]}"; do wait_until 5 ended "$pid" || kill_ours "$pid"; done
}

# ended PID: the process is gone or a zombie waiting to be reaped.
ended() {
  [ ! -e "/proc/$1/stat" ] || [ "$(sed -E 's/^.*\) (.).*$/\1/' "/proc/$1/stat" 2>/dev/null)" = Z ]
}
running() { ! ended "$1"; }

# wait_exit PID SECONDS: waits for our child PID to end and sets CODE to its exit code; fails
# the test if it is still running after SECONDS.
wait_exit() {
  wait_until "$2" ended "$1" || fail "process $1 still running after $2 s"
  wait "$1"
  CODE=$?
}

# cursor_is shown|hidden: what the screen shows at the pointer.
cursor_is() { [ "$("$XTOOL" cursor)" = "$1" ]; }

# ends_with_zero WHAT: the saver ($QPID) ends within 5 s with 0 after WHAT.
ends_with_zero() {
  wait_exit "$QPID" 5
  [ "$CODE" = 0 ] || fail "$1 ended it with $CODE"
  pass "$1 ends it with 0"
}

# window_named NAME: prints the id of a mapped window with this exact name.
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
# close_window ID: asks the window to close, as a window manager's close button does.
close_window() { "$XTOOL" close "$1"; }
