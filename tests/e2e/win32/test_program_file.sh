# quorix.scr is a PE32+ GUI program whose imports are all DLLs that every 64-bit Windows has.
set -uo pipefail
scr=${1:?usage: $0 quorix.scr objdump}
objdump=${2:?usage: $0 quorix.scr objdump}
headers=$("$objdump" -p "$scr") || { echo "FAIL: objdump cannot read $scr" >&2; exit 1; }
grep -q 'file format pei-x86-64' <<<"$headers" || { echo "FAIL: not PE32+" >&2; exit 1; }
grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers" || {
  echo "FAIL: not a GUI program" >&2
  exit 1
}
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'a-z' 'A-Z' | sort -u)
echo "imports: $(tr '\n' ' ' <<<"$imports")"
status=0
while read -r dll; do
  case $dll in
    KERNEL32.DLL | USER32.DLL | GDI32.DLL | COMCTL32.DLL | WINMM.DLL | ADVAPI32.DLL | SHELL32.DLL | \
      MSVCRT.DLL | UCRTBASE.DLL | API-MS-WIN-CRT-*.DLL | VERSION.DLL | UXTHEME.DLL | SHLWAPI.DLL | \
      OLE32.DLL | DWMAPI.DLL | POWRPROF.DLL | WTSAPI32.DLL) ;;
    *) echo "FAIL: imports $dll, which is no system DLL" >&2; status=1 ;;
  esac
done <<<"$imports"
[ "$status" = 0 ] && echo "ok: a 64-bit GUI program importing system DLLs only"
exit "$status"
