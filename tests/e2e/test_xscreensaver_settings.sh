#!/usr/bin/env bash
# xscreensaver's settings program previews the hack that is selected in its list by starting its
# command with "--window-id ID" added ("quorix --root --window-id 0x..."): Quorix draws streaks
# in the preview's window until the program ends it. The program starts no hack as root, so it
# runs as the unprivileged test user, with a home (its ~/.xscreensaver lists Quorix alone) and a
# copy of the program of its own.
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] || fail "run as root: the test makes and uses an unprivileged user"
user=$(test_user) || fail "cannot make the test user"

USERDIR=$(mktemp -d /tmp/quorix-xss-settings.XXXXXX)
trap 'rm -rf "$USERDIR"; cleanup' EXIT
mkdir -p "$USERDIR/home" "$USERDIR/bin" "$USERDIR/tmp"
mkdir -m 700 "$USERDIR/run"
copy_program "$BUILT" "$USERDIR/bin"
chmod 755 "$USERDIR" "$USERDIR/bin" "$USERDIR/bin/quorix" "$USERDIR/bin/quorix-dialog.so"
# The hack by its bare name, found on the program's path as the package's link in xscreensaver's
# own folder of hacks is, with two of its controls away from their standard values.
printf 'mode:\t\tone\nselected:\t0\nsplash:\t\tFalse\nprograms:\t"Quorix" %s \\n\n' \
  "quorix --root --number 5 --thick 3" \
  >"$USERDIR/home/.xscreensaver"
chown -R "$user:" "$USERDIR/home" "$USERDIR/run" "$USERDIR/tmp"

# The program reads the hacks' descriptions from one folder of the system's only: where a mount
# namespace of its own can be had, ours is put beside the others there for it alone.
config=/usr/share/xscreensaver/config
mkdir "$USERDIR/config"
ln -s "$config"/* "$USERDIR/config/"
cp "$(dirname "$0")/../../resources/quorix.xml" "$USERDIR/config/"
chmod -R a+rX "$USERDIR/config"
private_config=()
if unshare --mount --propagation private true 2>/dev/null; then
  private_config=(unshare --mount --propagation private
    sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' "$USERDIR/config" "$config")
else
  echo "note: no mount namespace to be had; the program runs without our description"
fi

start_xvfb -screen 0 1280x1024x24
xhost "+si:localuser:$user" >/dev/null || fail "xhost"
(exec "${private_config[@]}" setpriv --reuid="$user" --regid="$user" --init-groups --reset-env -- \
  env HOME="$USERDIR/home" XDG_RUNTIME_DIR="$USERDIR/run" TMPDIR="$USERDIR/tmp" \
  DISPLAY="$DISPLAY" LC_ALL=C.UTF-8 PATH="$USERDIR/bin:/usr/bin:/bin" xscreensaver-settings --debug) \
  >"$WORK/settings.log" 2>&1 &
PIDS+=($!)

# The preview: our program, started by the settings program, and the window it was given.
preview_pid() {
  local pid
  for pid in $(pgrep -u "$user" -x quorix); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$USERDIR/bin/quorix" ] && echo "$pid"
  done | head -n 1
}
has_preview() { [ -n "$(preview_pid)" ]; }
log_tail() { grep -v 'does not exist' "$WORK/settings.log" | tail -n 15; }
wait_until 30 has_preview || fail "no preview started: $(log_tail)"
pid=$(preview_pid)
mapfile -d '' args <"/proc/$pid/cmdline"
window=
for ((i = 1; i < ${#args[@]}; i++)); do
  [ "${args[i]}" = --window-id ] && window=${args[i + 1]:-}
done
[ -n "$window" ] || fail "the preview was not given a window: ${args[*]}"
[[ " ${args[*]} " == *" --number 5 "* && " ${args[*]} " == *" --thick 3 "* ]] || fail "the controls were not passed: ${args[*]}"
if [ "${#private_config[@]}" != 0 ]; then
  grep -q "reading $config/quorix.xml" "$WORK/settings.log" || fail "our description was not read: $(log_tail)"
fi
wait_until 20 has_streaks "$window" || fail "no streaks in the preview $window: $(log_tail)"
only_streak_colours "$window" || fail "colours in the preview: $(colours_of "$window" | tr '\n' ' ')"
running "$pid" || fail "the preview ended: $(log_tail)"
! grep -q "pid $pid (quorix) died" "$WORK/settings.log" || fail "the preview died: $(log_tail)"
pass "the settings program's preview (${args[*]:1}) shows streaks"
