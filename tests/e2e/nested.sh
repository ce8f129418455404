# A Wayland compositor without a layer shell, nested through its X11 backend in a private Xvfb,
# for the saver's full-screen toplevels: xdotool's keys, clicks and relative motion on the Xvfb
# reach the compositor's windows, and the Xvfb's screen shows its outputs. Sourced after lib.sh.
#
#   start_nested weston|mutter   the compositor with two outputs of 1024x768, the first at the
#                                Xvfb's top left and the second beside it, the pointer resting in
#                                the middle of the first and the keyboard on it; exports
#                                WAYLAND_DISPLAY. Exits 0 with "SKIP: ..." where the compositor
#                                is not installed or cannot start on this machine.
#   output_colours 1|2           the distinct colours of an output, the compositor's own pointer
#                                sprite included
#   start_saver                  `quorix /s` in the compositor ($QPID), once it shows: nothing
#                                but black and the streak colours on the first output (streaks
#                                among them), black on the second
#   nested_checks                what both compositors are tested for
#
# The compositors run as root here, as they allow; everything of theirs lives in $WORK and is
# stopped at the end, the private session bus too.

OUT_W=1024
OUT_H=768
NESTED_PIDS=()
NESTED_NAME=

nested_cleanup() {
  local pid
  # Clients first, then the compositor (which takes its helpers with it when let go gently),
  # its bus after it, and the Xvfb last (lib.sh's cleanup).
  kill_ours "${PIDS[@]}"
  PIDS=()
  for pid in "${NESTED_PIDS[@]}"; do stop_gently "$pid"; done
  cleanup
}
trap nested_cleanup EXIT

skip() {
  echo "SKIP: $*"
  exit 0
}

output_geometry() { echo "${OUT_W}x$OUT_H+$((($1 - 1) * OUT_W))+0"; }
output_colours() { colours_of root "$(output_geometry "$1")"; }
# Something of the compositor's own (a desktop, a panel) shows on the output.
output_drawn() { output_colours "$1" | grep -qv '^#000000$'; }

sprite_geometry() { echo "24x24+$((OUT_W / 2))+$((OUT_H / 2))"; }
sprite_shown() { colours_of root "$(sprite_geometry)" | grep -qx '#FFFFFF'; }

socket_up() { [ -S "$XDG_RUNTIME_DIR/$1" ]; }
# x_window NAME: the id of the Xvfb's top-level window of that name (weston names its windows in
# _NET_WM_NAME alone, which xdotool's search does not read).
x_window() { xwininfo -root -children | awk -v name="\"$1\":" 'index($0, name) { print $1; exit }'; }
has_x_window() { [ -n "$(x_window "$1")" ]; }

# start_weston: its two X windows side by side; no window manager places them.
start_weston() {
  command -v weston >/dev/null 2>&1 || skip "weston is not installed"
  weston --backend=x11-backend.so --use-pixman --output-count=2 --width=$OUT_W \
    --height=$OUT_H --socket=wayland-weston --idle-time=0 >"$WORK/compositor.log" 2>&1 &
  NESTED_PIDS+=($!)
  wait_until 20 socket_up wayland-weston || return 1
  local i id
  for i in 1 2; do
    wait_until 20 has_x_window "Weston Compositor - screen$((i - 1))" || return 1
    id=$(x_window "Weston Compositor - screen$((i - 1))")
    xdotool windowmove "$id" $(((i - 1) * OUT_W)) 0 || return 1
    [ "$i" = 1 ] && NESTED_WINDOW=$id
  done
  export WAYLAND_DISPLAY=wayland-weston
}

# start_mutter: one X window for both outputs (mutter's dummy monitors), on a session bus of its
# own, with its settings in memory and its files in $WORK.
start_mutter() {
  command -v mutter >/dev/null 2>&1 || skip "mutter is not installed"
  local bus home=$WORK/home
  mkdir -p "$home"
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
    --address="unix:path=$WORK/session-bus") || skip "no session bus for mutter"
  NESTED_PIDS+=("$(sed -n 2p <<<"$bus")")
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 <<<"$bus") HOME=$home XDG_CONFIG_HOME=$home/.config \
    XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache GSETTINGS_BACKEND=memory \
    MUTTER_DEBUG_NUM_DUMMY_MONITORS=2 MUTTER_DEBUG_DUMMY_MODE_SPECS=${OUT_W}x$OUT_H \
    mutter --nested --wayland --no-x11 --wayland-display=wayland-mutter \
    >"$WORK/compositor.log" 2>&1 &
  # The first of NESTED_PIDS is the compositor's.
  NESTED_PIDS=($! "${NESTED_PIDS[@]}")
  wait_until 20 socket_up wayland-mutter || return 1
  wait_until 20 has_x_window mutter || return 1
  NESTED_WINDOW=$(x_window mutter)
  export WAYLAND_DISPLAY=wayland-mutter
}

