# A headless sway for the Wayland tests, sourced after lib.sh. sway refuses to run as root, so
# under root the session belongs to the private test user (test_user); otherwise to the caller.
#
#   start_sway [-x] [WxH...]   sway on one headless output per size (default 1920x1080), side by
#                              side from the left, no bar, no background; -x adds XWayland on a
#                              display of its own ($WL_X_DISPLAY), up when it returns; tries again
#                              where a start goes wrong. A virtual pointer (wayvnc's)
#                              gives the seat a mouse that the seat's cursor commands move.
#   everything in wl_session.sh: start_quorix, wl_run, wl_start, saver_pid, $WL_DIR, ...
#   wl_msg ARGS...             swaymsg
#   wl_tree_query JQ           jq over swaymsg -t get_tree
#   wl_colours [-c] [OUTPUT]   the distinct colours (#RRGGBB) on an output, or on all of them;
#                              -c paints the cursor into the picture as well
#   wl_only_streak_colours [-c] [OUTPUT]   nothing but black and the streak colours there
#   wl_key KEY                 a key press and release through a virtual keyboard (wtype)
#   wl_move DX DY, wl_pointer_at X Y, wl_click [BUTTON]   the seat's pointer: a relative motion,
#                              a jump to a point of the layout, a press and release (button1)
#   wl_saver_shown [OUTPUT]    the saver covers the output (HEADLESS-1 unless named): nothing
#                              there but black and the streak colours, the cursor included, over
#                              a desktop that is not black (the layer shell's surfaces are in no
#                              tree of sway's)
#
# Exits 0 with "SKIP: ..." where the machine has no sway at all.

if ! command -v sway >/dev/null 2>&1; then
  echo "SKIP: sway is not installed (scripts/setup installs it)"
  exit 0
fi
source "$(dirname "${BASH_SOURCE[0]}")/wl_session.sh"
WL_X_DISPLAY=
WL_DESKTOP='#336699'

wl_msg() { wl_run swaymsg "$@"; }
wl_tree_query() { wl_msg -r -t get_tree | jq -r "$1"; }

sway_answers() { wl_msg -t get_version; }
has_pointer() { wl_msg -r -t get_seats | jq -e '.[0].capabilities % 2 == 1'; }
x_ready() {
  [ -s "$WL_DIR/x-display" ] && wl_run env DISPLAY="$(cat "$WL_DIR/x-display")" timeout 5 xdpyinfo
}

