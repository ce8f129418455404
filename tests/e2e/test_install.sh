#!/usr/bin/env bash
# `cmake --install --prefix /usr` lays out the program, its menu entry and icons (which
# desktop-file-validate and gtk-update-icon-cache accept), its manual page (which groff and man
# render without a warning, its footer naming the program's version), its software-centre
# metadata (which appstreamcli accepts, pedantic), the xscreensaver description in the one folder where xscreensaver's
# settings program reads it with a link to the program in its hack folder, and MATE's entry, whose
# command draws into $XSCREENSAVER_WINDOW. The installed program finds its settings beside itself,
# and the uninstall target takes away all that the install put.
source "$(dirname "$0")/lib.sh"
build=$(dirname "$BUILT")
# Staged under DESTDIR, so that nothing outside $WORK is written, whatever the build's folders.
prefix=$WORK/stage/usr
DESTDIR=$WORK/stage cmake --install "$build" --prefix /usr >"$WORK/install.log" 2>&1 ||
  fail "install: $(cat "$WORK/install.log")"
for f in bin/quorix share/applications/quorix.desktop share/applications/screensavers/quorix.desktop \
  share/icons/hicolor/{16x16,32x32,48x48,64x64}/apps/quorix.png share/man/man1/quorix.1.gz \
  share/xscreensaver/config/quorix.xml share/doc/quorix/copyright \
  share/metainfo/io.github.quorix.quorix.metainfo.xml; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/quorix" ] || fail "bin/quorix is not executable"
# Both modules in the one folder where the program looks for them.
dialog_module=$(find "$prefix" -name quorix-dialog.so)
[ -n "$dialog_module" ] && [ -f "$(dirname "$dialog_module")/quorix-wayland.so" ] ||
  fail "the Wayland module is not beside the dialog's: $(find "$prefix" -name 'quorix-*.so')"
entry=$prefix/share/applications/quorix.desktop
saver_entry=$prefix/share/applications/screensavers/quorix.desktop
desktop-file-validate "$entry" "$saver_entry" >"$WORK/validate.log" 2>&1 ||
  fail "desktop-file-validate: $(cat "$WORK/validate.log")"
for line in "Name=Quorix Settings" "Comment[ja]=Quorix スクリーンセーバーの線の数、長さ、速さ、太さを設定します" \
  "Exec=quorix" "Icon=quorix" "Type=Application"; do
  grep -qxF "$line" "$entry" || fail "desktop entry lacks $line"
done
grep -qx 'Exec=quorix -root' "$saver_entry" || fail "MATE's entry does not run quorix -root"
grep -q '<command arg="--root"/>' "$prefix/share/xscreensaver/config/quorix.xml" || fail "xscreensaver description"
[ "$(readlink -f "$prefix/libexec/xscreensaver/quorix")" = "$(readlink -f "$prefix/bin/quorix")" ] ||
  fail "no link to the program in xscreensaver's hack folder"
pass "installed layout; both entries valid"

# The software centres' metadata: valid at the strictest level (offline: its screenshots'
# addresses are not fetched), with the version of this build and the desktop entry it launches.
metainfo=$prefix/share/metainfo/io.github.quorix.quorix.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$WORK/appstream.log")"
grep -q 'Validation was successful\.$' "$WORK/appstream.log" || fail "appstreamcli has remarks: $(cat "$WORK/appstream.log")"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata's release is not $version"
grep -q '<launchable type="desktop-id">quorix.desktop</launchable>' "$metainfo" || fail "the metadata launches no desktop entry"
grep -q '<binary>quorix</binary>' "$metainfo" || fail "the metadata provides no binary"
pass "the software centres' metadata is valid"

# Icons: each at its size, scaled without new colours (nearest neighbour keeps the 16 colours),
# and a theme cache made of them.
colours=$(identify -format '%k' "$prefix/share/icons/hicolor/32x32/apps/quorix.png")
for size in 16 32 48 64; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/quorix.png
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size}px icon's size"
  [ "$(identify -format '%k' "$icon")" -le "$colours" ] || fail "the ${size}px icon has blended colours"
done
cp /usr/share/icons/hicolor/index.theme "$prefix/share/icons/hicolor/"
gtk-update-icon-cache --force "$prefix/share/icons/hicolor" >"$WORK/cache.log" 2>&1 ||
  fail "gtk-update-icon-cache: $(cat "$WORK/cache.log")"
rm "$prefix/share/icons/hicolor/index.theme" "$prefix/share/icons/hicolor/icon-theme.cache"
pass "icons at 16, 32, 48 and 64 px without blended colours; the icon cache takes them"

# The manual page renders without a warning.
zcat "$prefix/share/man/man1/quorix.1.gz" >"$WORK/quorix.1"
groff -ww -z -man "$WORK/quorix.1" >"$WORK/groff.log" 2>&1 && [ ! -s "$WORK/groff.log" ] ||
  fail "groff: $(cat "$WORK/groff.log")"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/quorix.1.gz" 2>"$WORK/man.log" |
  grep -q 'XDG_CONFIG_HOME' || fail "man renders no page"
[ ! -s "$WORK/man.log" ] || fail "man: $(cat "$WORK/man.log")"
# Its footer names the project's version, as the dialog and the metadata do.
grep -q "^\.TH QUORIX 1 \"[^\"]*\" \"Quorix $version\"" "$WORK/quorix.1" ||
  fail "the manual page's footer is not of version $version: $(head -n 1 "$WORK/quorix.1")"
pass "the manual page renders without warnings"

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

# MATE's entry: its command, as the host runs it, draws into the window the host names.
"$XTOOL" window 320 240 host >"$WORK/host.id" &
PIDS+=($!)
wait_until 10 grep -q 0x "$WORK/host.id" || fail "no host window"
host=$(head -n 1 "$WORK/host.id")
command=$(sed -n 's/^Exec=//p' "$saver_entry")
# shellcheck disable=SC2086
PATH=$prefix/bin:$PATH XSCREENSAVER_WINDOW=$((host)) $command >"$WORK/entry.out" 2>&1 &
pid=$!
PIDS+=("$pid")
wait_until 20 has_streaks "$host" || fail "MATE's entry drew nothing: $(cat "$WORK/entry.out")"
kill -TERM "$pid"
wait_exit "$pid" 5
pass "MATE's entry draws into \$XSCREENSAVER_WINDOW"
if command -v mate-screensaver >/dev/null; then
  echo "SKIP: mate-screensaver is installed, but no test drives it yet"
else
  echo "SKIP: mate-screensaver itself: installing it replaces the system's D-Bus packages"
fi

# The uninstall target removes what the install put, and only that.
rm -f "$prefix/bin/quorix.ini"
touch "$prefix/bin/other"
DESTDIR=$WORK/stage cmake --build "$build" --target uninstall >"$WORK/uninstall.log" 2>&1 ||
  fail "uninstall: $(cat "$WORK/uninstall.log")"
left=$(cd "$WORK/stage" && find . \( -type f -o -type l \) | sort)
[ "$left" = ./usr/bin/other ] || fail "left after uninstall: $left"
[ ! -e "$prefix/share/doc/quorix" ] || fail "share/doc/quorix left after uninstall"
pass "the uninstall target removes what the install put"
