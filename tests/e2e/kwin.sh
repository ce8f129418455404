# KDE's KWin for the Wayland tests, sourced after lib.sh: `kwin_wayland --virtual`, drawn in
# memory, as the session's user (wl_session.sh), with a private session bus for its screenshots.
# Its input comes from the fake-input tool the build makes beside the tests (tests/e2e/
# kwin_input.cpp, the test's fourth argument).
#
#   start_kwin [-s SCALE] [-l] [-x] COUNT WxH   KWin with COUNT outputs of WxH each in the
#                              layout (WxH times SCALE device pixels), side by side (Virtual-0,
#                              Virtual-1, ...), a desktop of $WL_DESKTOP under every window, and a
#                              pointer resting at the first output's centre; no global shortcuts,
#                              no lock screen but with -l (kw_lock), no XWayland but with -x (its
#                              display is then $DISPLAY)
#   kw_x CMD...                a command as the session's user on KWin's Xwayland (-x)
#   kw_lock                    locks the session through org.freedesktop.ScreenSaver and waits
#                              until KWin says it is locked
#   kw_input STEP...           the fake-input tool's steps (move:DX,DY at:X,Y button:CODE
#                              wheel:STEPS key:CODE touch:X,Y), in the layout's coordinates
#   kw_colours [-c] OUTPUT     the distinct colours (#RRGGBB) on an output at its own pixels;
#                              -c paints the cursor in as well
#   kw_only_streak_colours [-c] OUTPUT   nothing but black and the streak colours there; the
#                              colours it saw are in $WL_SEEN
#   kw_has_streaks OUTPUT      some colour there other than black
#   kw_script JS               runs a KWin script; what it print()s lands in $WORK/kwin.log
#   kw_window_mapped CLASS     KWin has a window of that resource class (a Wayland client's
#                              app id), not minimised
#   KWIN_PID                   the compositor's pid
#   KW_POINTER_PID             the fake pointer's: killed, KWin has no pointer device
#
# Exits 0 with "SKIP: ..." where the machine has no KWin, no fake-input tool, or KWin does not
# start on it.

source "$(dirname "${BASH_SOURCE[0]}")/wl_session.sh"
KWIN_INPUT=${4:-}
if ! command -v kwin_wayland >/dev/null 2>&1; then
  echo "SKIP: kwin_wayland is not installed (scripts/setup installs kwin-wayland)"
  exit 0
fi
if ! wl_run python3 -c 'import dbus' 2>/dev/null; then
  echo "SKIP: python3 has no D-Bus to take KWin's pictures (scripts/setup installs python3-dbus)"
  exit 0
fi
if [ -z "$KWIN_INPUT" ] || [ ! -x "$KWIN_INPUT" ]; then
  echo "SKIP: no fake-input tool was built (plasma-wayland-protocols is missing)"
  exit 0
fi
# The installed binary carries a file capability that a container's bounding set refuses; a
# plain copy has none. The session's home is its own too, as KWin writes its settings there.
cp "$(command -v kwin_wayland)" "$KWIN_INPUT" "$XTOOL" "$(dirname "${BASH_SOURCE[0]}")/kwin_shot.py" \
  "$WL_DIR/bin/"
WL_HOME=$WL_DIR/home
mkdir -p "$WL_HOME/.config"
# No animations: a window or a layer fading in would show colours of its own in a picture.
printf '[KDE]\nAnimationDurationFactor=0\n' >"$WL_HOME/.config/kdeglobals"
# A bus that starts no services: KWin asks for some that a test has no use for.
cat >"$WL_DIR/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$WL_DIR/run/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
chown -R "$WL_USER:" "$WL_DIR"
WL_DESKTOP='#336699'
KWIN_PID=
KW_XDISPLAY=
KW_XAUTHORITY=
KW_POINTER_PID=
KWIN_SOCKET=quorix-kwin-$$

kw_input() { wl_run "$WL_DIR/bin/kwin_input" "$@"; }

kw_colours() {
  local cursor=nocursor
  if [ "${1:-}" = -c ]; then
    cursor=cursor
    shift
  fi
  local shot=$WL_DIR/shots/shot-$RANDOM.ppm
  wl_run python3 "$WL_DIR/bin/kwin_shot.py" "$1" "$shot" "$cursor" || return 1
  picture_colours "$shot"
  rm -f "$shot"
}
kw_only_streak_colours() {
  WL_SEEN=$(kw_colours "$@") || return 1
  # shellcheck disable=SC2086
  all_streak_colours $WL_SEEN
}
kw_has_streaks() { kw_colours "$@" | grep -qv '^#000000$'; }

kw_dbus() { wl_run dbus-send --session --print-reply --dest=org.kde.KWin "$@"; }
kw_script() {
  local file=$WL_DIR/shots/script-$RANDOM.js name=quorix-$RANDOM id ran
  echo "$1" >"$file"
  chown "$WL_USER:" "$file"
  id=$(kw_dbus /Scripting org.kde.kwin.Scripting.loadScript "string:$file" "string:$name" |
    awk '/int32/ { print $2 }') || return 1
  [ -n "$id" ] && kw_dbus "/$id" org.kde.kwin.Script.run >/dev/null
  ran=$?
  kw_dbus /Scripting org.kde.kwin.Scripting.unloadScript "string:$name" >/dev/null
  return $ran
}
kw_window_mapped() {
  local mark=mapped-$RANDOM
  kw_script "print('$mark ' + workspace.clientList().filter(function (c) {
    return c.resourceClass == '$1' && !c.minimized; }).length);" || return 1
  wait_until 5 grep -q "$mark " "$WORK/kwin.log" && grep -q "$mark [1-9]" "$WORK/kwin.log"
}

