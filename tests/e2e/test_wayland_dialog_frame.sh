#!/usr/bin/env bash
# The settings dialog under weston, which leaves the window's frame to the client: its title bar
# offers closing only. Clicks all along the bar neither maximise nor minimise it, the one on the
# right end closes it with 0 and nothing saved, and a drag on the bar moves it. weston runs on
# its X11 backend in an Xvfb, where xdotool's pointer reaches it; the client's protocol log
# (WAYLAND_DEBUG) shows what it asked of the compositor.
source "$(dirname "$0")/lib.sh"
command -v weston >/dev/null 2>&1 || { echo "SKIP: weston is not installed"; exit 0; }

start_xvfb
desktop='#336699'
cat >"$WORK/weston.ini" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff${desktop#\#}
panel-position=none
locking=false
EOF
weston --config="$WORK/weston.ini" --backend=x11-backend.so --use-pixman --width=1024 \
  --height=768 --socket=wayland-dialog >"$WORK/weston.log" 2>&1 &
PIDS+=($!)
output_window() { xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1; }
if ! wait_until 20 test -S "$XDG_RUNTIME_DIR/wayland-dialog" || ! wait_until 10 output_window; then
  echo "SKIP: weston did not start: $(tail -n 3 "$WORK/weston.log")"
  exit 0
fi
export WAYLAND_DISPLAY=wayland-dialog
output=$(output_window)
read -r origin_x origin_y < <(xwininfo -id "$output" |
  awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')

# pointer_at X Y: the pointer at a point of weston's output.
pointer_at() { xdotool mousemove $((origin_x + $1)) $((origin_y + $2)); }

# box_with_pointer_at X Y: "LEFT TOP RIGHT BOTTOM" of all that is not desktop on weston's
# output, once that holds the pointer at X,Y (weston may not have drawn its move yet).
box_with_pointer_at() {
  pointer_at "$1" "$2"
  local shot=$WORK/shot-$RANDOM.png box
  import -window "$output" "$shot" || return 1
  box=$(convert "$shot" -bordercolor "$desktop" -border 1 -trim -format '%X %Y %w %h' info: |
    awk '{ x = $1 - 1; y = $2 - 1; print x, y, x + $3 - 1, y + $4 - 1 }')
  rm -f "$shot"
  # shellcheck disable=SC2086
  set -- "$1" "$2" $box
  [ "$#" = 6 ] && [ "$3" -le "$1" ] && [ "$4" -le "$2" ] && [ "$5" -ge "$1" ] && [ "$6" -ge "$2" ] &&
    echo "$box"
}
# dialog_box: the same box for the dialog alone, its frame included. weston draws its pointer
# into the picture: with the pointer in one corner and then in the other, what both boxes share
# is the dialog.
dialog_box() {
  local one two
  one=$(box_with_pointer_at 2 2) && two=$(box_with_pointer_at 1020 765) || return 1
  # shellcheck disable=SC2086
  set -- $one $two
  [ "$#" = 8 ] || return 1
  echo "$(($1 > $5 ? $1 : $5)) $(($2 > $6 ? $2 : $6)) $(($3 < $7 ? $3 : $7)) $(($4 < $8 ? $4 : $8))"
}
# The dialog is drawn, its controls included: far more than a pointer's size, less than the
# output.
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

wait_until 20 desktop_shown || fail "weston shows no desktop of $desktop: $(tail -n 5 "$WORK/weston.log")"

log=$WORK/protocol.log
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$QUORIX" >"$log" 2>&1 &
QPID=$!
PIDS+=("$QPID")
wait_until 20 dialog_shown || fail "no dialog on weston's output: $(tail -n 5 "$log")"
pass "the dialog is shown at $left,$top-$right,$bottom"

# What the client has had and asked for so far: pointer button events, moves of its window.
buttons_seen() { grep -c 'wl_pointer@[0-9]*\.button(' "$log"; }
moves_asked() { grep -c 'xdg_toplevel@[0-9]*\.move(' "$log"; }
# click_at X Y: a click, waited for until the client has dealt with it: it asked weston to move
# the window (weston then keeps the release to itself), or it had the release.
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

# A drag on the bar, halfway between the title's centre and its left end, toward the middle of
# the output, so that the dialog stays whole on it.
bar_y=$((top + 12))
was_left=$left
was_top=$top
dx=10 dy=8
[ "$left" -gt 350 ] && dx=-10
[ "$top" -gt 250 ] && dy=-8
pointer_at $(((3 * left + right) / 4)) "$bar_y"
xdotool mousedown 1
wait_until 5 grep -q 'xdg_toplevel@[0-9]*\.move(' "$log" ||
  fail "a press on the title bar did not ask to move the window"
for _ in 1 2 3 4 5; do xdotool mousemove_relative -- "$dx" "$dy"; done
xdotool mouseup 1
moved() { dialog_shown && [ "$left" = $((was_left + 5 * dx)) ] && [ "$top" = $((was_top + 5 * dy)) ]; }
wait_until 10 moved ||
  fail "a drag by $((5 * dx)),$((5 * dy)) on the title bar left it at $left,$top (from $was_left,$was_top)"
pass "a drag on the title bar moves the dialog"

# Clicks from the left end of the bar to the right, until one ends the dialog; the bar is where
# the drag left it.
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
asked=$(grep -oE 'xdg_toplevel@[0-9]+\.(set_maximized|set_minimized|set_fullscreen)\(' "$log" | sort -u)
[ -z "$asked" ] || fail "clicks along the title bar asked for $asked"
[ -z "$lost_at" ] || fail "the client never dealt with the click at $lost_at,$bar_y"
[ -n "$closed_at" ] || fail "no click along the title bar closed the dialog"
[ "$closed_at" -ge $((right - 40)) ] ||
  fail "a click at $closed_at on the bar $left-$right closed the dialog: the close button is not on the right"
pass "clicks along the title bar neither maximise nor minimise; the right end closes it"
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "the close button ended it with $CODE"
[ -e "$WORK/bin/quorix.ini" ] && fail "closing the dialog wrote $(cat "$WORK/bin/quorix.ini")"
pass "the close button ends it with 0 and saves nothing"
