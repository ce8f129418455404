# quorix-idle's checks, shared by the tests under each host (mutter, sway, KWin, Xvfb), sourced
# after lib.sh and the host's harness. The host's test defines:
#   idle_input              one input to the session (a small pointer movement or a key),
#                           setting INPUT_AT_NS where it knows when the session took it (else
#                           the moment before it is sent counts)
#   IDLE_RUN=(...)          what runs a program in the session (default: nothing before it)
# and gets:
#   idle_setup DIR          quorix-idle copied into DIR beside a stand-in `quorix` that writes
#                           "start NS PID" and "end NS" to $IDLE_LOG and waits to be ended
#   idle_start ARGS...      quorix-idle ARGS in the session; its pid is $IDLE_PID
#   idle_rounds T N         N rounds of: input, the saver started no sooner than T s after it,
#                           no second one started while it runs, the saver ended; prints each
#                           delay, and the median and range at the end
#   idle_locker T           --lock-after 1 --lock CMD: the saver, then in its place the locker
#   idle_held T HOLD...     (T of some seconds, for HOLD to come) the command HOLD (an application that holds idleness back, printing
#                           "held" once it does) keeps the saver from starting; once it ends, the
#                           saver comes
# quorix-idle itself is the real one: only the saver it starts is a stand-in, as these tests are
# about when it starts.

IDLE_RUN=()
IDLE_BUILT=$(dirname "$BUILT")/quorix-idle
[ -x "$IDLE_BUILT" ] || fail "no quorix-idle beside $BUILT"
IDLE_PID=
DELAYS=()

now_ns() { date +%s%N; }

