#!/usr/bin/env bash
# The X locker chain with Quorix as its saver: xss-lock runs xsecurelock after the server's idle
# time, xsecurelock runs saver_quorix (as installed for its helper folder) on each monitor, a key
# brings the password prompt over the streaks, the test user's password unlocks, and the savers
# are gone with the locker. The user's password is checked by PAM as on a desktop: the test sets
# one for the test user while it runs, so it needs root.
#
# xss-lock asks systemd-logind on the system bus for its session: a private bus with the
# stand-in login manager ($3) takes its place.
source "$(dirname "$0")/lib.sh"
FAKE_LOGIND=${3:?usage: $0 path/to/quorix path/to/xtool path/to/fake_logind}
for tool in xsecurelock xss-lock dbus-daemon chpasswd; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup)"; exit 0; }
done
[ "$(id -u)" = 0 ] || { echo "SKIP: setting the test user's password needs root"; exit 0; }
USER_NAME=$(test_user) || fail "cannot make the unprivileged test user"
PASSWORD=quorix-$RANDOM-$RANDOM
echo "$USER_NAME:$PASSWORD" | chpasswd || fail "cannot set the test user's password"

# The user's folder: the program's copy, saver_quorix filled in as installing fills it, the bus.
DIR=$(mktemp -d /tmp/quorix-xsl.XXXXXX)
chmod 755 "$DIR"
copy_program "$BUILT" "$DIR"
sed "s|@QUORIX_BINDIR@|$DIR|" "$(dirname "$0")/../../resources/saver_quorix.in" >"$DIR/saver_quorix"
chmod 755 "$DIR/saver_quorix" "$DIR/quorix"
xsl_cleanup() {
  kill_ours "${PIDS[@]}"
  local pid
  for pid in $(pgrep -u "$USER_NAME" -f "^$DIR/quorix -root"); do kill -9 "$pid"; done
  usermod -p '!' "$USER_NAME" 2>/dev/null
  cleanup
  rm -rf "$DIR"
}
trap xsl_cleanup EXIT

start_system_bus "$DIR" "$FAKE_LOGIND"

start_xvfb -screen 0 2048x768x24
xrandr --setmonitor left 1024/270x768/203+0+0 screen >/dev/null || fail "cannot set the first monitor"
xrandr --setmonitor right 1024/270x768/203+1024+0 none >/dev/null || fail "cannot add the second monitor"
[ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] || fail "$(xrandr --listmonitors)"
xset s 2
xdotool mousemove 500 400

setpriv --reuid="$USER_NAME" --regid="$(id -g "$USER_NAME")" --init-groups -- \
  env -i HOME="$(getent passwd "$USER_NAME" | cut -d: -f6)" USER="$USER_NAME" PATH=/usr/bin:/bin \
  DISPLAY="$DISPLAY" DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS" TMPDIR="$TMPDIR" \
  XSECURELOCK_SAVER="$DIR/saver_quorix" xss-lock -v -- xsecurelock >"$WORK/host.log" 2>&1 &
HOST=$!
PIDS+=("$HOST")

savers() { pgrep -u "$USER_NAME" -f "^$DIR/quorix -root\$" | wc -l; }
locker() { pgrep -u "$USER_NAME" -x xsecurelock; }
streaks_on() { colours_of root "1024x768+$((($1 - 1) * 1024))+0" | grep -qvE '^#(000000|FFFFFF)$'; }
prompt_shown() { colours_of root 1024x768+0+0 | grep -qx '#FFFFFF'; }

wait_until 20 locker || fail "xss-lock did not lock after the idle time: $(cat "$WORK/host.log")"
wait_until 20 eval '[ "$(savers)" = 2 ]' || fail "xsecurelock runs $(savers) savers of ours, not one a monitor"
wait_until 20 streaks_on 1 && wait_until 20 streaks_on 2 || fail "no streaks on each monitor"
prompt_shown && fail "a prompt before any key"
pass "locked on idle: saver_quorix on each monitor, streaks on both"

xdotool key space
wait_until 10 prompt_shown || fail "no password prompt after a key"
streaks_on 2 || fail "the second monitor lost its streaks under the prompt"
pass "a key brings the password prompt over the streaks"

xdotool type --delay 10 "$PASSWORD"
xdotool key Return
wait_until 20 eval '[ -z "$(locker)" ]' || fail "the password did not unlock: $(cat "$WORK/host.log")"
wait_until 10 eval '[ "$(savers)" = 0 ]' || fail "$(savers) savers still run after the unlock"
running "$HOST" || fail "xss-lock ended with the unlock"
pass "the test user's password unlocks, and the savers are gone"
