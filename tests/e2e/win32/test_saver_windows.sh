#!/usr/bin/env bash
# The saver's tests that need windows of the system's own (the presenter's covers and preview),
# run in an X server of their own, where wine can make them: test_saver.exe's Covers and Preview
# tests, none of them skipped.
# Usage: test_saver_windows.sh quorix.scr wine prefix test_saver.exe
TESTS=${4:?usage: $0 quorix.scr wine prefix test_saver.exe}
source "$(dirname "$0")/wine.sh" "$1" "$2" "$3"
start_xvfb -screen 0 1024x768x24
"$WINE" "$TESTS" --gtest_filter='Covers.*:Preview.*' >"$WORK/tests.out" 2>&1
code=$?
tr -d '\r' <"$WORK/tests.out" | grep -E '^\[ *(OK|FAILED|SKIPPED) *\]|Failure|Expected|actual|Which'
[ "$code" = 0 ] || fail "the presenter's tests failed"
! grep -q 'SKIPPED \]' "$WORK/tests.out" || fail "tests skipped on a display"
grep -q 'OK \] Preview' "$WORK/tests.out" || fail "no preview test ran"
pass "the presenter's tests, with windows"
