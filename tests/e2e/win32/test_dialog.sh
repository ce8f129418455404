#!/usr/bin/env bash
# The settings dialog of quorix.scr under wine: its window tree (places, texts, fonts, tab order,
# default button), its look, the hints, the clicks of the shared table and the files they leave,
# a refused save, Escape, and the owner named by /c:HWND.
# Usage: test_dialog.sh quorix.scr wine prefix dialog_probe.exe click_cases.txt version
usage="usage: $0 quorix.scr wine prefix dialog_probe.exe click_cases.txt version"
source "$(dirname "$0")/wine.sh" "$1" "$2" "$3"
PROBE=${4:?$usage}
CASES=${5:?$usage}
QUORIX_VERSION=${6:?$usage}
source "$(dirname "$0")/dialog_lib.sh"
start_xvfb
dialog_prefix
INI=$WORK/bin/quorix.ini

# The tree of a dialog opened by the probe itself, whose fonts it can read; no settings file.
expected_tree='window #32770 "スクリーンセーバーの設定" client=331x214 frame=fixed owner=none font="System"/-13/400
hints colour=FFFF00
1010 groupbox "線の太さ" 24,176,193,33 font="ＭＳ ゴシック"/-12/400
1011 radio,tab "細い" 32,190,61,15 font="ＭＳ ゴシック"/-12/400 checked
1012 radio "普通" 93,190,61,15 font="ＭＳ ゴシック"/-12/400 -
1013 radio "太い" 154,190,61,15 font="ＭＳ ゴシック"/-12/400 -
1020 groupbox "線の数" 16,8,209,49 font="ＭＳ ゴシック"/-12/400
1021 label "少" 32,32,12,12 font="ＭＳ ゴシック"/-12/400
1022 hscroll,tab "" 56,32,129,12 range=1..30 pos=16 hint=16本
1023 label "多" 192,32,12,12 font="ＭＳ ゴシック"/-12/400
1030 groupbox "線の長さ" 16,64,209,49 font="ＭＳ ゴシック"/-12/400
1031 label "短" 32,88,12,12 font="ＭＳ ゴシック"/-12/400
1032 hscroll,tab "" 56,88,129,12 range=2..50 pos=10 hint=10節
1033 label "長" 192,88,12,12 font="ＭＳ ゴシック"/-12/400
1040 groupbox "動作速度" 16,120,209,49 font="ＭＳ ゴシック"/-12/400
1041 label "遅" 32,144,12,12 font="ＭＳ ゴシック"/-12/400
1042 hscroll,tab "" 56,144,129,12 range=0..100 pos=71 hint=-
1043 label "速" 192,144,12,12 font="ＭＳ ゴシック"/-12/400
1 defbutton,tab "設定" 240,24,81,25 font="System"/-13/400
2 button,tab "ｷｬﾝｾﾙ" 240,56,81,25 font="System"/-13/400
1003 button,tab "標準に戻す" 240,88,81,25 font="ＭＳ ゴシック"/-12/400
1050 icon "" 264,136,32,32
1051 label-wrap " Quorix Ver.'"$QUORIX_VERSION"'" 240,168,73,30 font="ＭＳ ゴシック"/-15/700/italic
tab 1011 1022 1032 1042 1 2 1003
default 1'
own=$(probe tree --own "$(wine_path "$WORK/none.ini")") || fail "the probe's own dialog: $own"
[ "$own" = "$expected_tree" ] || fail "window tree differs:$(diff <(echo "$expected_tree") <(echo "$own"))"
pass "window tree: client 331 x 214, every control's place, text, kind and font, tab ring, default"

# quorix.scr's own dialog: the same tree (another process's fonts and hints cannot be read).
without_fonts() { sed -E 's/ font=("[^"]*")?[^ ]*//; s/ hint=[^ ]*//'; }
start_scr /c
scr=$(probe tree) || fail "quorix.scr /c: $scr"
[ "$(without_fonts <<<"$scr")" = "$(without_fonts <<<"$expected_tree")" ] ||
  fail "quorix.scr's dialog differs:$(diff <(without_fonts <<<"$expected_tree") <(without_fonts <<<"$scr"))"
