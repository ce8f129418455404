#!/usr/bin/env bash
# The toolkit is the dialog's: the saver modes never load it; the dialog loads it from beside the
# program's own file or from its prefix, and a missing, broken or foreign module is one line naming
# the file and exit 1. The display going away ends the saver at once, quietly, with its status.
# The Wayland side is a module too: a saver on X maps no Wayland library, one on Wayland maps it
# (and no toolkit), and without its module says so in one line.
source "$(dirname "$0")/lib.sh"
start_xvfb

"$XTOOL" window 320 240 host >"$WORK/host.id" &
PIDS+=($!)
wait_until 10 grep -q 0x "$WORK/host.id" || fail "no host window"
host=$(head -n 1 "$WORK/host.id")

# drawn ARGS...: the saver so started has drawn: into its window, the host's or the root.
drawn() {
  case $1 in
    /s) has_window frmMain && has_streaks root ;;
    -window-id) has_streaks "$2" ;;
    *) has_streaks root ;;
  esac
}
# -root last: what it draws on the root stays there.
for args in /s "-window-id $host" -root; do
  # shellcheck disable=SC2086
  start_quorix $args
  # shellcheck disable=SC2086
  wait_until 20 drawn $args || fail "'$args' draws nothing"
  maps=$(cat "/proc/$QPID/maps")
  grep -q libQt6 <<<"$maps" && fail "'$args' loaded the toolkit: $(grep -o 'libQt6[^ ]*' <<<"$maps" | sort -u)"
  grep -q quorix-dialog <<<"$maps" && fail "'$args' loaded the dialog's module"
  grep -qE 'libwayland-client|quorix-wayland' <<<"$maps" &&
    fail "'$args' on X mapped the Wayland side: $(grep -oE '(libwayland|quorix-wayland)[^ ]*' <<<"$maps" | sort -u)"
  kill -TERM "$QPID"
  wait_exit "$QPID" 10
done
pass "/s, -root and -window-id load no toolkit, and on X nothing of Wayland's"

# one_line_exit_1 TEXT WHAT [PROGRAM]: the dialog (of PROGRAM, $QUORIX unless given) prints one
# line containing TEXT and exits with 1, within a bound: a module's file must not hold it up.
one_line_exit_1() {
  "${3:-$QUORIX}" >"$WORK/out" 2>"$WORK/err" &
  local pid=$!
  PIDS+=("$pid")
  wait_until 20 ended "$pid" || fail "$2: the dialog still starts after 20 s"
  wait "$pid"
  local code=$?
  [ "$code" = 1 ] || fail "$2: the dialog ended with $code: $(cat "$WORK/err")"
  [ "$(wc -l <"$WORK/err")" = 1 ] && grep -qF "$1" "$WORK/err" ||
    fail "$2: not one line with '$1': $(cat "$WORK/err")"
}

# fake_module FILE CODE: builds a module of the program's interface whose dialog and error box
# call Ran() and write "ran". CODE defines Ran() and may define `version` (else ours).
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
fake_module() {
  local version=kQuorixDialogModuleVersion
  [[ $2 == *"int version"* ]] && version=version
  g++ -shared -fPIC -std=c++20 -I "$SOURCE/src" -o "$1" -x c++ - <<EOF || fail "cannot build $1"
#include <cstdio>
#include "dialog/dialog_module.h"
$2
namespace {
void Share(TerminationState*) {}
int Run(int, char**) { Ran(); std::puts("ran"); return 0; }
bool Show(const char*, const char*) { Ran(); std::puts("ran"); return true; }
const QuorixDialogModule kFake{$version, Share, Run, Show};
}
extern "C" const QuorixDialogModule* QuorixDialogModuleEntry() { return &kFake; }
EOF
}

module=$WORK/bin/quorix-dialog.so
mv "$module" "$WORK/module.so"
fake_module "$WORK/other-version.so" \
  'static void Ran() {} constexpr int version = kQuorixDialogModuleVersion + 1;'
fake_module "$WORK/unresolved.so" \
  'extern "C" void QuorixNoSuchFunction(); static void Ran() { QuorixNoSuchFunction(); }'
