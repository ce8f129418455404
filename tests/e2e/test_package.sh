#!/usr/bin/env bash
# The Debian package built from debian/ in a clean tree of the repository's files, as
# scripts/package builds it: lintian finds no error and no warning in the source and binary
# packages (scripts/package fails otherwise); the dependencies come from dpkg-shlibdeps; both ELF
# files carry the distribution's hardening; apt-get installs it; the saver runs from /usr/bin; an
# unprivileged user's dialog, its module found under /usr/lib/<multiarch>/quorix, reads the
# administrator's quorix.ini beside the program, then the user's own, and saves to
# ~/.config/quorix/quorix.ini or $XDG_CONFIG_HOME's; man shows the page of this version; dpkg -r
# takes every file of the package away, leaves what the user made and no configuration (no state
# rc), and the purge leaves nothing. A copy installed before the test is put back after it; the
# package tests of other build folders wait for this one.
source "$(dirname "$0")/lib.sh"
# The package is built once, for the plain build's run of the tests; the sanitizers' build is no
# program to ship.
if nm -D "$BUILT" 2>/dev/null | grep __asan_init >/dev/null; then
  echo "SKIP: $BUILT is built with the sanitizers; the package is tested from the plain build"
  exit 0
fi
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 0
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
title="スクリーンセーバーの設定"
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)

# Without a display the build runs the unit tests only (the end-to-end ones run here already).
# Those that save as other users need a temporary folder that they may reach, as /tmp is.
PKGTMP=$(mktemp -d /tmp/quorix-pkgtmp.XXXXXX)
chmod 1777 "$PKGTMP"
trap 'rm -rf "$PKGTMP"; cleanup' EXIT
started=$(date +%s)
env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$PKGTMP" "$root/scripts/package" "$WORK/pkg" -j4 >"$WORK/package.log" 2>&1 ||
  fail "scripts/package: $(grep -E -e '\*\*\*|\[  FAILED' -A 12 "$WORK/pkg/build.log" | head -n 60; tail -n 30 "$WORK/package.log")"
echo "the source package built and checked in $(($(date +%s) - started)) s"
deb=$WORK/pkg/quorix_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb") in $(ls "$WORK/pkg")"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends not computed: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -x "$deb" "$WORK/contents"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
module=usr/lib/$multiarch/quorix/quorix-dialog.so
for f in usr/bin/quorix "$module" usr/share/man/man1/quorix.1.gz usr/share/applications/quorix.desktop \
  usr/share/applications/screensavers/quorix.desktop usr/share/xscreensaver/config/quorix.xml \
  usr/share/metainfo/io.github.quorix.quorix.metainfo.xml usr/share/doc/quorix/copyright \
  usr/share/doc/quorix/changelog.Debian.gz usr/share/icons/hicolor/{16x16,32x32,48x48,64x64}/apps/quorix.png; do
  [ -f "$WORK/contents/$f" ] || fail "the package lacks /$f"
done
! readelf -S "$WORK/contents/usr/bin/quorix" | grep -q '\.debug_info' || fail "the program keeps its debug information"
# The C++ runtime is the system's shared one, as in every package of the distribution.
readelf -d "$WORK/contents/usr/bin/quorix" | grep -q 'NEEDED.*libstdc++' ||
  fail "the packaged program does not link the shared C++ runtime"
# Debian 12's own start files carry no control-flow marks, so no program of the release can pass
# that check. The module makes no call whose size is known only at run time: its every fortifiable
# call was checked when it was compiled, which hardening-check cannot tell from an unchecked one,
# while the program, compiled with the same flags, shows the checked calls.
hardening-check --nocfprotection "$WORK/contents/usr/bin/quorix" >"$WORK/hardening.log" 2>&1 &&
  hardening-check --nocfprotection --nofortify "$WORK/contents/$module" >>"$WORK/hardening.log" 2>&1 ||
  fail "hardening-check: $(cat "$WORK/hardening.log")"
# Installed-Size is what the files take, in KiB as dpkg counts them: each file rounded up, one for
# each folder and link.
declared=$(dpkg-deb -f "$deb" Installed-Size)
counted=$(cd "$WORK/contents" && find . -printf '%y %s\n' |
  awk '{ if ($1 == "f") k += int(($2 + 1023) / 1024); else k += 1 } END { print k }')
[ "$declared" -ge "$counted" ] && [ "$declared" -le $((counted * 11 / 10 + 4)) ] ||
  fail "Installed-Size $declared KiB for $counted KiB of files"
pass "the package: lintian finds no error or warning, computed dependencies, hardened and stripped ELF files, its files"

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
  installed && dpkg --purge quorix >>"$WORK/apt.log" 2>&1
  rm -f /usr/bin/quorix.ini
  [ -e "$WORK/kept/quorix.ini" ] && mv "$WORK/kept/quorix.ini" /usr/bin/quorix.ini
  for kept in "$WORK"/kept/*.deb; do [ -f "$kept" ] && dpkg -i "$kept" >>"$WORK/apt.log" 2>&1; done
  rm -rf "$USERDIR" "$PKGTMP"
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

[ "$(as_user man -w quorix)" = /usr/share/man/man1/quorix.1.gz ] || fail "man finds no page: $(as_user man -w quorix 2>&1)"
as_user MANWIDTH=80 man quorix 2>&1 | tail -n 1 | grep -q "Quorix ${version%-*}" ||
  fail "the manual page's footer lacks the version: $(as_user MANWIDTH=80 man quorix 2>&1 | tail -n 1)"
pass "man quorix shows the page of version ${version%-*}"

# Removal: every file of the package goes; the user's settings stay.
dpkg -r quorix >>"$WORK/apt.log" 2>&1 || fail "dpkg -r: $(tail -n 20 "$WORK/apt.log")"
state=$(dpkg-query -W -f='${db:Status-Abbrev}' quorix 2>/dev/null)
[ "${state:0:2}" != rc ] || fail "dpkg -r left the package in state rc: $(dpkg -L quorix 2>&1)"
while read -r path; do
  path=${path#.}
  [ -d "$WORK/contents$path" ] && [ ! -L "$WORK/contents$path" ] && continue
  [ -e "$path" ] || [ -L "$path" ] && fail "left after dpkg -r: $path"
done < <(cd "$WORK/contents" && find . -mindepth 1)
[ -d /usr/share/doc/quorix ] && fail "left after dpkg -r: /usr/share/doc/quorix"
[ -f "$user_file" ] || fail "dpkg -r took the user's settings"
pass "dpkg -r leaves nothing of the package, and the user's own settings"
dpkg --purge quorix >>"$WORK/apt.log" 2>&1 || fail "dpkg --purge: $(tail -n 20 "$WORK/apt.log")"
status=$(dpkg-query -W -f='${Status}' quorix 2>/dev/null)
case $status in "" | *" not-installed") ;; *) fail "after the purge the package is in state: $status" ;; esac
[ -e "/usr/lib/$multiarch/quorix" ] && fail "left after the purge: /usr/lib/$multiarch/quorix"
pass "the purge leaves nothing, and no state rc"
