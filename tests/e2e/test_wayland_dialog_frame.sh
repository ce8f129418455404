#!/usr/bin/env bash
# The settings dialog where the compositor leaves the window's frame to the client: its title bar
# offers closing only. weston has no say in frames; cage answers Qt's question about the frame
# (the client's) only after the window is shown. Under both, clicks all along the bar neither
# maximise nor minimise the dialog, and the one at the bar's right end closes it with 0 and
# nothing saved; under weston a drag on the bar moves it (cage moves no windows), and cage's
# maximising gets a few answers, not endless ones. Each compositor runs on its X11 backend in an
# Xvfb of its own, where xdotool's pointer reaches it; the client's protocol log (WAYLAND_DEBUG)
# shows what it asked of the compositor.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"

log=$WORK/protocol.log
exit_file=$WL_DIR/run/dialog-exit
QPID=''

# The compositor's output: the one window on the Xvfb.
output_window() {
  local window
  window=$(xwininfo -root -children | awk '/^ +0x/ { print $1; exit }')
  [ -n "$window" ] && echo "$window"
}

# pointer_at X Y: the pointer at a point of the compositor's output.
pointer_at() { xdotool mousemove $((origin_x + $1)) $((origin_y + $2)); }

# box_with_pointer_at X Y: "LEFT TOP RIGHT BOTTOM" of all that is not desktop on the output.
# Where the compositor draws its pointer into the picture ($pointer_drawn), only once that
# holds the pointer at X,Y: a busy compositor draws the pointer's move a while after it.
box_with_pointer_at() {
  pointer_at "$1" "$2"
  box=''
  if [ "$pointer_drawn" = 0 ]; then
    shown_box || return 1
  else
    wait_until 5 shown_box_holds "$1" "$2" || return 1
  fi
  echo "$box"
}
# shown_box: sets $box from a picture of the output.
shown_box() {
  local shot=$WORK/shot-$RANDOM.png
  import -window "$output" "$shot" || return 1
  box=$(convert "$shot" -bordercolor "$desktop" -border 1 -trim -format '%X %Y %w %h' info: |
    awk '{ x = $1 - 1; y = $2 - 1; print x, y, x + $3 - 1, y + $4 - 1 }')
  rm -f "$shot"
  # shellcheck disable=SC2086
  set -- $box
  [ "$#" = 4 ]
}
# shown_box_holds X Y: the same, where the box holds the point X,Y.
shown_box_holds() {
  shown_box || return 1
  # shellcheck disable=SC2086
  set -- "$1" "$2" $box
  [ "$3" -le "$1" ] && [ "$4" -le "$2" ] && [ "$5" -ge "$1" ] && [ "$6" -ge "$2" ]
}
# dialog_box: the same box for the dialog alone, its frame included. With the pointer in the
# picture, first in one corner and then in the other, what both boxes share is the dialog.
dialog_box() {
  local one two
  one=$(box_with_pointer_at 2 2) && two=$(box_with_pointer_at 1020 765) || return 1
  # shellcheck disable=SC2086
  set -- $one $two
  [ "$#" = 8 ] || return 1
  echo "$(($1 > $5 ? $1 : $5)) $(($2 > $6 ? $2 : $6)) $(($3 < $7 ? $3 : $7)) $(($4 < $8 ? $4 : $8))"
}
# The dialog is drawn, its controls included: far more than a pointer's size, less than the
# output. Sets left, top, right and bottom.
dialog_shown() {
  local box
  box=$(dialog_box) || return 1
  read -r left top right bottom <<<"$box"
  [ $((right - left)) -gt 300 ] && [ $((bottom - top)) -gt 200 ] &&
    [ $((right - left)) -lt 600 ] && [ $((bottom - top)) -lt 400 ]
}
# weston's desktop is up: its corners show the desktop's colour.
desktop_shown() {
  local shot=$WORK/desktop.png corners
  import -window "$output" "$shot" || return 1
  corners=$(convert "$shot" -format '#%[hex:p{1023,0}] #%[hex:p{0,767}]' info:)
  [ "$corners" = "$desktop $desktop" ]
}

