# quorix.zip as a Windows user unpacks it: test_install_zip.sh quorix.zip quorix.scr STRIP EPOCH
# SOURCE_DIR, where quorix.scr is the program as built and EPOCH the release's time. Its entries,
# in order: the built program stripped, and the README's Windows section, the licence and the
# third-party notices as texts for Notepad (a byte-order mark, CRLF); every entry of the release's
# time, and the same zip made again from the same files. The notices quote the toolchain's
# copyright file word for word.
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
[ "$names" = "quorix.scr README.txt LICENSE.txt THIRD-PARTY.txt " ] ||
  fail "the zip holds '$names'"
when=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
others=$(grep -v " $when\$" "$work/entries")
[ -z "$others" ] || fail "entries not of the release's time ($when): $others"
echo "ok: quorix.scr, README.txt, LICENSE.txt and THIRD-PARTY.txt, all of $when"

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
notepad_text "$work/unpacked/THIRD-PARTY.txt" "$(cat "$src/windows/THIRD-PARTY.txt")"
echo "ok: README.txt is the README's Windows section, LICENSE.txt the licence and THIRD-PARTY.txt" \
  "the notices, all CRLF with a BOM"

# Each notice as Debian's copyright file of mingw-w64 gives it: its Copyright and License lines,
# then the licence's text with the " ." lines blank and the first space of each line gone (expat's
# text is a paragraph of its own there).
python3 - /usr/share/doc/mingw-w64-x86-64-dev/copyright "$src/windows/THIRD-PARTY.txt" <<'EOF' ||
import sys
with open(sys.argv[1], encoding="utf-8") as text:
    paragraphs = [p.split("\n") for p in text.read().split("\n\n")]
with open(sys.argv[2], encoding="utf-8") as text:
    notices = text.read()
def paragraph(first):
    found = [p for p in paragraphs if p[0] == first]
    if len(found) != 1:
        sys.exit(f"{sys.argv[1]} has no paragraph '{first}'")
    return found[0]
def licence_text(lines):
    return "\n".join("" if line == " ." else line[1:] for line in lines)
for first in ("Files: mingw-w64-libraries/winpthreads/*",
              "Files: mingw-w64-libraries/winpthreads/include/pthread.h",
              "Files: mingw-w64-crt/gdtoa/*"):
    lines = paragraph(first)
    at = next(i for i, line in enumerate(lines) if line.startswith("License:"))
    fields = [line for line in lines[:at + 1] if line.startswith(("Copyright:", "License:"))]
    text = licence_text(lines[at + 1:]) or licence_text(paragraph(lines[at])[1:])
    if "\n".join(fields) + "\n\n" + text + "\n" not in notices:
        sys.exit(f"THIRD-PARTY.txt lacks the notice of '{first}' as Debian gives it")
EOF
  fail "THIRD-PARTY.txt is not the toolchain's notices"
echo "ok: THIRD-PARTY.txt has winpthreads' and gdtoa's notices as Debian's copyright gives them"

python3 "$src/windows/make_zip.py" text "$work/LICENSE.txt" "$src/LICENSE" &&
  python3 "$src/windows/make_zip.py" text "$work/THIRD-PARTY.txt" "$src/windows/THIRD-PARTY.txt" &&
  python3 "$src/windows/make_zip.py" zip "$work/again.zip" "$epoch" "$src/README.md" \
    "$work/LICENSE.txt" "$work/THIRD-PARTY.txt" "$work/stripped.scr" || fail "make_zip.py fails"
cmp -s "$zip" "$work/again.zip" || fail "the zip made again from the same files differs"
echo "ok: made again from the same files, the same zip"
