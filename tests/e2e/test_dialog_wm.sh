#!/usr/bin/env bash
# The settings dialog under real window managers: its frame offers no resizing or maximising, it
# keeps its 331 x 214 client area whatever a tool or the user asks of the window manager, and
# Enter still saves.
source "$(dirname "$0")/lib.sh"
title="スクリーンセーバーの設定"

client_size() { xwininfo -id "$win" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
has_size() { [ "$(client_size)" = "$1" ]; }
viewable() { [ -n "$1" ] && xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# The window manager handles requests in the order they come: once it has mapped a window asked
# for after a request, it has dealt with that request too.
wm_caught_up() {
  local marker marker_pid
  rm -f "$WORK/marker" # so that the last marker's id cannot be read as this one's
  "$XTOOL" window 40 40 "marker" >"$WORK/marker" &
  marker_pid=$!
  PIDS+=("$marker_pid")
  wait_until 10 grep -q 0x "$WORK/marker" || fail "$wm: no marker window"
  marker=$(head -n 1 "$WORK/marker")
  wait_until 20 viewable "$marker" || fail "$wm: the marker window was never mapped"
  kill "$marker_pid"
  wait "$marker_pid" 2>/dev/null
}

# After ASK (a command line), the window manager has dealt with it and the client area is back
# at 331 x 214, or never left it.
keeps_size() {
  local what=$1
  shift
  "$@" || fail "$wm: $what: $* failed"
  wm_caught_up
  wait_until 10 has_size 331x214 || fail "$wm: $what gave a client area of $(client_size)"
  [ -z "$(xprop -id "$win" _NET_WM_STATE | grep -E 'MAXIMIZED|FULLSCREEN')" ] ||
    fail "$wm: $what left $(xprop -id "$win" _NET_WM_STATE)"
}

for wm in openbox xfwm4 fluxbox; do
  start_xvfb
  start_wm "$wm"
  rm -f "$WORK/bin/quorix.ini"
  start_quorix
  wait_until 20 has_window "$title" || fail "$wm: no dialog window"
  win=$(window_named "$title")
  # Managed: the window manager has framed it.
  wait_until 20 sh -c "xprop -id $win _NET_FRAME_EXTENTS | grep -q '='" ||
    fail "$wm: the dialog was never framed"
  has_size 331x214 || fail "$wm: client area $(client_size)"

  # Motif hints: flags, functions, decorations. No resize (2) or maximise (16) function, no
  # resize handles (4) or maximise button (64).
  read -r _ functions decorations _ < <(xprop -id "$win" _MOTIF_WM_HINTS |
    sed -E 's/^[^=]*= *//; s/,//g')
  [ -n "$functions" ] || fail "$wm: no Motif hints"
  ((functions & 2 || functions & 16)) && fail "$wm: the frame offers resizing: functions $functions"
  ((decorations & 4 || decorations & 64)) &&
    fail "$wm: the frame shows resize handles or a maximise button: decorations $decorations"
  actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS)
  grep -qE 'ACTION_RESIZE|ACTION_MAXIMIZE' <<<"$actions" && fail "$wm: the window manager allows $actions"

  keeps_size "xdotool windowsize" xdotool windowsize "$win" 600 500
  keeps_size "wmctrl -e" wmctrl -r "$title" -e 0,-1,-1,700,600
  keeps_size "maximising" wmctrl -r "$title" -b add,maximized_vert,maximized_horz
  pass "$wm: the client area stays 331 x 214"

  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" ||
    fail "$wm: cannot focus the dialog"
  xdotool key --clearmodifiers Return
  wait_exit "$QPID" 10
  [ "$CODE" = 0 ] || fail "$wm: dialog exited with $CODE after Enter"
  grep -qx 'Number=15' "$WORK/bin/quorix.ini" 2>/dev/null ||
    fail "$wm: Enter saved no settings: $(cat "$WORK/bin/quorix.ini" 2>&1)"
  pass "$wm: Enter saves"

  # The next window manager gets a display of its own; its clients end with this server.
  kill "${WM_PIDS[@]}" 2>/dev/null
  kill "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
done
