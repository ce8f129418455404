; Quorix's installer for 64-bit Windows, made by the build with makensis -INPUTCHARSET UTF8 and
;   -DVERSION=0.03 -DVERSION_QUAD=0.3.0.0 -DSCR=quorix.scr -DLICENSE=LICENSE.txt
;   -DNOTICES=THIRD-PARTY.txt -DICON=quorix.ico -DOUTFILE=setup.exe
;
; By default it installs for the user who runs it, with no administrator rights: quorix.scr and
; the uninstaller in %LOCALAPPDATA%\Programs\Quorix (or the folder chosen), the uninstaller in the
; user's programs list (HKCU). /ALLUSERS, run as an administrator, puts quorix.scr in System32,
; where Screen Saver Settings lists it for every user, the uninstaller in Program Files\Quorix and
; its entry in HKLM. The licence and the third-party notices (LICENSE.txt, THIRD-PARTY.txt) go
; beside the uninstaller.
;
; "Use Quorix as the screen saver" (ticked on the components page; /SETSAVER=1 in a silent
; install, /SETSAVER=0 unticks it) makes it the current user's saver, keeping the saver of before
; in the uninstaller's entry: the uninstaller puts that back if the saver is still ours then.
; The user's settings (quorix.ini) stay at uninstall unless "Remove my settings" is ticked
; (/REMOVESETTINGS=1 when silent).

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
; The files get the time they are installed at, and the installer is the same for the same files.
SetDateSave off

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorix"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_UPDATEINIFILE_SENDCHANGE 3

Name "Quorix"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quorix"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Quorix ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=0 "ProductName" "Quorix"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Quorix ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "The Quorix developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "MIT licence"

Var AllUsers ; 1 for the System32 install
Var Scr      ; where quorix.scr goes (or is)

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipForAllUsers
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$SYSDIR\control.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "desk.cpl,,@screensaver"
!define MUI_FINISHPAGE_RUN_TEXT "$(OpenSettings)"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; English first: the language of a system whose own the installer has not.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString ProgramSection ${LANG_ENGLISH} "Quorix (quorix.scr)"
LangString ProgramSection ${LANG_JAPANESE} "Quorix (quorix.scr)"
LangString SaverSection ${LANG_ENGLISH} "Use Quorix as the screen saver"
LangString SaverSection ${LANG_JAPANESE} "Quorix をスクリーン セーバーにする"
LangString SettingsSection ${LANG_ENGLISH} "Remove my settings (quorix.ini)"
LangString SettingsSection ${LANG_JAPANESE} "設定ファイル (quorix.ini) も削除する"
LangString OpenSettings ${LANG_ENGLISH} "Open Screen Saver Settings"
LangString OpenSettings ${LANG_JAPANESE} "スクリーン セーバーの設定を開く"
LangString NeedAdmin ${LANG_ENGLISH} \
  "Installing for all users (/ALLUSERS) needs administrator rights: run the installer as administrator."
LangString NeedAdmin ${LANG_JAPANESE} \
  "すべてのユーザー用のインストール (/ALLUSERS) には管理者の権限が必要です。管理者として実行してください。"

; NamesQuorix VALUE: $R9 is 1 when VALUE (a SCRNSAVE.EXE) names $Scr, in its long form or in the
; short one that Screen Saver Settings writes, else 0. $Scr must still exist.
!macro NamesQuorixFunction prefix
Function ${prefix}NamesQuorix
  Exch $R0
  Push $R1
  Push $R2
  StrCpy $R9 0
  GetFullPathName /SHORT $R1 $Scr
  ${If} $R0 != ""
    ${If} $R0 == $Scr
    ${OrIf} $R0 == $R1
      StrCpy $R9 1
    ${Else}
      GetFullPathName /SHORT $R2 $R0
      ${If} $R2 != ""
      ${AndIf} $R2 == $R1
        StrCpy $R9 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
!insertmacro NamesQuorixFunction ""
!insertmacro NamesQuorixFunction "un."

; The saver's on/off switch, as Screen Saver Settings sets it: the system's copy and the registry.
!macro SetSaverActive value
  System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i ${value}, p 0, \
    i ${SPIF_UPDATEINIFILE_SENDCHANGE})'
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "${value}"
!macroend