pass "quorix.scr /c shows the same tree"

# The look: the glyphs drawn without their background, the hint up in aqua over a bar and
# following its position, none over the speed bar.
win=$(window_named "スクリーンセーバーの設定")
[ -n "$win" ] || fail "no X window for the dialog"
glyphs_drawn() {
  colours=$(colours_of "$win")
  grep -qx '#FF0000' <<<"$colours" && grep -qx '#B22222' <<<"$colours"
}
wait_until 10 glyphs_drawn || fail "the tick and cross are not drawn: $(tr '\n' ' ' <<<"$colours")"
grep -qx '#808000' <<<"$colours" && fail "a glyph's background is painted"
pass "glyphs drawn, their background left unpainted"
probe act hover=number >/dev/null
hint=$(probe hint) || fail "no hint over scrNumber: $hint"
[[ $hint == 'hint "16本" '* ]] || fail "hint over scrNumber: $hint"
aqua_at() { colours_of root "$1" | grep -qx '#00FFFF'; }
wait_until 10 aqua_at "${hint##* }" ||
  fail "the hint is not aqua: $(colours_of root "${hint##* }" | tr '\n' ' ')"
probe act number=23 >/dev/null
wait_until 10 hint_is 23本 || fail "hint after a move: $(probe hint)"
probe act hover=length >/dev/null
wait_until 10 hint_is 10節 || fail "hint over scrLength: $(probe hint)"
probe act hover=delay >/dev/null
probe hint --hidden >/dev/null || fail "a hint stays up over scrDelay"
pass "hints: 16本 in aqua over scrNumber, 23本 once moved there, 10節 over scrLength, none over scrDelay"
probe act cancel >/dev/null
wait_exit "$QPID" 20
[ "$CODE" = 0 ] || fail "the dialog exited with $CODE"

# The shared table: the same clicks give the same file as on the toolkit's form. Where no file
# was there, the save makes one with Windows' line break.
unescape() { printf '%b' "$1"; }
count=0
while IFS= read -r line; do
  [[ -z $line || $line == '#'* ]] && continue
  name=${line%% | *}
  rest=${line#* | }
  before=${rest%% | *}
  rest=${rest#* | }
  clicks=${rest%% | *}
  after=${rest#* | }
  rm -f "$INI"
  [ "$before" = - ] || unescape "$before" >"$INI"
  [ "$before" = - ] && after=${after//\\n/\\r\\n}
  start_scr /c
  # shellcheck disable=SC2086 # one click a word
  probe act $clicks >/dev/null || fail "$name: the clicks $clicks"
  wait_exit "$QPID" 20
  [ "$CODE" = 0 ] || fail "$name: exited with $CODE"
  case $after in
    -) [ -e "$INI" ] && fail "$name: wrote $(od -c "$INI")" ;;
    =) [ "$(od -c "$INI")" = "$(unescape "$before" | od -c)" ] || fail "$name: $(od -c "$INI")" ;;
    *) [ -f "$INI" ] && [ "$(od -c "$INI")" = "$(unescape "$after" | od -c)" ] ||
      fail "$name: expected $(unescape "$after" | od -c), got $(od -c "$INI" 2>&1)" ;;
  esac
  count=$((count + 1))
done <"$CASES"
[ "$count" -ge 5 ] || fail "only $count cases in $CASES"
pass "the $count cases of the shared click table leave their files"

# Escape is Cancel: nothing saved.
rm -f "$INI"
start_scr
probe act number=5 escape >/dev/null
wait_exit "$QPID" 20
[ "$CODE" = 0 ] && [ ! -e "$INI" ] || fail "Escape: exit $CODE, file $(cat "$INI" 2>&1)"
pass "Escape closes the dialog without saving"

# A refused save: a read-only file (which the program checks itself; root may write anything
# here). The box says so and the dialog stays, the file whole.
stored=$'[Quorix]\r\nNumber=3\r\n'
printf '%s' "$stored" >"$INI"
cp "$INI" "$WORK/stored.ini"
chmod a-w "$INI"
start_scr /c
probe act length=44 ok >/dev/null
box=$(probe box) || fail "no error box: $box"
expected_box="box \"Quorix\" text=\"$(wine_path "$INI") に書き込めません。\""
[ "${box%% icon=*}" = "$expected_box" ] && [ "${box##* }" = buttons=1 ] ||
  fail "error box: $box, not $expected_box with one button"
# The stop icon is the red one (the others are yellow and blue): red well above the rest.
icon_at=${box##*icon=}
import -window root -crop "${icon_at%% *}" "$WORK/icon.png" 2>/dev/null
read -r red green blue < <(convert "$WORK/icon.png" -resize '1x1!' \
  -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
[ "$red" -gt $((green + 40)) ] && [ "$red" -gt $((blue + 40)) ] ||
  fail "the box's icon is not the stop sign: mean colour $red $green $blue"
probe box --press >/dev/null || fail "the box does not go"
running "$QPID" && probe tree >/dev/null || fail "the dialog did not stay open"
cmp -s "$INI" "$WORK/stored.ini" || fail "the refused save changed the file: $(od -c "$INI")"
# Once the file may be written, the same dialog saves on the next try.
chmod u+w "$INI"
probe act ok >/dev/null
wait_exit "$QPID" 20
[ "$CODE" = 0 ] || fail "exit $CODE after a refused save and another try"
expected=$'[Quorix]\r\nNumber=3\r\nLength=44\r\nDelay=30\r\nThick=1\r\nAllDraw=0\r\n'
[ "$(od -c "$INI")" = "$(printf '%s' "$expected" | od -c)" ] || fail "the second try saved $(od -c "$INI")"
pass "a refused save shows the stop box with the path, keeps the file and the dialog, which saves on another try"

# /c:HWND: owned by that window, which is disabled while the dialog is up; a number that is no
# window, garbage and the other starts still open the dialog, with no owner.
"$WINE" "$PROBE" owner >"$WORK/owner.out" 2>&1 &
PIDS+=("$!")
owner_pid=$!
wait_until 20 grep -q '^owner ' "$WORK/owner.out" || fail "the probe made no window: $(cat "$WORK/owner.out")"
handle=$(sed -n 's/^owner \([0-9]*\).*/\1/p' "$WORK/owner.out")
start_scr "/c:$handle"
wait_until 20 grep -q '^dialog owner' "$WORK/owner.out" || fail "no dialog for /c:$handle"
grep -q '^dialog owner is ours, owner disabled' "$WORK/owner.out" ||
  fail "/c:$handle: $(cat "$WORK/owner.out")"
probe act cancel >/dev/null
wait_exit "$QPID" 20
[ "$CODE" = 0 ] || fail "exit $CODE with an owner"
wait_exit "$owner_pid" 20
grep -q '^after enabled' "$WORK/owner.out" || fail "the owner stays disabled: $(cat "$WORK/owner.out")"
pass "/c:$handle: the dialog is owned by that window and modal to it"
for args in "/c:$handle" "/c:12x" "/c:" "/c" "" "/x"; do
  # shellcheck disable=SC2086 # no argument at all for ""
  start_scr $args
  tree=$(probe tree) || fail "no dialog for '$args' ($tree)"
  grep -q '^window .* owner=none ' <<<"$tree" || fail "'$args': $(head -n 1 <<<"$tree")"
  probe act close >/dev/null
  wait_exit "$QPID" 20
  [ "$CODE" = 0 ] || fail "'$args': exit $CODE"
done
pass "a dead handle, garbage, /c, no argument and an unknown switch open the dialog with no owner"
