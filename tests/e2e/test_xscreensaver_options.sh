#!/usr/bin/env bash
# The controls in xscreensaver's description of the hack, as its settings program turns them into
# options: every slider at both ends and every choice set are taken and the hack draws; a value
# just outside a slider's range, or an unknown option, is one line on stderr and exit code 1. The
# options leave quorix.ini as it was.
source "$(dirname "$0")/lib.sh"
xml=$(dirname "$0")/../../resources/quorix.xml
start_xvfb

# controls: one line per control of the description, "slider|ARG|LOW|HIGH|DEFAULT" or
# "set|ARG-SET".
controls() {
  python3 - "$xml" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for e in root.iter():
    if e.tag == "number":
        print("|".join(["slider", e.get("arg"), e.get("low"), e.get("high"), e.get("default")]))
    elif e.get("arg-set"):
        print("set|" + e.get("arg-set"))
PY
}
mapfile -t lines < <(controls)
[ "${#lines[@]}" = 6 ] || fail "expected four sliders and three option sets, got: ${lines[*]}"

low=() high=() outside=()
for line in "${lines[@]}"; do
  IFS="|" read -r kind arg a b default <<<"$line"
  if [ "$kind" = slider ]; then
    [ "$a" -le "$default" ] && [ "$default" -le "$b" ] || fail "default $default outside $a..$b for $arg"
    low+=(${arg/\%/$a})
    high+=(${arg/\%/$b})
    outside+=("${arg/\%/$((a - 1))}" "${arg/\%/$((b + 1))}")
  else
    high+=($arg)
  fi
done

"$XTOOL" window 320 240 host >"$WORK/host.id" &
PIDS+=($!)
wait_until 10 grep -q 0x "$WORK/host.id" || fail "no host window"
host=$(head -n 1 "$WORK/host.id")
printf '[Quorix]\nNumber=3\n' >"$WORK/bin/quorix.ini"

for args in "${low[*]}" "${high[*]}"; do
  xdotool windowunmap --sync "$host" && xdotool windowmap --sync "$host"
  # shellcheck disable=SC2086
  start_quorix -window-id "$host" $args
  wait_until 20 has_streaks "$host" || fail "nothing drawn with $args: $(cat "$WORK/quorix.out")"
  kill -TERM "$QPID"
  wait_exit "$QPID" 5
  [ "$CODE" = 143 ] || fail "with $args SIGTERM ended it with $CODE"
done
pass "every control at its ends is taken: ${low[*]} / ${high[*]}"

for args in "${outside[@]}" "--speed 5" "--number"; do
  # shellcheck disable=SC2086
  "$QUORIX" --root $args >"$WORK/out" 2>"$WORK/err"
  code=$?
  [ "$code" = 1 ] || fail "'$args' ended with $code"
  [ "$(wc -l <"$WORK/err")" = 1 ] || fail "'$args' printed: $(cat "$WORK/err")"
done
[ "$(cat "$WORK/bin/quorix.ini")" = "$(printf '[Quorix]\nNumber=3')" ] || fail "the options changed quorix.ini"
pass "out of range or unknown: one line, exit code 1; quorix.ini untouched"
