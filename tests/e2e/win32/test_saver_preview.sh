#!/usr/bin/env bash
# The preview under wine (/p HWND, as Screen Saver Settings starts it): a child of the host's
# window at its client size that follows its size and ends with it, with 0; a handle that names
# no window (0, a number of none, a window already closed, garbage) ends it at once with 0, with
# at most one line for a debugger and no window made.
source "$(dirname "$0")/saver_lib.sh"
start_xvfb -screen 0 1024x768x24
SCR=$(wine_path "$QUORIX")

out=$(host preview "$SCR") || fail "preview: $(tail -n 3 "$WORK/host.err")"
[ "$out" = "$(printf 'child 320x240\nchild 400x300\nexit 0')" ] || fail "preview: $out"
pass "the preview fills the host's window, follows its size and ends with it, with 0"

# handle after /p | what it is
while IFS='|' read -r handle what; do
  handle=${handle// /}
  out=$(WINEDEBUG=warn+seh "$WINE" "$HOST_EXE" bad-preview "$SCR" "$handle" 2>"$WORK/debug.out" |
    tr -d '\r')
  [ "$out" = "exit 0" ] || fail "$what: $out"
  lines=$(grep -ac 'OutputDebugString' "$WORK/debug.out")
  [ "$lines" -le 1 ] || fail "$what: $lines lines to the debugger"
  pass "$what ends it with 0, no window, $lines line to the debugger"
done <<'CASES'
0      |the handle 0
12345  |a number that is no window
closed |a window already closed
xyz    |garbage
CASES
