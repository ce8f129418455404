# The installer under wine, silent (/S), then the uninstaller it leaves, each as a user's script
# would run them: test_installer.sh quorix.scr WINE PREFIX SETUP.exe VERSION [user|allusers],
# where quorix.scr is the stripped program that the installer holds, with the licence and the
# notices it installs beside it (LICENSE.txt, THIRD-PARTY.txt).
#   user: the per-user install into a folder of long names (so that the saver is set by its short
#     path), the saver set where asked and the one before kept across a second install and put
#     back; the saver left alone where not asked, or where the user has picked another since; the
#     settings kept, or removed where asked.
#   allusers: /ALLUSERS (wine runs as an administrator): System32, Program Files and HKLM.
source "$(dirname "$0")/wine.sh" "$1" "$2" "$3"
SETUP=${4:?usage: $0 quorix.scr wine prefix setup.exe version [user|allusers]}
VERSION=${5:?usage: $0 quorix.scr wine prefix setup.exe version [user|allusers]}
MODE=${6:-user}


DESKTOP='HKCU\Control Panel\Desktop'
ENTRY='Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorix'

# win_echo VARIABLE: a variable of wine's environment (%LOCALAPPDATA%, ...).
win_echo() { "$WINE" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r' | sed 's/ *$//'; }
unix_of() { "$WINE" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# reg_query KEY [/v NAME]: what `reg query` lists; 1 where reg says there is no such key or
# value. Any other failure of reg (a busy wine) is no answer: it is asked again, and 2 after the
# last try.
reg_query() {
  local out err=$WORK/reg.err try
  for try in 1 2 3 4 5; do
    if out=$("$WINE" reg query "$@" 2>"$err"); then
      tr -d '\r' <<<"$out"
      return 0
    fi
    # reg says so on its output, not on its errors
    grep -q 'Unable to find the specified registry' <<<"$out" && return 1
  done
  echo "reg query $* failed $try times: $(tr -d '\r' <<<"$out") $(tr -d '\r' <"$err")" >&2
  return 2
}
# reg_value KEY NAME: the value's data as `reg query` shows it (0x1 for a DWORD); 1 when absent,
# 2 when reg gave no answer.
# value_in LISTING NAME: the same from a listing of the whole key, KEY's values read at once.
reg_value() {
  local listing
  listing=$(reg_query "$1" /v "$2") || return
  value_in "$listing" "$2"
}
value_in() {
  awk -F '    ' -v name="$2" '$2 == name { print $4; found = 1 } END { exit !found }' <<<"$1"
}
expect_value() { expect_in "$1" "$(reg_query "$1" /v "$2")" "$2" "$3"; }
# expect_in KEY LISTING NAME DATA
expect_in() {
  local got
  got=$(value_in "$2" "$3") || fail "$1 has no $3 (wanted '$4')"
  [ "$got" = "$4" ] || fail "$1 $3 is '$got', not '$4'"
}
expect_no_value() {
  local got status
  got=$(reg_value "$1" "$2")
  status=$?
  [ "$status" = 0 ] && fail "$1 $2 is '$got', where it should be absent"
  [ "$status" = 2 ] && fail "reg gave no answer for $1 $2"
  return 0
}
key_gone() {
  reg_query "$1" >/dev/null
  [ "$?" = 1 ]
}
# The uninstaller's copy (NSIS runs it from a folder ~nsuN.tmp in %TEMP%) has ended.
uninstaller_ended() { ! pgrep -f '~nsu[0-9]*[.]tmp.Un[.]exe' >/dev/null; }

install() {
  "$WINE" "$SETUP" /S "$@" >/dev/null 2>&1 || fail "the installer ($*) exits with $?"
}

# uninstall ROOT ARGS...: runs the entry's QuietUninstallString (with ARGS) as the programs list
# would. The uninstaller copies itself to %TEMP% and leaves at once; its copy takes the entry
# away last of all.
uninstall() {
  local root=$1 quiet program
  shift
  quiet=$(reg_value "$root\\$ENTRY" QuietUninstallString) || fail "no QuietUninstallString"
  program=$(sed -n 's/^"\([^"]*\)" \/S$/\1/p' <<<"$quiet")
  [ -n "$program" ] || fail "QuietUninstallString is '$quiet', not '\"…\\uninstall.exe\" /S'"
  "$WINE" "$program" /S "$@" >/dev/null 2>&1 || fail "the uninstaller exits with $?"
  wait_until 60 key_gone "$root\\$ENTRY" || fail "the uninstaller left its entry in $root"
  # It takes the entry away last: the next install must not meet it still at work.
  wait_until 60 uninstaller_ended || fail "the uninstaller did not end after taking its entry away"
}

# check_install ROOT FOLDER SCR: the program in place (the stripped one), the uninstaller, the
# licence and the notices beside it or in FOLDER, and the programs list's entry naming them.
check_install() {
  local root=$1 folder=$2 scr=$3 key="$1\\$ENTRY" size entry uninstaller text texts
  uninstaller=$(unix_of "$folder\\uninstall.exe")
  cmp -s "$(unix_of "$scr")" "$SCR" || fail "$scr is not the built program"
  [ -f "$uninstaller" ] || fail "no $folder\\uninstall.exe"
  texts=$(dirname "$SCR")
  for text in LICENSE.txt THIRD-PARTY.txt; do
    cmp -s "$(unix_of "$folder\\$text")" "$texts/$text" || fail "$folder\\$text is not $texts/$text"
  done
  entry=$(reg_query "$key")
  expect_in "$key" "$entry" DisplayName Quorix
  expect_in "$key" "$entry" DisplayVersion "$VERSION"
  expect_in "$key" "$entry" Publisher "The Quorix developers"
  expect_in "$key" "$entry" UninstallString "\"$folder\\uninstall.exe\""
  expect_in "$key" "$entry" QuietUninstallString "\"$folder\\uninstall.exe\" /S"
  expect_in "$key" "$entry" DisplayIcon "$scr"
  expect_in "$key" "$entry" InstallLocation "$folder"
  expect_in "$key" "$entry" NoModify 0x1
  expect_in "$key" "$entry" NoRepair 0x1
  size=$(($(stat -c %s "$SCR" "$uninstaller" "$texts/LICENSE.txt" "$texts/THIRD-PARTY.txt" |
    paste -sd+)))
  expect_in "$key" "$entry" EstimatedSize "$(printf '0x%x' $(((size + 1023) / 1024)))"
  pass "installed: $scr, $folder\\uninstall.exe and the two texts, the entry in $root"
}

# saver_is_ours SCR: SCRNSAVE.EXE names SCR, by whatever form of its path.
saver_is_ours() {
  local saver
  saver=$(reg_value "$DESKTOP" SCRNSAVE.EXE) || fail "no SCRNSAVE.EXE"
  [ "$(unix_of "$saver")" -ef "$(unix_of "$1")" ] || fail "SCRNSAVE.EXE is '$saver', not $1"
  expect_value "$DESKTOP" ScreenSaveActive 1
}

other='C:\windows\system32\other.scr'

if [ "$MODE" = allusers ]; then
  sys='C:\windows\system32'
  folder='C:\Program Files\Quorix'
  wine_reg_add "$DESKTOP" SCRNSAVE.EXE REG_SZ "$other"
  "$WINE" reg delete "$DESKTOP" /v ScreenSaveActive /f >/dev/null 2>&1
  install /ALLUSERS /SETSAVER=1
  check_install HKLM "$folder" "$sys\\quorix.scr"
  key_gone "HKCU\\$ENTRY" || fail "an all-users install has an entry in HKCU"
  saver_is_ours "$sys\\quorix.scr"
  expect_value "HKLM\\$ENTRY" PreviousScreenSaver "$other"
  uninstall HKLM
  [ ! -e "$(unix_of "$sys\\quorix.scr")" ] || fail "the uninstaller left System32's quorix.scr"
  [ ! -e "$(unix_of "$folder")" ] || fail "the uninstaller left $folder"
  expect_value "$DESKTOP" SCRNSAVE.EXE "$other"
  expect_no_value "$DESKTOP" ScreenSaveActive
  pass "all users: System32 and Program Files emptied, HKLM's entry gone, the saver put back"
  exit 0
fi

local_app=$(win_echo LOCALAPPDATA)
app_data=$(win_echo APPDATA)
[ -n "$local_app" ] && [ -n "$app_data" ] || fail "no LOCALAPPDATA or APPDATA in wine"

# 1. Asked to set the saver, over another one, installed twice: the saver of before is kept (not
# our own, set by the first install), and comes back with its switch at uninstall.
folder='C:\LongFolderName\QuorixScreenSaver'
wine_reg_add "$DESKTOP" SCRNSAVE.EXE REG_SZ "$other"
wine_reg_add "$DESKTOP" ScreenSaveActive REG_SZ 0
install /SETSAVER=1 "/D=$folder"
check_install HKCU "$folder" "$folder\\quorix.scr"
saver_is_ours "$folder\\quorix.scr"
saver=$(reg_value "$DESKTOP" SCRNSAVE.EXE)
[ "$saver" != "$folder\\quorix.scr" ] || fail "SCRNSAVE.EXE has the long path, not the short one"
expect_value "HKCU\\$ENTRY" PreviousScreenSaver "$other"
expect_value "HKCU\\$ENTRY" PreviousScreenSaveActive 0
# Again, into the folder of the first (the programs list's), with no /D.
install /SETSAVER=1
check_install HKCU "$folder" "$folder\\quorix.scr"
[ ! -e "$(unix_of "$local_app\\Programs\\Quorix")" ] || fail "the second install took another folder"
saver_is_ours "$folder\\quorix.scr"
expect_value "HKCU\\$ENTRY" PreviousScreenSaver "$other"
pass "the saver set by its short path '$saver', the one before kept across a second install"
uninstall HKCU
[ ! -e "$(unix_of "$folder")" ] || fail "the uninstaller left $folder: $(ls -A "$(unix_of "$folder")")"
expect_value "$DESKTOP" SCRNSAVE.EXE "$other"
expect_value "$DESKTOP" ScreenSaveActive 0
pass "uninstalled: the folder and the entry gone, the saver before put back with its switch"

# 2. Not asked: the saver stays as it is (none). The user then makes it the saver by its long path
# (as right-click → Install may) and saves settings: at uninstall the saver, which would name a
# file no longer there, goes; the settings stay, and so does the folder that holds them.
"$WINE" reg delete "$DESKTOP" /v SCRNSAVE.EXE /f >/dev/null 2>&1
folder="$local_app\\Programs\\Quorix"
install
check_install HKCU "$folder" "$folder\\quorix.scr"
expect_no_value "$DESKTOP" SCRNSAVE.EXE
expect_no_value "HKCU\\$ENTRY" PreviousScreenSaver
pass "a silent install without /SETSAVER=1 leaves the saver alone"
wine_reg_add "$DESKTOP" SCRNSAVE.EXE REG_SZ "$folder\\quorix.scr"
mkdir -p "$(unix_of "$app_data")/Quorix"
printf '[Quorix]\r\nNumber=7\r\n' >"$(unix_of "$folder\\quorix.ini")"
printf '[Quorix]\r\nNumber=8\r\n' >"$(unix_of "$app_data\\Quorix\\quorix.ini")"
uninstall HKCU
expect_no_value "$DESKTOP" SCRNSAVE.EXE
left=$(ls -A "$(unix_of "$folder")")
[ "$left" = quorix.ini ] || fail "the install's folder holds '$left', not quorix.ini alone"
[ -f "$(unix_of "$app_data\\Quorix\\quorix.ini")" ] || fail "the uninstaller took %APPDATA%'s quorix.ini"
pass "uninstalled: the saver naming our file gone, the settings kept"

# 3. Set, then the user picks another saver, and uninstalls asking for the settings to go: the
# other saver stays; both settings files and their folders go.
install /SETSAVER=1
saver_is_ours "$folder\\quorix.scr"
third='C:\windows\system32\third.scr'
wine_reg_add "$DESKTOP" SCRNSAVE.EXE REG_SZ "$third"
uninstall HKCU /REMOVESETTINGS=1
expect_value "$DESKTOP" SCRNSAVE.EXE "$third"
[ ! -e "$(unix_of "$folder")" ] || fail "/REMOVESETTINGS=1 left $folder"
[ ! -e "$(unix_of "$app_data\\Quorix")" ] || fail "/REMOVESETTINGS=1 left %APPDATA%\\Quorix"
pass "uninstalled with /REMOVESETTINGS=1: the user's own saver kept, the settings gone"