# The stand-in savers that still run when a test ends (quorix-idle killed under them) go too:
# each is known by its pid in the log and its path in its command line.
idle_kill_savers() {
  local pid
  [ -n "${IDLE_LOG:-}" ] && [ -e "$IDLE_LOG" ] || return 0
  for pid in $(awk '$1 == "start" { print $3 }' "$IDLE_LOG"); do
    { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -qF "$IDLE_DIR/quorix /s" &&
      kill -TERM "$pid" 2>/dev/null
  done
  return 0
}
IDLE_OLD_TRAP=$(trap -p EXIT | sed -E "s/^trap -- '(.*)' EXIT\$/\1/")
trap "idle_kill_savers; ${IDLE_OLD_TRAP:-cleanup}" EXIT

idle_setup() {
  IDLE_DIR=$1
  IDLE_LOG=$IDLE_DIR/log
  mkdir -p "$IDLE_DIR"
  cp "$IDLE_BUILT" "$IDLE_DIR/quorix-idle"
  cat >"$IDLE_DIR/quorix" <<FAKE
#!/bin/sh
echo "start \$(date +%s%N) \$\$ \$*" >>"$IDLE_LOG"
sleep 1000 &
trap 'kill \$!; echo "end \$(date +%s%N)" >>"$IDLE_LOG"; exit 0' TERM
wait
FAKE
  chmod 755 "$IDLE_DIR" "$IDLE_DIR/quorix" "$IDLE_DIR/quorix-idle"
  : >"$IDLE_LOG"
  chmod 666 "$IDLE_LOG"
}

idle_start() {
  : >"$IDLE_LOG"
  "${IDLE_RUN[@]}" "$IDLE_DIR/quorix-idle" "$@" >"$WORK/idle.out" 2>&1 &
  IDLE_PID=$!
  PIDS+=("$IDLE_PID")
}

idle_stop() {
  kill -TERM "$IDLE_PID" 2>/dev/null
  wait_until 5 ended "$IDLE_PID" || fail "quorix-idle did not end on SIGTERM"
  wait "$IDLE_PID" 2>/dev/null
}

starts() { grep -c '^start' "$IDLE_LOG"; }
has_starts() { [ "$(starts)" -ge "$1" ]; }
last_start_ns() { grep '^start' "$IDLE_LOG" | tail -n 1 | cut -d' ' -f2; }
last_saver_pid() { grep '^start' "$IDLE_LOG" | tail -n 1 | cut -d' ' -f3; }
# The stand-in ends as the real saver does on input.
end_saver() {
  local pid
  pid=$(last_saver_pid)
  kill -TERM "$pid" 2>/dev/null
  wait_until 5 eval '[ "$(grep -c "^end" "$IDLE_LOG")" -ge "$(starts)" ]' ||
    fail "the stand-in saver $pid did not end"
}

# delay_since NS: seconds, with two decimals, from NS to the last start.
delay_since() { awk -v a="$1" -v b="$(last_start_ns)" 'BEGIN { printf "%.2f", (b - a) / 1e9 }'; }

idle_rounds() {
  local t=$1 n=$2 round before input_at delay
  idle_start "$t"
  # What the host needs to watch the session is there before the first input.
  wait_until 10 eval 'grep -q . "$WORK/idle.out" || [ -e /proc/$IDLE_PID ]'
  for ((round = 1; round <= n; round++)); do
    # The input comes between these two moments; the delay is counted from the first, where
    # the session does not say when it took it.
    INPUT_AT_NS=
    before=$(now_ns)
    idle_input || fail "round $round: no input reached the session"
    input_at=${INPUT_AT_NS:-$before}
    wait_until $((t + 20)) has_starts "$round" ||
      fail "round $round: no saver started; quorix-idle said: $(cat "$WORK/idle.out")"
    delay=$(delay_since "$input_at")
    # The host may never start the saver before the idle time is over, as the session counts
    # it: KWin's timers are Qt's coarse ones, which may fire 5 % early.
    awk -v d="$(delay_since "$before")" -v t="$t" 'BEGIN { exit !(d >= t * 0.94) }' ||
      fail "round $round: the saver started $delay s after the last input, before the $t s"
    [ "$(grep '^start' "$IDLE_LOG" | tail -n 1 | cut -d' ' -f4)" = /s ] ||
      fail "round $round: the saver was started as $(grep '^start' "$IDLE_LOG" | tail -n 1)"
    DELAYS+=("$delay")
    if [ "$round" = 1 ]; then
      # Idle on while it runs: no second saver.
      wait_until $((2 * t + 1)) has_starts 2 && fail "a second saver started while one ran"
    fi
    end_saver
  done
  pass "$n rounds: the saver started after $t s idle each time, re-armed by input, one at a time"
  echo "delays (s): ${DELAYS[*]}; median $(printf '%s\n' "${DELAYS[@]}" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'), range $(printf '%s\n' "${DELAYS[@]}" | sort -n | head -n 1)-$(printf '%s\n' "${DELAYS[@]}" | sort -n | tail -n 1)"
  # While it waits: its memory, and its CPU time over a spell.
  local rss ticks_before ticks_after
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$IDLE_PID/status")
  ticks_before=$(awk '{ print $14 + $15 }' "/proc/$IDLE_PID/stat")
  idle_input
  wait_until $((t + 20)) has_starts $((n + 1)) || fail "no saver after the last round"
  ticks_after=$(awk '{ print $14 + $15 }' "/proc/$IDLE_PID/stat")
  echo "waiting: RSS ${rss} kB, CPU $((ticks_after - ticks_before)) ticks over one idle wait"
  idle_stop
  [ "$(grep -c '^end' "$IDLE_LOG")" = "$(starts)" ] || fail "the saver did not end with quorix-idle"
  pass "quorix-idle ends on SIGTERM and takes its saver with it"
}

idle_locker() {
  local t=$1
  idle_start "$t" --lock-after 1 --lock "echo \"lock \$(date +%s%N)\" >>'$IDLE_LOG'"
  wait_until 10 eval '[ -e /proc/$IDLE_PID ]'
  idle_input || fail "no input reached the session"
  wait_until $((t + 20)) has_starts 1 || fail "no saver started before the locker"
  wait_until 20 grep -q '^lock' "$IDLE_LOG" ||
    fail "the locker did not run: $(cat "$IDLE_LOG" "$WORK/idle.out")"
  # The saver gave the locker its place.
  [ "$(grep -oE '^(start|end|lock)' "$IDLE_LOG" | tr '\n' ' ')" = "start end lock " ] ||
    fail "saver and locker came as: $(cat "$IDLE_LOG")"
  wait_until $((t + 2)) has_starts 2 && fail "a saver started again while the user was away"
  [ "$(grep -c '^lock' "$IDLE_LOG")" = 1 ] || fail "the locker ran more than once"
  pass "--lock-after: the locker runs in the saver's place after the further idle time, once"
  idle_stop
}

idle_held() {
  local t=$1
  shift
  # A host started after a long idle spell starts the saver at once: the spell begins here.
  idle_input || fail "no input reached the session"
  idle_start "$t"
  "${IDLE_RUN[@]}" "$@" >"$WORK/hold.out" 2>&1 &
  local hold=$!
  PIDS+=("$hold")
  wait_until 20 grep -qx held "$WORK/hold.out" ||
    fail "the application did not hold: $(cat "$WORK/hold.out")"
  idle_input || fail "no input reached the session"
  has_starts 1 && fail "the saver started before the application held idleness (a loaded machine?)"
  wait_until $((2 * t + 2)) has_starts 1 && fail "a saver started while an application held idleness"
  kill -TERM "$hold"
  wait "$hold" 2>/dev/null
  wait_until $((2 * t + 20)) has_starts 1 || fail "no saver once the application let go"
  pass "a held idleness starts no saver; once let go, the saver comes"
  end_saver
  idle_stop
}
