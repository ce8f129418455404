#!/usr/bin/env bash
# The saver under wine as the session treats it: the system asking for a saver while ours runs
# starts nothing; the screen's size changing moves the cover with it; another program taking the
# activation, a close request and the session's end each end it with 0.
source "$(dirname "$0")/saver_lib.sh"
start_xvfb -screen 0 1280x1024x24
xrandr --newmode 1024x768_test 63.5 1024 1072 1176 1328 768 771 775 798 -hsync +vsync &&
  xrandr --addmode screen 1024x768_test || fail "Xvfb takes no second mode"

SCREEN_SIZE=1280x1024 start_saver
host send screensave
picture_goes_on || fail "no frame after the request"
running "$QPID" || fail "the system's request for a saver ended it"
[ "$(covers | wc -l)" = 1 ] || fail "covers after the request: $(covers)"
pass "the system's request for a saver changes nothing"

xrandr --output screen --mode 1024x768_test || fail "xrandr cannot change the size"
wait_until 20 eval '[ "$(host screen | head -n 1)" = "primary 1024x768" ]' ||
  fail "wine does not see the new size: $(host screen)"
# Wine tells a program of the change only if it asks; Windows broadcasts it. The tool does so.
host send displaychange
wait_until 20 has_cover "0,0 1024x768 popup topmost toolwindow" ||
  fail "the cover did not follow the screen: $(covers)"
[ "$(covers | wc -l)" = 1 ] || fail "covers after the change: $(covers)"
picture_goes_on && running "$QPID" || fail "the saver stopped at the change"
pass "the cover follows the screen's new size"
xrandr --output screen --mode 1280x1024 || fail "xrandr cannot change the size back"
wait_until 20 eval '[ "$(host screen | head -n 1)" = "primary 1280x1024" ]' ||
  fail "wine does not see the size back: $(host screen)"
host send displaychange
wait_until 20 has_cover "0,0 1280x1024 popup topmost toolwindow" ||
  fail "the cover did not follow the screen back: $(covers)"
xdotool key a
ends_with_zero "a key after the changes"

# message | what it is
while IFS='|' read -r message what; do
  SCREEN_SIZE=1280x1024 start_saver
  case ${message// /} in
    activate) host activate >/dev/null ;;
    *) host send "${message// /}" ;;
  esac
  ends_with_zero "$what"
done <<'CASES'
activate   |another program taking the activation
close      |a close request (WM_CLOSE)
endsession |the session's end (WM_ENDSESSION)
CASES
