#!/usr/bin/env bash
# The Debian package made from this build: lintian finds no error in it; apt-get installs it
# with the dependencies that dpkg-shlibdeps computed; the saver runs from /usr/bin; an
# unprivileged user's dialog reads the administrator's quorix.ini beside the program, then the
# user's own, and saves to ~/.config/quorix/quorix.ini or $XDG_CONFIG_HOME's; dpkg -r takes every
# file of the package away and leaves what the user made. A copy installed before the test is put
# back after it; the package tests of other build folders wait for this one.
source "$(dirname "$0")/lib.sh"
# A package is made from the plain build; the sanitizers' build is no program to ship (and its
# leak checker, on in the test user's runs, ends the dialog with 1 over the toolkit's leftovers).
if nm -D "$BUILT" 2>/dev/null | grep __asan_init >/dev/null; then
  echo "SKIP: $BUILT is built with the sanitizers; the package is tested from the plain build"
  exit 0
fi
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 0
fi
build=$(dirname "$BUILT")
title="スクリーンセーバーの設定"

# cpack's own install rewrites the build's install_manifest.txt: a source install's is kept.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$WORK/manifest.kept"
(cd "$build" && cpack -G DEB -B "$WORK/pkg") >"$WORK/cpack.log" 2>&1
made=$?
rm -f "$manifest"
[ -f "$WORK/manifest.kept" ] && mv "$WORK/manifest.kept" "$manifest"
[ "$made" = 0 ] || fail "cpack: $(tail -n 20 "$WORK/cpack.log")"
deb=$(ls "$WORK"/pkg/quorix_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no quorix_<version>_amd64.deb in $(ls "$WORK/pkg")"
lintian --fail-on error "$deb" >"$WORK/lintian.log" 2>&1 || fail "lintian: $(cat "$WORK/lintian.log")"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends not computed: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -x "$deb" "$WORK/contents"
! readelf -S "$WORK/contents/usr/bin/quorix" | grep -q '\.debug_info' || fail "the program keeps its debug information"
for f in usr/bin/quorix usr/share/man/man1/quorix.1.gz usr/share/applications/quorix.desktop \
  usr/share/applications/screensavers/quorix.desktop usr/share/xscreensaver/config/quorix.xml \
  usr/share/doc/quorix/copyright usr/share/icons/hicolor/{16x16,32x32,48x48,64x64}/apps/quorix.png; do
  [ -f "$WORK/contents/$f" ] || fail "the package lacks /$f"
done
pass "the package: lintian finds no error, computed dependencies, stripped program, its files"

# One install on this machine at a time, whatever build folder it comes from.
exec 8>/run/quorix-package-test.lock
flock -w 170 8 || fail "another package test holds the machine"
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=120 "$@" </dev/null >>"$WORK/apt.log" 2>&1
}
installed() { dpkg-query -W -f='${Status}' quorix 2>/dev/null | grep -q 'install ok installed'; }
mkdir -p "$WORK/kept"
if installed; then
  (cd "$WORK/kept" && dpkg-repack quorix >/dev/null 2>&1) || fail "cannot keep the installed copy"
