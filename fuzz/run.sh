#!/usr/bin/env bash
# Builds the settings-file fuzzers with clang and runs each for a bounded time:
#   fuzz/run.sh [build folder, default build-fuzz] [seconds per target, default 30]
# Fails on a crash, a sanitizer report or a build error. The committed seed corpus is copied
# first, so the run never adds to it; findings go to the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-build-fuzz}
seconds=${2:-30}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# A build folder of its own, configured once with clang; the fuzzers link the real layer.
cxx=${CXX_FUZZ:-clang++}
if [ ! -f "$out/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$out" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORIX_FUZZ=ON -DBUILD_TESTING=OFF -DQUORIX_BENCH=OFF >"$out/configure.log" 2>&1 ||
    { cat "$out/configure.log"; exit 1; }
fi

status=0
for target in profile_read profile_write; do
  binary="$out/fuzz/${target}_fuzzer"
  echo "== $target: building"
  cmake --build "$out" --target "${target}_fuzzer" -j "$(nproc)" >"$out/$target-build.log" 2>&1 ||
    { tail -n 40 "$out/$target-build.log"; echo "== $target: FAILED to build"; status=1; continue; }

  corpus="$out/corpus-$target"
  rm -rf "$corpus"
  mkdir -p "$corpus" "$out/findings-$target"
  cp "$root/fuzz/corpus/"* "$corpus/"
  log="$out/$target.log"
  echo "== $target: fuzzing for ${seconds}s"
  if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$binary" "$corpus" \
    -dict="$root/fuzz/profile.dict" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/findings-$target/" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "== $target: FAILED (log: $log, input in $out/findings-$target/)"
    status=1
    continue
  fi
  # UBSan reports that do not stop the run still count as failures.
  if grep -q "runtime error:" "$log"; then
    grep -m 5 -A 5 "runtime error:" "$log"
    echo "== $target: FAILED with a sanitizer report (log: $log)"
    status=1
    continue
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  files=$(find "$corpus" -type f | wc -l)
  bytes=$(du -sb "$corpus" | cut -f1)
  echo "== $target: ok, ${executions:-?} executions, corpus $files files ($bytes bytes)"
done
exit $status
