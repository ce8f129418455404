#!/usr/bin/env bash
# The settings dialog under wine at a scale of 150 % (144 dots per inch): every place, font and
# the client area grow by half, edges rounded, the frame the system's at that scale.
# Usage: test_dialog_dpi.sh quorix.scr wine prefix dialog_probe.exe click_cases.txt version
usage="usage: $0 quorix.scr wine prefix dialog_probe.exe click_cases.txt version"
source "$(dirname "$0")/wine.sh" "$1" "$2" "$3"
PROBE=${4:?$usage}
source "$(dirname "$0")/dialog_lib.sh"
start_xvfb
dialog_prefix 144

expected_rows='window #32770 "スクリーンセーバーの設定" client=497x321 frame=fixed owner=none font="System"/-20/400
1010 groupbox "線の太さ" 36,264,290,50 font="ＭＳ ゴシック"/-18/400
1020 groupbox "線の数" 24,12,314,74 font="ＭＳ ゴシック"/-18/400
1021 label "少" 48,48,18,18 font="ＭＳ ゴシック"/-18/400
1022 hscroll,tab "" 84,48,194,18 range=1..30 pos=16 hint=16本
1023 label "多" 288,48,18,18 font="ＭＳ ゴシック"/-18/400
1043 label "速" 288,216,18,18 font="ＭＳ ゴシック"/-18/400
1 defbutton,tab "設定" 360,36,122,38 font="System"/-20/400
2 button,tab "ｷｬﾝｾﾙ" 360,84,122,38 font="System"/-20/400
1003 button,tab "標準に戻す" 360,132,122,38 font="ＭＳ ゴシック"/-18/400
1050 icon "" 396,204,48,48'
own=$(probe tree --own "$(wine_path "$WORK/none.ini")") || fail "the probe's own dialog: $own"
missing=$(grep -vxF -f <(echo "$own") <<<"$expected_rows")
[ -z "$missing" ] || fail "at 150 % these rows are missing:
$missing
the dialog shows:
$own"
grep -q '^1051 label-wrap .* 360,252,110,45 font="ＭＳ ゴシック"/-23/700/italic$' <<<"$own" ||
  fail "Label7 at 150 %: $(grep '^1051 ' <<<"$own")"
pass "at 150 %: client 497 x 321, places and fonts scaled"

start_scr /c
scr=$(probe tree) || fail "quorix.scr /c: $scr"
grep -q '^window .* client=497x321 ' <<<"$scr" || fail "quorix.scr at 150 %: $(head -n 1 <<<"$scr")"
grep -qx '1 defbutton,tab "設定" 360,36,122,38 font=?' <<<"$scr" || fail "quorix.scr's 設定: $scr"
probe act cancel >/dev/null
wait_exit "$QPID" 20
[ "$CODE" = 0 ] || fail "exit $CODE"
pass "quorix.scr /c at 150 %: the same client area and places"