# What the client has had and asked for so far: pointer button events, moves of its window.
buttons_seen() { grep -c 'wl_pointer@[0-9]*\.button(' "$log"; }
moves_asked() { grep -c 'xdg_toplevel@[0-9]*\.move(' "$log"; }
leaves_seen() { grep -c 'wl_pointer@[0-9]*\.leave(' "$log"; }
leaves_after() { [ "$(leaves_seen)" -gt "$1" ]; }
# click_at X Y: a click, waited for until the client has dealt with it: it asked the compositor
# to move the window (which then keeps the release to itself), or it had the release.
click_at() {
  local buttons moves
  buttons=$(buttons_seen)
  moves=$(moves_asked)
  pointer_at "$1" "$2"
  xdotool click 1
  wait_until 5 dealt_with "$buttons" "$moves"
}
dealt_with() { [ "$(moves_asked)" -gt "$2" ] || [ "$(buttons_seen)" -ge $(($1 + 2)) ] || ended "$QPID"; }
closing() { ended "$QPID" || grep -q 'xdg_toplevel@[0-9]*\.destroy(' "$log"; }

# start_host weston|cage: the compositor on a new Xvfb, the dialog in it, its protocol in $log
# and its exit code in $exit_file; $QPID ends with the dialog. False, with the reason in
# $WL_WHY, where the compositor does not start.
start_host() {
  start_xvfb
  rm -f "$log" "$exit_file" "$WL_SETTINGS"
  unset WAYLAND_DISPLAY
  # The dialog's exit code, kept where cage (which ends with 0 whatever its client did) loses it.
  local dialog=(sh -c '"$0"; echo $? >"$1"' "$QUORIX" "$exit_file")
  local env=(env DISPLAY="$DISPLAY" QT_QPA_PLATFORM=wayland)
  case $1 in
    weston)
      desktop='#336699' pointer_drawn=1
      printf '%s\n' '[core]' 'idle-time=0' '[shell]' "background-color=0xff${desktop#\#}" \
        'panel-position=none' 'locking=false' >"$WL_DIR/weston.ini"
      chown "$WL_USER:" "$WL_DIR/weston.ini"
      wl_start "${env[@]}" weston --config="$WL_DIR/weston.ini" --backend=x11-backend.so \
        --use-pixman --width=1024 --height=768 --socket=wayland-dialog >"$WORK/host.log" 2>&1
      unset 'PIDS[-1]'
      WL_SESSION_PIDS+=("$WL_PID")
      wait_until 20 test -S "$WL_DIR/run/wayland-dialog" && wait_until 10 output_window ||
        { WL_WHY="weston did not start: $(tail -n 3 "$WORK/host.log")"; return 1; }
      output=$(output_window)
      wait_until 20 desktop_shown || { WL_WHY="weston shows no desktop of $desktop"; return 1; }
      export WAYLAND_DISPLAY=wayland-dialog
      wl_start "${env[@]}" WAYLAND_DEBUG=client "${dialog[@]}" >"$log" 2>&1
      ;;
    cage)
      # wlroots' X11 backend shows the pointer as the X server's own, outside the picture.
      desktop='#000000' pointer_drawn=0
      wl_start "${env[@]}" WLR_BACKENDS=x11 WLR_RENDERER=pixman WAYLAND_DEBUG=client \
        cage -- "${dialog[@]}" >"$log" 2>&1
      wait_until 20 output_window || { WL_WHY="cage did not start: $(tail -n 3 "$log")"; return 1; }
      output=$(output_window)
      ;;
  esac
  QPID=$WL_PID
  read -r origin_x origin_y < <(xwininfo -id "$output" |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
}

# stop_host: the compositor and its Xvfb gone, for the next one.
stop_host() {
  [ -n "$QPID" ] && kill -9 "$QPID" 2>/dev/null
  QPID=''
  stop_session
  stop_gently "$XVFB_PID"
}