# start_sway_once ARGS: one try at start_sway's session; false with the reason in $WL_WHY.
start_sway_once() {
  local xwayland=disable
  if [ "${1:-}" = -x ]; then
    # Started on the first X client's connection, once the outputs and the seat are settled: an
    # XWayland started together with the compositor now and then never came up.
    xwayland=enable
    shift
  fi
  local sizes=("$@") config=$WL_DIR/config i x=0
  [ "${#sizes[@]}" -eq 0 ] && sizes=(1920x1080)
  {
    for i in "${!sizes[@]}"; do
      echo "output HEADLESS-$((i + 1)) mode ${sizes[$i]} position $x 0"
      x=$((x + ${sizes[$i]%x*}))
    done
    echo "xwayland $xwayland"
    # A desktop that is not black, so that an output the saver leaves uncovered shows.
    echo "output * background $WL_DESKTOP solid_color"
    echo "default_border none"
    echo "focus_follows_mouse no"
  } >"$config"
  chown "$WL_USER:" "$config"
  rm -rf "${WL_DIR:?}/run/"* "$WL_DIR/x-display"

  # No Wayland or X display of an outer session leaks in: the compositor makes its own.
  unset WAYLAND_DISPLAY SWAYSOCK
  wl_start env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_HEADLESS_OUTPUTS=${#sizes[@]} sway -c "$config" >"$WORK/sway.log" 2>&1
  unset 'PIDS[-1]'
  WL_SESSION_PIDS+=("$WL_PID")
  wait_until 20 compgen -G "$WL_DIR/run/sway-ipc.*.sock" ||
    { WL_WHY="sway did not start"; return 1; }
  SWAYSOCK=$(compgen -G "$WL_DIR/run/sway-ipc.*.sock" | head -n 1)
  WAYLAND_DISPLAY=$(basename "$(compgen -G "$WL_DIR/run/wayland-*" | grep -v lock | head -n 1)")
  export SWAYSOCK WAYLAND_DISPLAY
  wait_until 20 sway_answers || { WL_WHY="sway does not answer"; return 1; }
  [ "$(wl_msg -r -t get_outputs | jq length)" = "${#sizes[@]}" ] ||
    { WL_WHY="sway made no ${#sizes[@]} outputs: $(wl_msg -t get_outputs)"; return 1; }
  wait_until 20 eval 'wl_colours HEADLESS-1 | grep -qx "$WL_DESKTOP"' ||
    { WL_WHY="no desktop background: $(wl_colours HEADLESS-1 | head -3)"; return 1; }

  wl_start wayvnc -u "$WL_DIR/run/vnc.sock" >"$WORK/wayvnc.log" 2>&1
  unset 'PIDS[-1]'
  WL_SESSION_PIDS+=("$WL_PID")
  wait_until 20 has_pointer ||
    { WL_WHY="no pointer on the seat: $(cat "$WORK/wayvnc.log")"; return 1; }

  if [ "$xwayland" = enable ]; then
    wl_msg exec "'echo \$DISPLAY >$WL_DIR/x-display'" >/dev/null &&
      wait_until 20 x_ready || { WL_WHY="XWayland did not start"; return 1; }
    WL_X_DISPLAY=$(cat "$WL_DIR/x-display")
  fi
}

# The session's programs are real ones, and a start of theirs can go wrong on a loaded machine:
# a session that does not come up is taken down and made again, up to three times.
start_sway() {
  local try
  for try in 1 2 3; do
    start_sway_once "$@" && return 0
    echo "session start $try: $WL_WHY: $(tail -n 5 "$WORK/sway.log")" >&2
    stop_session
  done
  fail "no session: $WL_WHY"
}

wl_colours() {
  local cursor=() output=()
  if [ "${1:-}" = -c ]; then
    cursor=(-c)
    shift
  fi
  [ -n "${1:-}" ] && output=(-o "$1")
  local shot=$WL_DIR/shots/shot-$RANDOM.png
  wl_run grim "${cursor[@]}" "${output[@]}" "$shot" || return 1
  picture_colours "$shot"
  rm -f "$shot"
}

# wl_only_streak_colours [-c] [OUTPUT]: black and the streak colours, nothing else; the colours
# it saw are in $WL_SEEN.
wl_only_streak_colours() {
  WL_SEEN=$(wl_colours "$@") || return 1
  # shellcheck disable=SC2086
  all_streak_colours $WL_SEEN
}
wl_has_streaks() { wl_colours "$@" | grep -qv '^#000000$'; }

wl_key() { wl_run wtype -k "$1"; }
# wl_key_ends KEY PID: sends KEY until PID ends, for up to 20 s. Each wtype is a new virtual
# keyboard, and a key can reach the client before its keymap and focus have, and be lost.
wl_key_ends() {
  local deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    wl_key "$1"
    wait_until 2 ended "$2" && return 0
  done
  return 1
}
wl_move() { wl_msg seat seat0 cursor move "$1" "$2" >/dev/null; }
wl_pointer_at() { wl_msg seat seat0 cursor set "$1" "$2" >/dev/null; }
wl_click() {
  wl_msg seat seat0 cursor press "${1:-button1}" >/dev/null &&
    wl_msg seat seat0 cursor release "${1:-button1}" >/dev/null
}

wl_saver_shown() {
  wl_only_streak_colours -c "${1:-HEADLESS-1}"
}
