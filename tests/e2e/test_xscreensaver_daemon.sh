#!/usr/bin/env bash
# Under the real xscreensaver daemon, with Quorix its only program: -activate runs it and it draws
# streaks in the daemon's window; a pointer movement ends the hack; -cycle starts a fresh copy
# that draws; on two monitors both draw. The daemon refuses to start hacks as root, so it runs as
# the unprivileged test user, with a home, a runtime folder and a copy of the program of its own.
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] || fail "run as root: the test makes and uses an unprivileged user"
user=$(test_user) || fail "cannot make the test user"

# $WORK is root's alone; the user's folders live beside it and go with it.
USERDIR=$(mktemp -d /tmp/quorix-xss.XXXXXX)
trap 'stop_daemon; rm -rf "$USERDIR"; cleanup' EXIT
mkdir -p "$USERDIR/home" "$USERDIR/bin" "$USERDIR/tmp"
mkdir -m 700 "$USERDIR/run"
copy_program "$BUILT" "$USERDIR/bin"
chmod 755 "$USERDIR" "$USERDIR/bin" "$USERDIR"/bin/quorix*
chown -R "$user:" "$USERDIR/home" "$USERDIR/run" "$USERDIR/tmp"

cat >"$USERDIR/home/.xscreensaver" <<EOF
timeout:	0:01:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
mode:		one
selected:	0
programs:	"Quorix" $USERDIR/bin/quorix -root \\n
EOF
chown "$user:" "$USERDIR/home/.xscreensaver"

# as_user COMMAND...: runs COMMAND as the test user, in its own environment. Each step execs the
# next, so a command started in the background has $! as its own pid.
as_user() {
  exec setpriv --reuid="$user" --regid="$user" --init-groups --reset-env -- \
    env HOME="$USERDIR/home" XDG_RUNTIME_DIR="$USERDIR/run" TMPDIR="$USERDIR/tmp" \
    DISPLAY="$DISPLAY" LC_ALL=C.UTF-8 PATH=/usr/bin:/bin "$@"
}
user_run() { (as_user "$@"); }

XSS_PID=
start_daemon() {
  (as_user xscreensaver -no-splash -verbose) >"$WORK/xscreensaver.log" 2>&1 &
  XSS_PID=$!
  wait_until 20 user_run xscreensaver-command -version ||
    fail "the daemon does not answer: $(tail -n 20 "$WORK/xscreensaver.log")"
  [ "$(readlink "/proc/$XSS_PID/exe")" = /usr/bin/xscreensaver ] || fail "the daemon is not $XSS_PID"
}
stop_daemon() {
  [ -n "$XSS_PID" ] || return 0
  kill -TERM "$XSS_PID" 2>/dev/null
  wait_until 10 ended "$XSS_PID" || kill -9 "$XSS_PID" 2>/dev/null
  XSS_PID=
}

# The hacks the daemon runs now: our program among its descendants, one pid a line.
descendants() {
  local kid
  for kid in $(ps -o pid= --ppid "$1"); do
    echo "$kid"
    descendants "$kid"
  done
}
hacks() {
  local pid
  [ -n "$XSS_PID" ] || return 0
  for pid in $(descendants "$XSS_PID"); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$USERDIR/bin/quorix" ] && echo "$pid"
  done | sort -n
}
hack_count_is() { [ "$(hacks | wc -l)" = "$1" ]; }
all_ended() {
  local pid
  for pid in "$@"; do running "$pid" && return 1; done
  return 0
}
log_tail() { tail -n 15 "$WORK/xscreensaver.log"; }
# The daemon tells a hack that it killed from one that ended by itself, and calls the latter
# abnormal whatever its status.
abnormal_ends() { grep -E 'exited abnormally|crashed' "$WORK/xscreensaver.log"; }

# draws_on GEOMETRY: streaks there, nothing but their colours and black, and the picture moves.
shot_sum() { import -window root -crop "$1" png:- 2>/dev/null | md5sum; }
picture_moves() { [ "$(shot_sum "$1")" != "$2" ]; }
draws_on() {
  wait_until 20 has_streaks root "$1" || return 1
  only_streak_colours root "$1" || return 1
  local first
  first=$(shot_sum "$1")
  wait_until 10 picture_moves "$1" "$first"
}

# One screen wide enough for two monitors later; the display is root's: let the user in.
start_xvfb -screen 0 3200x1080x24
whole=3200x1080+0+0
xhost "+si:localuser:$user" >/dev/null || fail "xhost"
start_daemon

user_run xscreensaver-command -activate >/dev/null || fail "-activate: $(log_tail)"
wait_until 20 hack_count_is 1 || fail "no hack runs after -activate: $(log_tail)"
first=$(hacks)
draws_on "$whole" || fail "no streaks in the daemon's window: $(colours_of root | tr '\n' ' ') $(log_tail)"
pass "-activate runs Quorix, which draws streaks on black"

# The daemon watches the input devices: only a relative movement reaches it as real motion. It
# takes the first motion for a starting point and ignores less than 10 pixels (its
# pointerHysteresis), so the pointer goes back and forth by 50 until the hack has ended.
STEP=50
wiggle_until_ended() {
  xdotool mousemove_relative -- "$STEP" "$STEP"
  STEP=$((-STEP))
  all_ended "$@"
}
wait_until 20 wiggle_until_ended "$first" || fail "the hack still runs after pointer movements: $(log_tail)"
pass "a pointer movement ends the hack"

user_run xscreensaver-command -activate >/dev/null || fail "-activate again"
wait_until 20 hack_count_is 1 || fail "no hack runs after the second -activate: $(log_tail)"
before=$(hacks)
draws_on "$whole" || fail "the second run draws nothing: $(log_tail)"
user_run xscreensaver-command -cycle >/dev/null || fail "-cycle"
new_copy() { hack_count_is 1 && [ "$(hacks)" != "$before" ] && all_ended "$before"; }
wait_until 20 new_copy || fail "-cycle did not replace the hack: now '$(hacks)', before $before: $(log_tail)"
draws_on "$whole" || fail "the copy that -cycle started draws nothing: $(log_tail)"
running "$(hacks)" || fail "the new copy ended: $(log_tail)"
! abnormal_ends >/dev/null || fail "the daemon saw the hack end by itself, not by its signal: $(abnormal_ends)"
pass "-cycle starts a new copy that draws; the old one ended by the daemon's signal"
now=$(hacks)
wait_until 20 wiggle_until_ended "$now" || fail "the cycled hack still runs after pointer movements"
stop_daemon

# Two monitors on one screen: one hack on each, both drawing.
xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null || fail "cannot set the first monitor"
xrandr --setmonitor right 1280/339x1024/271+1920+0 none >/dev/null || fail "cannot add the second monitor"
[ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] || fail "$(xrandr --listmonitors)"
start_daemon
user_run xscreensaver-command -activate >/dev/null || fail "-activate on two monitors"
wait_until 20 hack_count_is 2 || fail "not one hack on each monitor: '$(hacks | tr '\n' ' ')' $(log_tail)"
pair=$(hacks)
draws_on 1920x1080+0+0 || fail "nothing drawn on the first monitor: $(log_tail)"
draws_on 1280x1024+1920+0 || fail "nothing drawn on the second monitor: $(log_tail)"
[ "$(hacks)" = "$pair" ] || fail "the hacks did not stay: $(tr '\n' ' ' <<<"$pair")then $(hacks | tr '\n' ' ') $(log_tail)"
! abnormal_ends >/dev/null || fail "a hack ended by itself on two monitors: $(abnormal_ends | head -n 3)"
pass "two monitors: a hack on each, both drawing"