# The loader maps what a library's headers name, past the end of a cut file (SIGBUS at the first
# touch), and waits in open() for a writer to a FIFO: each is refused before it is loaded.
mkfifo "$WORK/fifo"
head -c 4096 "$WORK/module.so" >"$WORK/cut-4096.so"
head -c 100000 "$WORK/module.so" >"$WORK/cut-100000.so"
cp "$WORK/module.so" "$WORK/other-machine.so"
printf '\xb7\x00' | dd of="$WORK/other-machine.so" bs=1 seek=18 conv=notrunc status=none # AArch64
printf 'not a library\n' >"$WORK/text.so"
# what is in the module's place (through a link) | what the line says besides the module's name
cases=(
  "none|no such file"
  "$WORK/text.so|"
  "/bin/true|"
  "$WORK/cut-4096.so|"
  "$WORK/cut-100000.so|"
  "$WORK/other-machine.so|"
  "$WORK/fifo|not a regular file"
  "$WORK|not a regular file"
  "$WORK/other-version.so|not a module of this version"
  "$WORK/unresolved.so|QuorixNoSuchFunction"
)
for case in "${cases[@]}"; do
  file=${case%%|*} text=${case#*|}
  rm -f "$module"
  named=quorix-dialog.so # missing beside the program, it is looked for in the prefix
  [ "$file" = none ] || { ln -s "$file" "$module" && named=$module; }
  one_line_exit_1 "$named" "$file in the module's place"
  grep -qF "$text" "$WORK/err" || fail "$file in the module's place: not '$text': $(cat "$WORK/err")"
  [ ! -s "$WORK/out" ] || fail "$file in the module's place ran: $(cat "$WORK/out")"
done
rm -f "$module"
mv "$WORK/module.so" "$module"
pass "a missing, cut, foreign, blocking or unresolved module, or one of another version: one line naming the file, exit 1 (${#cases[@]} cases)"

# The module is looked for beside the program's own file and in its prefix's lib/quorix, never
# beside a link to the program: a module there is not loaded (its constructor would write).
mkdir -p "$WORK/prefix/bin" "$WORK/link"
cp "$QUORIX" "$WORK/prefix/bin/quorix"
ln -s "$WORK/prefix/bin/quorix" "$WORK/link/quorix"
g++ -shared -fPIC -o "$WORK/link/quorix-dialog.so" -x c++ - <<EOF || fail "cannot build the module beside the link"
#include <cstdio>
__attribute__((constructor)) static void Loaded() {
  if (FILE* f = std::fopen("$WORK/wrong-module-loaded", "w"))
    std::fclose(f);
}
EOF
one_line_exit_1 "no such file" "a link to a program without its module" "$WORK/link/quorix"
[ ! -e "$WORK/wrong-module-loaded" ] || fail "the module beside a link to the program was loaded"
installed=$(sed -n 's/^quorix: cannot load \(.*\): no such file$/\1/p' "$WORK/err")
case $installed in
  "$WORK/prefix/"*/quorix/quorix-dialog.so) ;;
  *) fail "the installed module is looked for at '$installed', not in the program's prefix" ;;
esac
mkdir -p "$(dirname "$installed")"
cp "$module" "$installed"
"$WORK/link/quorix" >"$WORK/quorix.out" 2>&1 &
QPID=$!
PIDS+=("$QPID")
wait_until 20 has_window "スクリーンセーバーの設定" ||
  fail "no dialog through the link: $(cat "$WORK/quorix.out")"
grep -qF "$installed" "/proc/$QPID/maps" || fail "the dialog through the link did not load $installed"
[ ! -e "$WORK/wrong-module-loaded" ] || fail "the module beside a link to the program was loaded"
kill -TERM "$QPID"
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "the dialog through the link ended with $CODE"
pass "through a link the module comes from the program's prefix, not from beside the link"

