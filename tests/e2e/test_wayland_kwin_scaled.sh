#!/usr/bin/env bash
# The saver on scaled KWin outputs, 200 % and 150 %: the picture at the output's own pixels,
# nothing in it but black and the streak colours (a picture the compositor had to scale would
# have blends of them and soft edges), and a key ends it with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/kwin.sh"

seen() { echo "$(wc -w <<<"$WL_SEEN") colours: $(tr '\n' ' ' <<<"$WL_SEEN" | head -c 200)"; }
shot_size() {
  wl_run python3 "$WL_DIR/bin/kwin_shot.py" Virtual-0 "$WL_DIR/shots/size.ppm" &&
    identify -format '%wx%h' "$WL_DIR/shots/size.ppm"
}

# Each output is 1920x1080 device pixels.
for case in 2:960x540 1.5:1280x720; do
  scale=${case%:*}
  start_kwin -s "$scale" 1 "${case#*:}"
  size=$(shot_size)
  [ "$size" = 1920x1080 ] ||
    fail "at $scale the output's picture is $size, not its 1920x1080 pixels"
  start_quorix /s
  wait_until 20 eval 'kw_only_streak_colours -c Virtual-0 && kw_has_streaks Virtual-0' ||
    fail "at $scale the saver shows $(seen)"
  for shot in 1 2; do
    wait_until 10 kw_only_streak_colours -c Virtual-0 ||
      fail "at $scale picture $shot shows $(seen)"
  done
  [ "$(wc -w <<<"$WL_SEEN")" -ge 3 ] || fail "at $scale too few streak colours: $WL_SEEN"
  pass "at scale $scale only black and the streak colours, at the output's own pixels"
  kw_input key:28
  ends_with_zero "at scale $scale a key"
  stop_session
done
