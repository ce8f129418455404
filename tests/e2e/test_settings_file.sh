#!/usr/bin/env bash
# Settings files that the program cannot use: a save under a file-size limit, one that the limit
# stops part-way, a program whose own path is too long to be had, and a huge sparse settings file. Each time the saver runs on the
# defaults, a save shows the error box and leaves the dialog open, and nothing is left behind.
source "$(dirname "$0")/lib.sh"
start_xvfb
title="スクリーンセーバーの設定"

# ok_on_error_box: the error box is up over the running dialog; OK closes it, the dialog stays.
ok_on_error_box() {
  wait_until 20 has_window Quorix || fail "no error box after Enter (${1})"
  running "$QPID" || fail "the dialog ended instead of showing the error (${1})"
  local box
  box=$(window_named Quorix)
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key --clearmodifiers Return
  wait_until 10 bash -c "! xdotool search --onlyvisible --name '^Quorix\$'" ||
    fail "the error box stays after OK (${1})"
  has_window "$title" || fail "the dialog did not stay open after the error (${1})"
}

# press_enter_in_dialog: the dialog is up; Enter presses OK, which saves.
press_enter_in_dialog() {
  wait_until 20 has_window "$title" || fail "no dialog window (${1})"
  local win
  win=$(window_named "$title")
  xdotool windowfocus --sync "$win" || fail "cannot focus the dialog (${1})"
  xdotool key --clearmodifiers Return
}

close_dialog() {
  close_window "$(window_named "$title")"
  wait_exit "$QPID" 10
  [ "$CODE" = 0 ] || fail "the dialog ended with $CODE (${1})"
}

# run_saver_briefly WHAT: the saver is up; it draws streaks and a key ends it with 0.
run_saver_briefly() {
  wait_until 20 has_window frmMain || fail "no saver window (${1})"
  wait_until 10 has_streaks root || fail "no streaks drawn (${1})"
  xdotool key --clearmodifiers a
  wait_exit "$QPID" 10
  [ "$CODE" = 0 ] || fail "the saver ended with $CODE (${1})"
}

# 1. Under "ulimit -f 0" a save fails like any other: the box, no file, no temporary file.
(ulimit -f 0 && exec "$QUORIX") >"$WORK/quorix.out" 2>&1 &
QPID=$!
PIDS+=("$QPID")
press_enter_in_dialog "file-size limit"
ok_on_error_box "file-size limit"
close_dialog "file-size limit"
[ "$(ls -A "$WORK/bin" | grep -vxE 'quorix-(dialog|wayland)\.so')" = quorix ] ||
  fail "a save under a size limit left: $(ls -A "$WORK/bin")"
pass "under ulimit -f 0 a save shows the error box, leaves nothing and the dialog lives on"

# 2. A file-size limit that the first keys of a save would fit in, and all five not: the save
# writes no key, the file stays as it was byte for byte.
printf '[Quorix]\n; %s\n' "$(head -c 988 /dev/zero | tr '\0' -)" >"$WORK/bin/quorix.ini"
[ "$(stat -c %s "$WORK/bin/quorix.ini")" = 1000 ] || fail "the fixture is not 1000 bytes long"
cp "$WORK/bin/quorix.ini" "$WORK/before.ini"
(ulimit -f 1 && exec "$QUORIX") >"$WORK/quorix.out" 2>&1 &  # 1024 bytes
QPID=$!
PIDS+=("$QPID")
press_enter_in_dialog "save refused part-way"
ok_on_error_box "save refused part-way"
close_dialog "save refused part-way"
cmp -s "$WORK/before.ini" "$WORK/bin/quorix.ini" ||
  fail "a save refused part-way changed the file: $(diff "$WORK/before.ini" "$WORK/bin/quorix.ini")"
[ "$(ls -A "$WORK/bin" | grep -vxE 'quorix-(dialog|wayland)\.so' | sort | tr '\n' ' ')" = "quorix quorix.ini " ] ||
  fail "a save refused part-way left: $(ls -A "$WORK/bin")"
rm -f "$WORK/bin/quorix.ini" "$WORK/before.ini"
pass "a save that a size limit stops part-way shows the error box and writes no key"

# 3. A 1 TB sparse settings file: the saver runs on the defaults, a save is refused.
truncate -s 1T "$WORK/bin/quorix.ini"
start_quorix /s
run_saver_briefly "1 TB file"
start_quorix
press_enter_in_dialog "1 TB file"
ok_on_error_box "1 TB file"
close_dialog "1 TB file"
[ "$(stat -c %s "$WORK/bin/quorix.ini")" = 1099511627776 ] || fail "the 1 TB file changed size"
[ "$(ls -A "$WORK/bin" | grep -vxE 'quorix-(dialog|wayland)\.so' | sort | tr '\n' ' ')" = "quorix quorix.ini " ] ||
  fail "a refused save left: $(ls -A "$WORK/bin")"
rm -f "$WORK/bin/quorix.ini"
pass "a 1 TB settings file: the saver runs, a save shows the error box and changes nothing"

# 4. A folder path of more than 4,400 characters: the program cannot know its own path, so it
# writes no settings anywhere (not in the current folder), and the saver runs on the defaults.
part=$(printf 'd%.0s' {1..200})
deep=$WORK/deep
mkdir "$deep"
(
  cd "$deep" || exit 1
  for _ in $(seq 22); do mkdir "$part" && cd "$part" || exit 1; done
  copy_program "$QUORIX" .
) || fail "cannot build the deep folder"
length=$(( ${#deep} + 22 * 201 ))
[ "$length" -gt 4440 ] || fail "the folder path is only $length characters"
deep_cd() {
  cd "$deep" && for _ in $(seq 22); do cd "$part" || return 1; done
}
# bash would run ./quorix by its full path, which is too long; env runs it by the short one.
(deep_cd && exec env ./quorix /s) >"$WORK/quorix.out" 2>&1 &
QPID=$!
PIDS+=("$QPID")
run_saver_briefly "deep folder"
(deep_cd && exec env ./quorix) >"$WORK/quorix.out" 2>&1 &
QPID=$!
PIDS+=("$QPID")
press_enter_in_dialog "deep folder"
ok_on_error_box "deep folder"
close_dialog "deep folder"
left=$(deep_cd && ls -A)
[ "$(grep -vxE 'quorix-(dialog|wayland)\.so' <<<"$left")" = quorix ] || fail "the deep folder holds: $left"
[ -z "$(find "$WORK" -name '*.ini' -print -quit)" ] || fail "a settings file was written: $(find "$WORK" -name '*.ini')"
pass "a program path too long to read: the saver runs, a save shows the error box, no file anywhere"
