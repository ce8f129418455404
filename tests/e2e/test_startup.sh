#!/usr/bin/env bash
# Start-up: the right window for the first argument, one copy per user, exit code 0 on close,
# and no lock left behind by a killed copy.
source "$(dirname "$0")/lib.sh"
start_xvfb

# --help and --version: on stdout, exit 0, with no display and beside nothing else.
version=$(sed -nE 's/^project\(quorix VERSION ([0-9.]+) .*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
(unset DISPLAY && "$QUORIX" --version >"$WORK/out" 2>"$WORK/err")
code=$?
[ "$code" = 0 ] && [ "$(cat "$WORK/out")" = "quorix $version" ] && [ ! -s "$WORK/err" ] ||
  fail "--version: $code, '$(cat "$WORK/out")', '$(cat "$WORK/err")'"
(unset DISPLAY && "$QUORIX" --help >"$WORK/out" 2>"$WORK/err")
code=$?
[ "$code" = 0 ] && [ ! -s "$WORK/err" ] || fail "--help: $code, $(cat "$WORK/err")"
for text in "quorix /s" "-root" "-window-id ID" "--number N" "--all-draw" \
  "Settings: $WORK/bin/quorix.ini"; do
  grep -qF -- "$text" "$WORK/out" || fail "--help does not tell of '$text': $(cat "$WORK/out")"
done
[ -e "$WORK/bin/quorix.ini" ] && fail "--help touched the settings"
(unset DISPLAY && "$QUORIX" --help >/dev/full 2>"$WORK/err")
[ "$?" = 1 ] && [ "$(wc -l <"$WORK/err")" = 1 ] || fail "--help into a full device: $(cat "$WORK/err")"
pass "--help and --version print the usage and the version, exit 0, no display needed"

# Started with no locale at all, as a daemon may start it: the title is right in both of the
# window's names.
env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$QUORIX" >"$WORK/quorix.out" 2>&1 &
QPID=$!
PIDS+=("$QPID")
wait_until 20 has_window "スクリーンセーバーの設定" || fail "no dialog without a locale: $(cat "$WORK/quorix.out")"
for property in WM_NAME _NET_WM_NAME; do
  name=$(xprop -id "$(window_named "スクリーンセーバーの設定")" "$property")
  [[ $name == *'= "スクリーンセーバーの設定"' ]] || fail "without a locale, $property is $name"
done
close_window "$(window_named "スクリーンセーバーの設定")"
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "the dialog without a locale ended with $CODE"
pass "without a locale the title is UTF-8 in WM_NAME and _NET_WM_NAME"

# The dialog, then a second copy while it runs.
start_quorix
dialog=$QPID
wait_until 20 has_window "スクリーンセーバーの設定" || fail "no dialog window"
pass "no argument shows the dialog"
icon=$(xprop -id "$(window_named "スクリーンセーバーの設定")" _NET_WM_ICON | head -c 200)
grep -q 'Icon (32 x 32)' <<<"$icon" || fail "the dialog has no 32x32 icon: $icon"
pass "the dialog carries the program's icon"
"$QUORIX" /s &
second=$!
PIDS+=("$second")
wait_exit "$second" 20
[ "$CODE" = 0 ] || fail "second copy ended with $CODE"
has_window frmMain && fail "second copy mapped a window"
[ -e "$WORK/bin/quorix.ini" ] && fail "second copy touched the settings"
pass "second copy beside the dialog exits 0, no window"
close_window "$(window_named "スクリーンセーバーの設定")"
wait_exit "$dialog" 10
[ "$CODE" = 0 ] || fail "dialog closed with exit code $CODE"
pass "closing the dialog ends with 0"

# The saver, a second copy beside it, and a close by key.
start_quorix /s
saver=$QPID
wait_until 20 has_window frmMain || fail "no saver window"
pass "/s shows the saver"
xprop -id "$(window_named frmMain)" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the saver has no icon"
"$QUORIX" &
second=$!
PIDS+=("$second")
wait_exit "$second" 20
[ "$CODE" = 0 ] || fail "second copy ended with $CODE"
has_window "スクリーンセーバーの設定" && fail "second copy mapped a window"
pass "second copy beside the saver exits 0, no window"

# A killed copy leaves no lock: the next start works.
kill -9 "$saver"
wait "$saver" 2>/dev/null
wait_until 10 bash -c "! xdotool search --onlyvisible --name '^frmMain$'" || fail "killed saver still shown"
start_quorix /s
wait_until 20 has_window frmMain || fail "no saver after a SIGKILLed copy"
pass "a SIGKILLed copy leaves no lock"
close_window "$(window_named frmMain)"
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "saver closed with exit code $CODE"
pass "closing the saver ends with 0"

# one_line_exit_1 TEXT ARGS...: the start prints one line containing TEXT and exits with 1.
one_line_exit_1() {
  local text=$1
  shift
  "$QUORIX" "$@" >"$WORK/out" 2>"$WORK/err"
  local code=$?
  [ "$code" = 1 ] || fail "'$*' ended with $code: $(cat "$WORK/err")"
  [ "$(wc -l <"$WORK/err")" = 1 ] && grep -q "$text" "$WORK/err" ||
    fail "'$*' did not say '$text' in one line: $(cat "$WORK/err")"
}

# No display at all: one line and exit 1 in every mode. Beside a running copy (which holds the
# lock) a second saver or dialog ends at once with 0, whatever the display's state, as the lock
# comes first; xscreensaver's ways take no lock and still say that there is no display.
no_display_everywhere() {
  local platform args
  for platform in "" xcb; do
    for args in "$@"; do
      # shellcheck disable=SC2086
      (unset DISPLAY && QT_QPA_PLATFORM=$platform one_line_exit_1 "no display" $args) || exit 1
      # shellcheck disable=SC2086
      DISPLAY= QT_QPA_PLATFORM=$platform one_line_exit_1 "no display" $args
      # shellcheck disable=SC2086
      DISPLAY=:65000 QT_QPA_PLATFORM=$platform one_line_exit_1 "no display" $args
    done
  done
}
no_display_everywhere /s "" /c -root "-window-id 0x400001"
pass "no display: one line and exit code 1 in every mode"
start_quorix /s
wait_until 20 has_window frmMain || fail "no saver window"
no_display_everywhere -root "-window-id 0x400001"
for args in /s "" /c; do
  # shellcheck disable=SC2086
  (unset DISPLAY && "$QUORIX" $args) >"$WORK/out" 2>&1
  code=$?
  [ "$code" = 0 ] && [ ! -s "$WORK/out" ] || fail "'$args' beside a running copy, no display: $code, $(cat "$WORK/out")"
done
close_window "$(window_named frmMain)"
wait_exit "$QPID" 10
pass "beside a running copy, without a display: a second saver or dialog ends at once with 0"

# A Wayland-only session (a compositor's socket, no X display): xscreensaver's switches say that
# they need X.
python3 "$(dirname "$0")/wayland_standin.py" "$XDG_RUNTIME_DIR/wayland-q" answer &
PIDS+=($!)
wait_until 10 test -S "$XDG_RUNTIME_DIR/wayland-q" || fail "no stand-in compositor socket"
for args in -root --root "-window-id 0x400001" "--window-id 12"; do
  # shellcheck disable=SC2086
  (unset DISPLAY QT_QPA_PLATFORM && WAYLAND_DISPLAY=wayland-q one_line_exit_1 "need an X display" $args) ||
    exit 1
done
pass "Wayland only: -root and -window-id say they need an X display, exit code 1"

# An 8-bit display: the saver and the dialog refuse it in one line, -root as before.
main_display=$DISPLAY
start_xvfb -screen 0 1024x768x8
for args in /s ""; do
  # shellcheck disable=SC2086
  one_line_exit_1 "depth is not supported" $args
done
one_line_exit_1 "24-bit" -root
[ -e "$WORK/bin/quorix.ini" ] && fail "a refused start touched the settings"
export DISPLAY=$main_display
pass "8-bit display: one line and exit code 1"

# Without a runtime directory, another user's folder where the shared fallback would be (open to
# all, or a link to a folder of theirs) must neither switch the rule off nor stop the saver.
two_savers_refused() {
  start_quorix /s
  local first=$QPID
  wait_until 20 has_window frmMain || fail "$1: no saver window"
  "$QUORIX" /s >"$WORK/second.out" 2>&1 &
  local second=$!
  PIDS+=("$second")
  wait_exit "$second" 10
  [ "$CODE" = 0 ] || fail "$1: second copy ended with $CODE"
  [ "$(xdotool search --onlyvisible --name '^frmMain$' | wc -l)" = 1 ] || fail "$1: two savers shown"
  close_window "$(window_named frmMain)"
  wait_exit "$first" 10
}
(
  unset XDG_RUNTIME_DIR
  export HOME=$WORK/home TMPDIR=$WORK/shared
  mkdir -m 755 "$HOME"
  mkdir -m 1777 "$TMPDIR"
  hostile=$TMPDIR/quorix-$(id -u)
  mkdir -m 777 "$hostile" && chown nobody "$hostile"
  two_savers_refused "an open folder of another user's"
  rmdir "$hostile"
  mkdir -m 700 "$TMPDIR/theirs" && chown nobody "$TMPDIR/theirs"
  ln -s "$TMPDIR/theirs" "$hostile" && chown -h nobody "$hostile"
  two_savers_refused "a link to another user's folder"
) || exit 1
pass "another user's folder in the shared fallback's place leaves the rule in force"