; The all-users install and uninstall need an administrator's rights, which Windows gives a
; program (an administrator's too) only when asked: started without them from a page (the apps
; list starts the uninstaller so), it asks by starting itself again elevated with the same
; switches, and MORE after them (the uninstaller's folder, which its copy in %TEMP% was given).
; Silent, or refused, it says so and ends with ERROR_ELEVATION_REQUIRED.
!macro RequireAdministrator more
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    ${IfNot} ${Silent}
      ${GetParameters} $1
      ClearErrors
      ExecShell "runas" "$EXEPATH" "$1${more}"
      ${IfNot} ${Errors}
        Quit
      ${EndIf}
    ${EndIf}
    MessageBox MB_OK|MB_ICONSTOP "$(NeedAdmin)" /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
!macroend

; AddFileSize FILE: $1 += FILE's size in bytes.
!macro AddFileSize file
  FileOpen $0 "${file}" r
  FileSeek $0 0 END $2
  FileClose $0
  IntOp $1 $1 + $2
!macroend

Section "$(ProgramSection)" ProgramSection
  SectionIn RO
  ${If} $AllUsers == 1
    StrCpy $Scr "$SYSDIR\quorix.scr"
    SetOutPath $SYSDIR
  ${Else}
    StrCpy $Scr "$INSTDIR\quorix.scr"
    SetOutPath $INSTDIR
  ${EndIf}
  File "/oname=quorix.scr" "${SCR}"
  SetOutPath $INSTDIR
  File "/oname=LICENSE.txt" "${LICENSE}"
  File "/oname=THIRD-PARTY.txt" "${NOTICES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The programs list's entry (HKCU, or HKLM for all users: SHCTX follows the install's context).
  ; A saver kept from an earlier install (PreviousScreenSaver) stays in it.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Quorix"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Quorix developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$Scr"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size in KB of what was installed: the program, the uninstaller and the two texts.
  StrCpy $1 0
  !insertmacro AddFileSize $Scr
  !insertmacro AddFileSize "$INSTDIR\uninstall.exe"
  !insertmacro AddFileSize "$INSTDIR\LICENSE.txt"
  !insertmacro AddFileSize "$INSTDIR\THIRD-PARTY.txt"
  IntOp $1 $1 + 1023
  IntOp $1 $1 / 1024
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

Section "$(SaverSection)" SaverSection
  ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ReadRegStr $2 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
  ; Installed over ourselves, the saver to put back is the one kept by the first install, if any;
  ; never our own file, which the uninstall removes.
  Push $1
  Call NamesQuorix
  ClearErrors
  ReadRegStr $3 SHCTX "${UNINSTALL_KEY}" "PreviousScreenSaver"
  ${If} $R9 == 1
    ${If} ${Errors}
      WriteRegStr SHCTX "${UNINSTALL_KEY}" "PreviousScreenSaver" ""
      WriteRegStr SHCTX "${UNINSTALL_KEY}" "PreviousScreenSaveActive" $2
    ${EndIf}
  ${Else}
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "PreviousScreenSaver" $1
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "PreviousScreenSaveActive" $2
  ${EndIf}
  ; Screen Saver Settings keeps the short form of the path where the volume has one (8.3 names),
  ; and Windows starts the saver by it.
  GetFullPathName /SHORT $0 $Scr
  ${If} $0 == ""
    StrCpy $0 $Scr
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $0
  !insertmacro SetSaverActive 1
SectionEnd

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
    !insertmacro RequireAdministrator ""
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES64\Quorix"
  ${EndIf}
  ; The saver is set where asked: ticked on the page, and with /SETSAVER=1 when silent.
  ClearErrors
  ${GetOptions} $R0 "/SETSAVER=" $R1
  ${If} ${Errors}
    ${If} ${Silent}
      StrCpy $R1 0
    ${Else}
      StrCpy $R1 1
    ${EndIf}
  ${EndIf}
  ${If} $R1 != 1
    SectionSetFlags ${SaverSection} 0
  ${EndIf}
FunctionEnd

Function SkipForAllUsers
  ${If} $AllUsers == 1
    Abort
  ${EndIf}
FunctionEnd

; The uninstaller. Its folder ($INSTDIR) tells the all-users install, whose entry in HKLM names it.

Section "un.$(ProgramSection)" UnProgramSection
  SectionIn RO
  ; The saver first, while quorix.scr is there to give its short name.
  ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  Push $1
  Call un.NamesQuorix
  ${If} $R9 == 1
    ClearErrors
    ReadRegStr $2 SHCTX "${UNINSTALL_KEY}" "PreviousScreenSaver"
    ${If} $2 == ""
      ; None before us (or one that another way of installing set): none after, rather than a
      ; saver that names a file no longer there.
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${Else}
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $2
    ${EndIf}
    ClearErrors
    ReadRegStr $3 SHCTX "${UNINSTALL_KEY}" "PreviousScreenSaveActive"
    ${If} $3 == 0
    ${OrIf} $3 == 1
      !insertmacro SetSaverActive $3
    ${ElseIfNot} ${Errors}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${EndIf}
  ${EndIf}
  Delete $Scr
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY.txt"
  Delete "$INSTDIR\uninstall.exe"
SectionEnd

Section /o "un.$(SettingsSection)" UnSettingsSection
  ; Beside the program (the per-user folder, or System32's administrator's file) and the user's
  ; own in %APPDATA%\Quorix.
  ${If} $AllUsers == 1
    Delete "$SYSDIR\quorix.ini"
    SetShellVarContext current
  ${Else}
    Delete "$INSTDIR\quorix.ini"
  ${EndIf}
  Delete "$APPDATA\Quorix\quorix.ini"
  RMDir "$APPDATA\Quorix"
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${EndIf}
SectionEnd

; Last, so that an entry gone means an uninstall done. The folder goes if nothing is left in it
; (settings that stay keep it).
Section "-un.Entry"
  RMDir $INSTDIR
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

Function un.onInit
  ClearErrors
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${IfNot} ${Errors}
  ${AndIf} $0 == $INSTDIR
    StrCpy $AllUsers 1
    !insertmacro RequireAdministrator " _?=$INSTDIR"
    SetShellVarContext all
    StrCpy $Scr "$SYSDIR\quorix.scr"
  ${Else}
    StrCpy $Scr "$INSTDIR\quorix.scr"
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVESETTINGS=" $R1
  ${IfNot} ${Errors}
  ${AndIf} $R1 == 1
    SectionSetFlags ${UnSettingsSection} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