fi
[ -e /usr/bin/quorix.ini ] && mv /usr/bin/quorix.ini "$WORK/kept/quorix.ini"
user=$(test_user) || fail "cannot make the test user"
USERDIR=$(mktemp -d /tmp/quorix-pkg.XXXXXX)
restore() {
  kill_ours "${PIDS[@]}"
  installed && dpkg -r quorix >>"$WORK/apt.log" 2>&1
  rm -f /usr/bin/quorix.ini
  [ -e "$WORK/kept/quorix.ini" ] && mv "$WORK/kept/quorix.ini" /usr/bin/quorix.ini
  for kept in "$WORK"/kept/*.deb; do [ -f "$kept" ] && dpkg -i "$kept" >>"$WORK/apt.log" 2>&1; done
  rm -rf "$USERDIR"
  cleanup
}
trap restore EXIT
apt_get install "$deb" || fail "apt-get install: $(tail -n 20 "$WORK/apt.log")"
installed || fail "not installed after apt-get install"
[ "$(readlink -f /usr/libexec/xscreensaver/quorix)" = /usr/bin/quorix ] ||
  fail "xscreensaver's hack folder has no link to the program"
pass "apt-get install ./$(basename "$deb")"

mkdir -p "$USERDIR/home" "$USERDIR/tmp"
mkdir -m 700 "$USERDIR/run"
chmod 755 "$USERDIR"
chown -R "$user:" "$USERDIR/home" "$USERDIR/run" "$USERDIR/tmp"
start_xvfb
# as_user [VAR=VALUE...] COMMAND...: the test user in an environment of its own.
as_user() {
  setpriv --reuid="$user" --regid="$user" --init-groups --reset-env -- \
    env HOME="$USERDIR/home" XDG_RUNTIME_DIR="$USERDIR/run" TMPDIR="$USERDIR/tmp" \
    DISPLAY="$DISPLAY" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb PATH=/usr/bin:/bin "$@"
}
start_user_quorix() {
  as_user "$@" >"$WORK/quorix.out" 2>&1 &
  QPID=$!
  PIDS+=("$QPID")
}

printf '[Quorix]\nNumber=4\nLength=20\n' >/usr/bin/quorix.ini
start_user_quorix quorix /s
wait_until 20 has_window frmMain || fail "no saver window from /usr/bin: $(cat "$WORK/quorix.out")"
wait_until 10 has_streaks root || fail "the installed saver draws nothing"
xdotool key --clearmodifiers a
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "the installed saver ended with $CODE"
pass "quorix /s runs from /usr/bin as a user"

# save_as_user WHAT [VAR=VALUE...]: the user's dialog opens and Enter saves.
save_as_user() {
  local what=$1
  shift
  start_user_quorix "$@" quorix
  wait_until 20 has_window "$title" || fail "no dialog ($what): $(cat "$WORK/quorix.out")"
  xdotool windowfocus --sync "$(window_named "$title")" && xdotool key --clearmodifiers Return
  wait_exit "$QPID" 10
  [ "$CODE" = 0 ] || fail "the dialog ended with $CODE ($what)"
}
user_file=$USERDIR/home/.config/quorix/quorix.ini
save_as_user "the administrator's file"
[ -f "$user_file" ] || fail "no settings in ~/.config/quorix"
[ "$(stat -c %U "$user_file")" = "$user" ] || fail "the user's file is not theirs"
grep -qx 'Number=4' "$user_file" && grep -qx 'Length=20' "$user_file" ||
  fail "the dialog did not start from the administrator's file: $(cat "$user_file")"
printf '[Quorix]\nNumber=9\n' >/usr/bin/quorix.ini
save_as_user "the user's own file"
grep -qx 'Number=4' "$user_file" || fail "the administrator's file won over the user's"
[ "$(cat /usr/bin/quorix.ini)" = "$(printf '[Quorix]\nNumber=9')" ] || fail "the administrator's file changed"
pass "the dialog reads the administrator's file, then the user's own, and saves to the user's"

mkdir "$USERDIR/home/xdg" && chown "$user:" "$USERDIR/home/xdg"
save_as_user "XDG_CONFIG_HOME" XDG_CONFIG_HOME="$USERDIR/home/xdg"
grep -qx 'Number=9' "$USERDIR/home/xdg/quorix/quorix.ini" || fail "nothing saved under \$XDG_CONFIG_HOME"
pass "with XDG_CONFIG_HOME set the settings are there"

# Removal: every file of the package goes; the user's settings stay.
dpkg -r quorix >>"$WORK/apt.log" 2>&1 || fail "dpkg -r: $(tail -n 20 "$WORK/apt.log")"
while read -r path; do
  path=${path#.}
  [ -d "$WORK/contents$path" ] && [ ! -L "$WORK/contents$path" ] && continue
  [ -e "$path" ] || [ -L "$path" ] && fail "left after dpkg -r: $path"
done < <(cd "$WORK/contents" && find . -mindepth 1)
[ -d /usr/share/doc/quorix ] && fail "left after dpkg -r: /usr/share/doc/quorix"
[ -f "$user_file" ] || fail "dpkg -r took the user's settings"
pass "dpkg -r leaves nothing of the package, and the user's own settings"