# Without a session bus named (a daemon's environment) the toolkit starts no bus of its own: the
# bus library's autolaunch would leave a dbus-daemon for the X display that outlives the dialog.
command -v dbus-launch >/dev/null || fail "no dbus-launch, whose autolaunch this checks (scripts/setup)"
# bus_processes: the bus daemons and launchers started from this test (they keep its TMPDIR).
bus_processes() {
  local pid
  for pid in $(pgrep -x 'dbus-daemon|dbus-launch'); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "TMPDIR=$TMPDIR" && echo "$pid"
  done
}
env -i DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" TMPDIR="$TMPDIR" QT_QPA_PLATFORM=xcb \
  "$QUORIX" >"$WORK/quorix.out" 2>&1 &
QPID=$!
PIDS+=("$QPID")
# (By its process: without a locale the title's WM_NAME is not what xdotool matches.)
wait_until 20 xdotool search --onlyvisible --pid "$QPID" ||
  fail "no dialog under env -i: $(cat "$WORK/quorix.out")"
close_window "$(xdotool search --onlyvisible --pid "$QPID" | head -n 1)"
wait_exit "$QPID" 10
[ "$CODE" = 0 ] || fail "the dialog under env -i ended with $CODE"
mapfile -t left < <(bus_processes)
PIDS+=("${left[@]}")
[ "${#left[@]}" = 0 ] ||
  fail "the dialog left a session bus behind: $(ps -o pid=,args= -p "$(IFS=,; echo "${left[*]}")")"
pass "without a session bus the dialog starts none"

# The X server ends under each mode: the saver ends with 0, xscreensaver's ways as before (0:
# the window is gone), and nothing is printed.
for args in /s "-window-id $host"; do
  start_xvfb
  if [ "$args" != /s ]; then
    "$XTOOL" window 320 240 host >"$WORK/host.id" &
    PIDS+=($!)
    wait_until 10 grep -q 0x "$WORK/host.id" || fail "no host window"
    args="-window-id $(head -n 1 "$WORK/host.id")"
  fi
  # shellcheck disable=SC2086
  start_quorix $args
  # shellcheck disable=SC2086
  wait_until 20 drawn $args || fail "'$args' draws nothing"
  # A write to the display just gone raises SIGPIPE, which must not end it with 141.
  sigign=$(awk '/^SigIgn:/ { print $2 }' "/proc/$QPID/status")
  (((0x$sigign >> 12) & 1)) || fail "'$args' does not ignore SIGPIPE (SigIgn $sigign)"
  kill -TERM "${XVFB_PIDS[-1]}"
  wait_exit "$QPID" 10
  [ "$CODE" = 0 ] || fail "'$args' ended with $CODE when the display went"
  [ ! -s "$WORK/quorix.out" ] || fail "'$args' printed: $(cat "$WORK/quorix.out")"
done
pass "the display going away ends the saver at once, quietly, with 0"

# On Wayland the saver loads the Wayland module, and with it the client library, beside the
# program; still no toolkit. Without the module: one line naming it, exit 1.
source "$(dirname "$0")/wayland.sh"
start_sway
start_quorix /s
wait_until 20 wl_saver_shown || fail "the saver does not cover the Wayland output"
maps=$(cat "/proc/$QPID/maps")
grep -q "$WL_DIR/bin/quorix-wayland.so" <<<"$maps" || fail "on Wayland the module beside the program is not mapped"
grep -q libwayland-client <<<"$maps" || fail "on Wayland libwayland-client is not mapped"
grep -q libQt6 <<<"$maps" && fail "on Wayland the saver loaded the toolkit"
wl_key_ends a "$QPID" || fail "a key did not end the Wayland saver"
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended the Wayland saver with $CODE"
mv "$WL_DIR/bin/quorix-wayland.so" "$WL_DIR/module.so"
start_quorix /s
wait_exit "$QPID" 10
[ "$CODE" = 1 ] || fail "without its module the Wayland saver ended with $CODE"
[ "$(wc -l <"$WORK/quorix.out")" = 1 ] && grep -qF "quorix-wayland.so" "$WORK/quorix.out" ||
  fail "without its module: not one line naming it: $(cat "$WORK/quorix.out")"
pass "on Wayland the saver maps its module and libwayland-client, no toolkit; without the module one line, exit 1"
