#!/usr/bin/env bash
# The name and description screen-saver hosts list us by are readable without running us.
source "$(dirname "$0")/lib.sh"
dump=$(readelf -p .quorix_ident "$QUORIX") || fail "no .quorix_ident section"
grep -q ']  SCRNSAVE: Quorix $' <<<"$dump" || fail "description missing or not exact: $dump"
grep -q ']  QUORIX$' <<<"$dump" || fail "module name missing: $dump"
pass "module identity"
