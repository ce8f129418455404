# A Wayland session's common ground, sourced after lib.sh by the harness of each compositor
# (wayland.sh for sway, kwin.sh for KWin). Compositors that refuse to run as root run as the
# private test user (test_user) under root; otherwise the session is the caller's.
#
#   WL_DIR                     the session's folder, the user's own: run/ (its XDG_RUNTIME_DIR),
#                              bin/ (the program's copy, $QUORIX, settings file $WL_SETTINGS
#                              beside it), tmp/ (its TMPDIR), shots/
#   WL_SESSION_PIDS            the compositor and what came with it, stopped by stop_session
#   WL_DBUS                    the session bus's address, where the session has one of its own
#   start_quorix ARGS...       the user's copy of the binary in the session on native Wayland;
#                              its pid is $QPID
#   wl_run CMD...              a command as the session's user, in the session's environment
#   wl_start CMD...            the same in the background; its pid is $WL_PID
#   saver_pid                  the pid of the user's running `quorix /s`, if any

WL_USER=$(id -un)
if [ "$(id -u)" = 0 ]; then
  WL_USER=$(test_user) || fail "cannot make the unprivileged test user"
fi
WL_HOME=$(getent passwd "$WL_USER" | cut -d: -f6)
# $WORK is root's and closed; the session's files live in a folder of the user's own.
WL_DIR=$(mktemp -d /tmp/quorix-wl.XXXXXX)
mkdir -m 700 "$WL_DIR/run" "$WL_DIR/bin" "$WL_DIR/tmp" "$WL_DIR/shots"
copy_program "$BUILT" "$WL_DIR/bin"
chown -R "$WL_USER:" "$WL_DIR"
chmod 700 "$WL_DIR"
QUORIX=$WL_DIR/bin/quorix
WL_SETTINGS=$WL_DIR/bin/quorix.ini
WL_SESSION_PIDS=()
WL_DBUS=

wl_cleanup() {
  # Clients first, then the compositor, which takes XWayland down with it when let go gently.
  kill_ours "${PIDS[@]}"
  stop_session
  cleanup
  rm -rf "$WL_DIR"
}
trap wl_cleanup EXIT

# wl_prefix: sets WL_PREFIX to what runs a command as the session's user, in a clean
# environment that holds the session's sockets and nothing of the caller's but the sanitizers'
# options, which the sanitizer runs set for every test.
wl_prefix() {
  WL_PREFIX=(env -i HOME="$WL_HOME" USER="$WL_USER" PATH=/usr/local/bin:/usr/bin:/bin
    LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$WL_DIR/run" TMPDIR="$WL_DIR/tmp"
    ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK}
    ${WL_DBUS:+DBUS_SESSION_BUS_ADDRESS=$WL_DBUS}
    ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS}
    ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS})
  # setpriv runs the command in its own place, so a pid we keep is the command's own.
  [ "$(id -u)" = 0 ] && WL_PREFIX=(setpriv --reuid="$WL_USER" --regid="$(id -g "$WL_USER")"
    --init-groups -- "${WL_PREFIX[@]}")
  return 0
}

# A command of the session's that does not end (a compositor that stopped answering) ends the
# test with a failure, not a hang.
wl_run() {
  wl_prefix
  (cd "$WL_DIR" && exec timeout -k 5 30 "${WL_PREFIX[@]}" "$@")
}
wl_start() {
  wl_prefix
  (cd "$WL_DIR" && exec "${WL_PREFIX[@]}" "$@") &
  WL_PID=$!
  PIDS+=("$WL_PID")
}

# stop_session: the compositor and what came with it, gone.
stop_session() {
  stop_gently "${WL_SESSION_PIDS[@]}"
  WL_SESSION_PIDS=()
  WL_DBUS=
  unset WAYLAND_DISPLAY SWAYSOCK
}

# Qt's own choice on a desktop that offers both would be Wayland too; the tests say it outright.
start_quorix() {
  wl_start env QT_QPA_PLATFORM=wayland "$QUORIX" "$@" >"$WORK/quorix.out" 2>&1
  QPID=$WL_PID
}

saver_pid() { pgrep -u "$WL_USER" -f "^$QUORIX /s\$" | head -n 1; }
