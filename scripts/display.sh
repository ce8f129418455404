# Shell helpers shared by the end-to-end tests, scripts/screenshots and the benchmarks: a private
# Xvfb, bounded waits, screen colours, window managers and an unprivileged user for the hosts that
# refuse to run as root. Source it; it sets no shell options of its own.
#
#   wait_until SECONDS COMMAND...   polls COMMAND until it succeeds; false after SECONDS
#   start_xvfb_in DIR [OPTIONS...]  a private Xvfb (default one 1920x1080x24 screen) on a free
#                                   display: exports DISPLAY, sets XVFB_PID; logs in DIR
#   colours_of WINDOW [GEOMETRY]    the distinct colours (#RRGGBB, one a line) of a window ("root"
#                                   for the whole screen), or of the part GEOMETRY (WxH+X+Y)
#   STREAK_COLOURS                  black and the eight colours the streaks are drawn in
#   only_streak_colours WINDOW [GEOMETRY]   nothing but those colours there
#   has_streaks WINDOW [GEOMETRY]   some colour other than black (and white) there
#   start_wm_in DIR NAME            openbox, xfwm4 (with xfce4-panel) or fluxbox on $DISPLAY,
#                                   with its files in DIR; sets WM_PIDS; true once it manages
#   copy_program FILE DIR           copies the program FILE into DIR as DIR/quorix, with the
#                                   modules it loads from beside itself (the toolkit's, Wayland's)
#   test_user                       prints the name of the private unprivileged test user,
#                                   creating it first if needed (root only)

STREAK_COLOURS="#000000 #00FFFF #0000FF #FF00FF #808080 #008000 #00FF00 #FF0000 #FFFF00"

copy_program() {
  cp "$1" "$2/quorix" || return 1
  local module
  for module in quorix-dialog.so quorix-wayland.so; do
    [ ! -e "$(dirname "$1")/$module" ] || cp "$(dirname "$1")/$module" "$2/$module" || return 1
  done
}

wait_until() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  while ! "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
  return 0
}

start_xvfb_in() {
  local dir=$1
  shift
  local opts=("$@")
  [ "${#opts[@]}" -eq 0 ] && opts=(-screen 0 1920x1080x24)
  : >"$dir/display"
  Xvfb -displayfd 3 -nolisten tcp -noreset "${opts[@]}" 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_until 20 grep -q '[0-9]' "$dir/display" || return 1
  export DISPLAY=:$(head -n 1 "$dir/display")
  wait_until 10 xdpyinfo
}

# picture_colours FILE: the distinct colours (#RRGGBB) of a picture file; one of 16 bits a channel
# (a screenshot of a depth-30 display) is read at 8.
picture_colours() {
  convert "$1" -depth 8 -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}' | sort -u
}

colours_of() {
  local shot
  shot=$(mktemp --suffix=.png "${TMPDIR:-/tmp}/quorix-colours.XXXXXX") || return 1
  if import -window "$1" ${2:+-crop "$2"} "$shot" 2>/dev/null; then
    picture_colours "$shot"
  fi
  rm -f "$shot"
}

# all_streak_colours COLOUR...: at least one colour, and each of them one of STREAK_COLOURS.
all_streak_colours() {
  [ "$#" -gt 0 ] || return 1
  local c
  for c in "$@"; do
    grep -qw -- "$c" <<<"$STREAK_COLOURS" || return 1
  done
}

only_streak_colours() {
  local colours
  colours=$(colours_of "$@") || return 1
  # shellcheck disable=SC2086
  all_streak_colours $colours
}

has_streaks() { colours_of "$@" | grep -qvE '^#(000000|FFFFFF)$'; }

# The check window comes early in a manager's start-up: under load, openbox left unmapped a window
# mapped soon after it. The client list comes once the manager has taken the screen's windows.
wm_manages() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" &&
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "window id"
}

start_wm_in() {
  local dir=$1 name=$2
  mkdir -p "$dir/wm-home"
  WM_PIDS=()
  case $name in
    openbox)
      HOME=$dir/wm-home openbox --sm-disable >"$dir/wm.log" 2>&1 &
      WM_PIDS+=($!)
      ;;
    xfwm4)
      # The panel and xfwm4 read their settings through xfconfd, on a session bus of their own.
      # The bus's pid is kept with the manager's: when it goes, the services it started (xfconfd,
      # the accessibility bus) lose it and leave too, where a bus left behind would keep them.
      local bus
      bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
        --address="unix:path=$dir/session-bus") || return 1
      WM_PIDS+=("$(sed -n 2p <<<"$bus")")
      DBUS_SESSION_BUS_ADDRESS=$(head -n 1 <<<"$bus") HOME=$dir/wm-home sh -c \
        'xfwm4 --compositor=off --sm-client-disable & xfce4-panel --disable-wm-check & wait' \
        >"$dir/wm.log" 2>&1 &
      WM_PIDS+=($!)
      ;;
    fluxbox)
      HOME=$dir/wm-home fluxbox >"$dir/wm.log" 2>&1 &
      WM_PIDS+=($!)
      ;;
    *) return 1 ;;
  esac
  wait_until 30 wm_manages
}

# The user is made once per machine and kept: a system account with no login shell of use and
# no password, whose home is a private folder of its own. Tests running side by side may all ask
# for it at once, so it is made under a lock and only counts once its home is ready.
test_user() {
  local name=quorix-test home=/var/lib/quorix-test
  (
    flock -w 60 9 || exit 1
    if ! id "$name" >/dev/null 2>&1; then
      useradd --system --create-home --home-dir "$home" --shell /bin/sh "$name" >/dev/null 2>&1 ||
        exit 1
    fi
    chmod 700 "$home"
  ) 9>/run/quorix-test-user.lock || return 1
  echo "$name"
}
