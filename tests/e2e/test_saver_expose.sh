#!/usr/bin/env bash
# After another window covers the saver and goes away, the uncovered part shows black and the
# streaks come back only as they are stroked: no pixel lit after the cover that was not lit
# before it, and never an older stroke. A few frames run first (a hand-edited Delay of a second
# keeps them slow); then the saver is stopped, so that no frame falls inside the check and the
# display alone answers the exposure.
source "$(dirname "$0")/lib.sh"
start_xvfb

cat >"$WORK/bin/quorix.ini" <<'INI'
[Quorix]
Delay=1000
INI
screen_has_colour() { colours_of root | grep -qv '^#000000$'; }
# lit_mask IN OUT: every pixel that is not black, white; the rest black.
lit_mask() { convert "$1" -fill white +opaque black "$2"; }

xdotool mousemove 960 540
start_quorix /s
wait_until 20 has_window frmMain || fail "no saver window"
wait_until 10 screen_has_colour || fail "the first frame drew no streaks"
import -window root "$WORK/first.png"
changed() {
  import -window root "$WORK/now.png" && ! cmp -s <(convert "$WORK/first.png" rgb:-) \
    <(convert "$WORK/now.png" rgb:-)
}
wait_until 20 changed || fail "no later frame"

kill -STOP "$QPID"
import -window root "$WORK/before.png" || fail "no screenshot before the cover"
"$XTOOL" cover || fail "could not cover the screen"
import -window root "$WORK/after.png" || fail "no screenshot after the cover"
kill -CONT "$QPID"
running "$QPID" || fail "the saver ended under the cover"

lit_mask "$WORK/before.png" "$WORK/before-lit.png"
lit_mask "$WORK/after.png" "$WORK/after-lit.png"
# Lit after and not lit before.
convert "$WORK/after-lit.png" \( "$WORK/before-lit.png" -negate \) -compose multiply -composite \
  "$WORK/new.png"
share=$(convert "$WORK/new.png" -format '%[fx:mean*100]' info:)
[ "$share" = 0 ] || fail "$share % of the screen lit after the cover and not before"
pass "after the cover the screen shows no pixel that was not lit before"

xdotool key a
wait_exit "$QPID" 5
[ "$CODE" = 0 ] || fail "a key ended it with $CODE"
pass "a key still ends it with 0"