kw_x() { wl_run env DISPLAY="$KW_XDISPLAY" XAUTHORITY="$KW_XAUTHORITY" "$@"; }
kw_x_start() { wl_start env DISPLAY="$KW_XDISPLAY" XAUTHORITY="$KW_XAUTHORITY" "$@"; }

# kw_find_xwayland: KW_XDISPLAY and KW_XAUTHORITY from the command line KWin gave its Xwayland.
kw_find_xwayland() {
  local pid args i
  pid=$(pgrep -P "$KWIN_PID" -x Xwayland | head -n 1)
  [ -n "$pid" ] || return 1
  mapfile -d '' args <"/proc/$pid/cmdline"
  for ((i = 1; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
      :*) KW_XDISPLAY=${args[i]} ;;
      -auth) KW_XAUTHORITY=${args[i + 1]} ;;
    esac
  done
  [ -n "${KW_XDISPLAY:-}" ] && kw_x "$WL_DIR/bin/xtool" cursor >/dev/null 2>&1
}

kw_lock() {
  wl_run dbus-send --session --type=method_call --dest=org.freedesktop.ScreenSaver /ScreenSaver \
    org.freedesktop.ScreenSaver.Lock || return 1
  wait_until 20 eval 'wl_run dbus-send --session --print-reply --dest=org.freedesktop.ScreenSaver \
    /ScreenSaver org.freedesktop.ScreenSaver.GetActive | grep -q "boolean true"'
}

kwin_outputs() { kw_dbus /KWin org.kde.KWin.supportInformation | grep -c '^Name: Virtual-'; }

# start_kwin_once ARGS: one try at start_kwin's session; false with the reason in $WL_WHY.
start_kwin_once() {
  local scale=1 lock=--no-lockscreen xwayland=()
  for ((;;)); do
    case "${1:-}" in
      -s) scale=$2 && shift 2 ;;
      -l) lock= && shift ;;
      -x) xwayland=(--xwayland) && shift ;;
      *) break ;;
    esac
  done
  local count=$1 size=$2
  rm -rf "${WL_DIR:?}/run/"*
  unset WAYLAND_DISPLAY SWAYSOCK
  # The bus is our own child, so that it is reaped when it goes.
  wl_start dbus-daemon --config-file="$WL_DIR/bus.conf" --nofork >"$WORK/bus.log" 2>&1
  unset 'PIDS[-1]'
  WL_SESSION_PIDS+=("$WL_PID")
  wait_until 20 test -S "$WL_DIR/run/bus" ||
    { WL_WHY="no session bus: $(cat "$WORK/bus.log")"; return 1; }
  WL_DBUS=unix:path=$WL_DIR/run/bus

  wl_start env KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "$WL_DIR/bin/kwin_wayland" --virtual --width "${size%x*}" --height "${size#*x}" \
    --output-count "$count" --scale "$scale" --socket "$KWIN_SOCKET" $lock "${xwayland[@]}" \
    --no-global-shortcuts --no-kactivities >"$WORK/kwin.log" 2>&1
  unset 'PIDS[-1]'
  KWIN_PID=$WL_PID
  # The compositor goes before its bus.
  WL_SESSION_PIDS=("$KWIN_PID" "${WL_SESSION_PIDS[@]}")
  wait_until 30 test -S "$WL_DIR/run/$KWIN_SOCKET" || { WL_WHY="no Wayland socket"; return 1; }
  export WAYLAND_DISPLAY=$KWIN_SOCKET
  wait_until 30 eval '[ "$(kwin_outputs)" = "$count" ]' ||
    { WL_WHY="KWin made no $count outputs: $(kwin_outputs)"; return 1; }

  if [ ${#xwayland[@]} -gt 0 ]; then
    wait_until 30 kw_find_xwayland || { WL_WHY="no Xwayland: $(tail -n 3 "$WORK/kwin.log")"; return 1; }
  fi

  wl_start swaybg -c "$WL_DESKTOP" >"$WORK/swaybg.log" 2>&1
  unset 'PIDS[-1]'
  WL_SESSION_PIDS=("$WL_PID" "${WL_SESSION_PIDS[@]}")
  local i
  for ((i = 0; i < count; i++)); do
    wait_until 20 eval 'kw_colours Virtual-$i | grep -qx "$WL_DESKTOP"' ||
      { WL_WHY="no desktop on Virtual-$i: $(kw_colours Virtual-$i | head -3)"; return 1; }
  done

  # KWin draws a cursor only while a pointer device is there: the tool's connection is one
  # for as long as it lasts.
  wl_start "$WL_DIR/bin/kwin_input" "at:$((${size%x*} / 2)),$((${size#*x} / 2))" hold \
    >"$WORK/pointer.out" 2>&1
  unset 'PIDS[-1]'
  KW_POINTER_PID=$WL_PID
  WL_SESSION_PIDS=("$WL_PID" "${WL_SESSION_PIDS[@]}")
  wait_until 20 grep -qx ready "$WORK/pointer.out" ||
    { WL_WHY="no pointer: $(cat "$WORK/pointer.out")"; return 1; }
}

# KWin is a real program and its start can go wrong on a loaded machine: a session that does not
# come up is taken down and made again once; one that fails twice is taken as one this machine
# cannot run.
start_kwin() {
  local try
  for try in 1 2; do
    start_kwin_once "$@" && return 0
    echo "session start $try: $WL_WHY" >&2
    stop_session
  done
  echo "SKIP: KWin does not start here: $WL_WHY: $(tail -n 5 "$WORK/kwin.log")"
  exit 0
}