start_nested() {
  NESTED_NAME=$1
  start_xvfb -screen 0 $((2 * OUT_W))x${OUT_H}x24
  # One that dies or makes no socket cannot run here (no GL for mutter, say); one that runs and
  # shows nothing is a fault of ours.
  local why=
  "start_$1" || why="no socket or no window"
  wait_until 20 output_drawn 1 && wait_until 20 output_drawn 2 || why=${why:-"nothing drawn"}
  ended "${NESTED_PIDS[0]}" && why="it ended"
  case $why in
    "") ;;
    "nothing drawn") fail "$1 draws no desktop: $(tail -n 3 "$WORK/compositor.log")" ;;
    *) skip "$1 did not start in the Xvfb ($why): $(tail -n 3 "$WORK/compositor.log" | tr '\n' ' ')" ;;
  esac
  xdotool mousemove $((OUT_W / 2)) $((OUT_H / 2)) windowfocus --sync "$NESTED_WINDOW" ||
    fail "cannot give $1's window the pointer and the keyboard"
  # The compositor draws its own pointer, edged in white, where it rests: the saver's pictures
  # would show it there.
  wait_until 10 sprite_shown || fail "$1 draws no pointer: $(colours_of root "$(sprite_geometry)")"
}

# The saver is a Wayland client only: the Xvfb is the compositor's display, not the saver's, and
# the platform that lib.sh names for the X tests is not named.
run_saver() {
  env -u DISPLAY -u QT_QPA_PLATFORM "$QUORIX" /s >"$WORK/quorix.out" 2>&1 &
  QPID=$!
  PIDS+=("$QPID")
}

# The first output with the pointer on it: nothing but black and the streak colours, so no
# sprite of the compositor's (it draws its own pointer inside its window) and no desktop.
first_shown() {
  SEEN=$(output_colours 1) || return 1
  # shellcheck disable=SC2086
  all_streak_colours $SEEN && grep -qv '^#000000$' <<<"$SEEN"
}
second_black() { [ "$(output_colours 2)" = "#000000" ]; }

start_saver() {
  run_saver
  wait_until 20 first_shown ||
    fail "the first output shows $(head -c 300 <<<"$SEEN"); $(cat "$WORK/quorix.out")"
  wait_until 10 second_black || fail "the second output shows $(output_colours 2 | head -n 5)"
}

# ends_quietly WHAT: ended with 0 and printed nothing.
ends_quietly() {
  ends_with_zero "$1"
  [ -s "$WORK/quorix.out" ] && fail "after $1 it printed: $(cat "$WORK/quorix.out")"
  return 0
}

nested_checks() {
  start_saver
  for shot in 1 2; do
    wait_until 10 first_shown || fail "picture $shot of the first output shows $SEEN"
    second_black || fail "picture $shot of the second output is not black"
  done
  pass "under $NESTED_NAME: streaks on the first output with no pointer on them, black on the second"
  # The pointer's entry into the saver's surface, where it rests, only marks its place.
  wait_until 1 ended "$QPID" && fail "the pointer's entry ended it"
  kill -TERM "$QPID"
  ends_quietly "SIGTERM"

  local input cases=("key a|a key" "click 1|a click" "click 4|a turn of the wheel"
    "mousemove_relative 3 0|a movement")
  for input in "${cases[@]}"; do
    start_saver
    # shellcheck disable=SC2086
    xdotool ${input%%|*}
    ends_quietly "${input#*|}"
  done

  # A window that opens while the saver runs takes the keyboard and is drawn above it: the saver
  # gives way as input would.
  start_saver
  env -u DISPLAY -u QT_QPA_PLATFORM weston-simple-shm >/dev/null 2>&1 &
  PIDS+=($!)
  wait_exit "$QPID" 10
  [ "$CODE" = 0 ] || fail "a window opened over it ended it with $CODE"
  [ -s "$WORK/quorix.out" ] && fail "a window opened over it made it print: $(cat "$WORK/quorix.out")"
  pass "a window opened over it ends it with 0"
}