for host in weston cage; do
  if ! command -v "$host" >/dev/null 2>&1; then
    echo "SKIP: $host is not installed (scripts/setup installs it)"
    continue
  fi
  if ! start_host "$host"; then
    echo "SKIP: $WL_WHY"
    stop_host
    continue
  fi
  wait_until 20 dialog_shown || fail "$host: no dialog on the output: $(tail -n 5 "$log")"
  pass "$host: the dialog is shown at $left,$top-$right,$bottom"

  if [ "$host" = weston ]; then
    # A drag on the bar, halfway between the title's centre and its left end, toward the middle
    # of the output, so that the dialog stays whole on it.
    bar_y=$((top + 12))
    was_left=$left
    was_top=$top
    dx=10 dy=8
    [ "$left" -gt 350 ] && dx=-10
    [ "$top" -gt 250 ] && dy=-8
    pointer_at $(((3 * left + right) / 4)) "$bar_y"
    leaves=$(leaves_seen)
    xdotool mousedown 1
    wait_until 5 grep -q 'xdg_toplevel@[0-9]*\.move(' "$log" ||
      fail "$host: a press on the title bar did not ask to move the window"
    # weston takes the pointer from the dialog once it has begun the move: moves before that
    # would be the pointer's own, not the window's.
    wait_until 5 leaves_after "$leaves" ||
      fail "$host: weston did not take the pointer for the move it was asked for"
    for _ in 1 2 3 4 5; do xdotool mousemove_relative -- "$dx" "$dy"; done
    xdotool mouseup 1
    moved() { dialog_shown && [ "$left" = $((was_left + 5 * dx)) ] && [ "$top" = $((was_top + 5 * dy)) ]; }
    wait_until 10 moved || fail "$host: a drag by $((5 * dx)),$((5 * dy)) on the title bar left it" \
      "at $left,$top (from $was_left,$was_top)"
    pass "$host: a drag on the title bar moves the dialog"
  fi

  # Clicks from the left end of the bar to the right, until one ends the dialog.
  bar_y=$((top + 12))
  closed_at='' lost_at=''
  for ((x = left + 4; x <= right - 2; x += 6)); do
    moves=$(moves_asked)
    # A window that has gone (minimised) has no more clicks.
    click_at "$x" "$bar_y" || { lost_at=$x; break; }
    # A click that moved nothing may be closing the window.
    if [ "$(moves_asked)" = "$moves" ] && wait_until 2 closing; then
      closed_at=$x
      break
    fi
  done
  asked=$(grep -oE 'xdg_toplevel@[0-9]+\.(set_maximized|set_minimized|set_fullscreen)\(' "$log" |
    sort -u)
  [ -z "$asked" ] || fail "$host: clicks along the title bar asked for $asked"
  [ -z "$lost_at" ] || fail "$host: the client never dealt with the click at $lost_at,$bar_y"
  [ -n "$closed_at" ] || fail "$host: no click along the title bar closed the dialog"
  [ "$closed_at" -ge $((right - 40)) ] || fail "$host: a click at $closed_at on the bar" \
    "$left-$right closed the dialog: the close button is not at its right end"
  pass "$host: clicks along the title bar neither maximise nor minimise; its right end closes it"
  # cage maximises every window, and says so again each time the dialog takes its own state
  # back: past a few tries the dialog lets it be, at its fixed size, rather than answer forever.
  answers=$(grep -c 'xdg_toplevel@[0-9]*\.unset_maximized(' "$log")
  [ "$answers" -le 10 ] || fail "$host: the dialog asked $answers times not to be maximised"
  wait_until 10 test -s "$exit_file" || fail "$host: the dialog did not end after its close button"
  [ "$(cat "$exit_file")" = 0 ] || fail "$host: the close button ended it with $(cat "$exit_file")"
  [ -e "$WL_SETTINGS" ] && fail "$host: closing the dialog wrote $(cat "$WL_SETTINGS")"
  pass "$host: the close button ends it with 0 and saves nothing"
  stop_host
done
