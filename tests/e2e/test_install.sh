#!/usr/bin/env bash
# `cmake --install --prefix /usr` lays out the program, its desktop entry, its icon and the
# xscreensaver description in the one folder where xscreensaver's settings program reads it, and
# the installed program finds its settings beside itself.
source "$(dirname "$0")/lib.sh"
build=$(dirname "$BUILT")
# Staged under DESTDIR, so that nothing outside $WORK is written, whatever the build's folders.
prefix=$WORK/stage/usr
DESTDIR=$WORK/stage cmake --install "$build" --prefix /usr >"$WORK/install.log" 2>&1 ||
  fail "install: $(cat "$WORK/install.log")"
for f in bin/quorix share/applications/quorix.desktop share/icons/hicolor/32x32/apps/quorix.png \
  share/xscreensaver/config/quorix.xml; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/quorix" ] || fail "bin/quorix is not executable"
entry=$prefix/share/applications/quorix.desktop
for line in "Name=Quorix" "Comment=スクリーンセーバーの設定" "Exec=quorix" "Icon=quorix" "Type=Application"; do
  grep -qxF "$line" "$entry" || fail "desktop entry lacks $line"
done
grep -q '^Categories=.*Settings;.*Screensaver;' "$entry" || fail "desktop entry categories"
grep -q '<command arg="--root"/>' "$prefix/share/xscreensaver/config/quorix.xml" || fail "xscreensaver description"
pass "installed layout"

# The installed dialog writes its settings beside the installed program.
start_xvfb
"$prefix/bin/quorix" &
pid=$!
PIDS+=("$pid")
wait_until 20 has_window "スクリーンセーバーの設定" || fail "installed program shows no dialog"
xdotool key --window "$(window_named "スクリーンセーバーの設定")" Return
wait_exit "$pid" 10
[ "$CODE" = 0 ] || fail "dialog ended with $CODE"
[ -f "$prefix/bin/quorix.ini" ] || fail "no settings beside the installed program"
pass "the installed program keeps its settings beside itself"
