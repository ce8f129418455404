# quorix.zip as a Windows user unpacks it: test_install_zip.sh quorix.zip quorix.scr STRIP EPOCH
# SOURCE_DIR, where quorix.scr is the program as built and EPOCH the release's time. Its entries,
# in order: the built program stripped, and the README's Windows section and the licence as texts
# for Notepad (a byte-order mark, CRLF); every entry of the release's time, and the same zip made
# again from the same files.
set -uo pipefail
zip=${1:?usage: $0 quorix.zip quorix.scr strip epoch source-dir}
built=${2:?usage: $0 quorix.zip quorix.scr strip epoch source-dir}
strip=${3:?usage: $0 quorix.zip quorix.scr strip epoch source-dir}
epoch=${4:?usage: $0 quorix.zip quorix.scr strip epoch source-dir}
src=${5:?usage: $0 quorix.zip quorix.scr strip epoch source-dir}
work=$(mktemp -d /tmp/quorix-zip.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

python3 - "$zip" "$work" <<'EOF' || fail "cannot read $zip"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    with open(sys.argv[2] + "/entries", "w") as out:
        for info in archive.infolist():
            out.write("%s %04d-%02d-%02d %02d:%02d:%02d\n" % ((info.filename,) + info.date_time))
    archive.extractall(sys.argv[2] + "/unpacked")
EOF
names=$(cut -d' ' -f1 "$work/entries" | tr '\n' ' ')
[ "$names" = "quorix.scr README.txt LICENSE.txt " ] || fail "the zip holds '$names'"
when=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
others=$(grep -v " $when\$" "$work/entries")
[ -z "$others" ] || fail "entries not of the release's time ($when): $others"
echo "ok: quorix.scr, README.txt and LICENSE.txt, all of $when"

SOURCE_DATE_EPOCH=$epoch "$strip" -o "$work/stripped.scr" "$built" || fail "cannot strip $built"
cmp -s "$work/stripped.scr" "$work/unpacked/quorix.scr" || fail "quorix.scr is not the built one stripped"
echo "ok: quorix.scr is the built program stripped ($(stat -c %s "$work/stripped.scr") bytes)"

# notepad_text FILE TEXT: FILE is TEXT with a byte-order mark and a CR before every LF, and no
# other CR.
notepad_text() {
  [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$1 has no byte-order mark"
  [ "$(tail -c +4 "$1" | tr -d '\r')" = "$2" ] || fail "$1 is not the text it should be"
  [ "$(tr -cd '\r' <"$1" | wc -c)" = "$(tr -cd '\n' <"$1" | wc -c)" ] &&
    ! tail -c +4 "$1" | sed -n '/\r$/!p' | grep -q . || fail "$1 has a line break that is not CRLF"
}
section=$(awk '/^## Windows$/ { on = 1; print; next } on && /^## / { exit } on' "$src/README.md")
[ -n "$section" ] || fail "README.md has no Windows section"
notepad_text "$work/unpacked/README.txt" "$section"
notepad_text "$work/unpacked/LICENSE.txt" "$(cat "$src/LICENSE")"
echo "ok: README.txt is the README's Windows section and LICENSE.txt the licence, both CRLF with a BOM"

python3 "$src/windows/make_zip.py" zip "$work/again.zip" "$epoch" "$src/README.md" "$src/LICENSE" \
  "$work/stripped.scr" || fail "make_zip.py fails"
cmp -s "$zip" "$work/again.zip" || fail "the zip made again from the same files differs"
echo "ok: made again from the same files, the same zip"
