; DropConvert's installer, made on Linux by scripts/build with makensis:
;
;   makensis -DVERSION=1.0.0 -DCOPYRIGHT=<its holders> -DSTAGE=<folder of the files>
;            -DOUTFILE=<setup.exe> -DICON=<its icon> -DWELCOME=<its pages' picture>
;            -DLAME_SOURCE=<archive's name> -DFLAC_SOURCE=<archive's name>
;            -DFFMPEG_SOURCE=<archive's name> DropConvert.nsi
;
; It installs for the machine under the 32-bit Program Files, makes a Start
; menu entry, a desktop shortcut to drop files onto and Send To entries, and
; registers its uninstaller. A page asks the quality of the MP3s that the
; desktop shortcut and the plain Send To entry make: 96 kbit/s (the
; program's own default), V2 or 320 kbit/s. /S installs silently, with
; /QUALITY=96|V2|320 for that choice (96 without it; any other quality is
; refused, with exit code 2 and nothing installed). The uninstaller (/S too)
; removes exactly what this made, file by file: nothing a user put beside it,
; and no encoder or decoder of the user's own at C:\lame-3.93; first, by the
; program's own clean-up (DropConvert.exe /cleanup), the work files that
; ended runs left in C:\ where they are still provably theirs, and then the
; record of runs the program keeps for the user, once nothing is in it.
;
; A running program's own file cannot be deleted, so every way of starting
; the uninstaller ends with its file removed by a process other than itself:
; - the quiet uninstall string runs it in place (_?=) under a command prompt
;   that waits for it (start /wait: NSIS's documented way of waiting for an
;   uninstaller) and then deletes its file and its folder; so the string
;   returns only once everything is gone, with the uninstaller's exit code,
;   or 3 when its file is still there;
; - run in place, it also starts as it ends a hidden command prompt that
;   deletes its file and folder once it has ended (for a prompt that may
;   not, and for _?= without one); not with /KEEPSELF, which the installer
;   gives when it uninstalls before installing again, removing the file
;   itself;
; - started without _?= (Apps' Uninstall button), it runs from NSIS's copy
;   of itself in Temp, which removes the original and, once it has ended,
;   is removed with its folder by a hidden command prompt.

Unicode true
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"

!ifndef VERSION | COPYRIGHT | STAGE | OUTFILE | ICON | WELCOME | LAME_SOURCE | FLAC_SOURCE | FFMPEG_SOURCE
  !error "VERSION, COPYRIGHT (the program's LegalCopyright), STAGE (the folder of the files to install), OUTFILE, ICON, WELCOME (the Welcome and Finish pages' 164x314 picture), LAME_SOURCE, FLAC_SOURCE and FFMPEG_SOURCE (the names of LAME's, FLAC's and FFmpeg's source archives in STAGE) must be defined"
!endif

!define PRODUCT "DropConvert"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; Each entry's name says the quality of the MP3s it makes, in kbit/s; a
; file's name cannot hold a slash, so its "/" is the division slash U+2215,
; which looks the same. The desktop
; shortcut and the plain Send To entry make those of the quality chosen, and
; are named as the entry of that quality is: the Send To entry of the
; quality chosen is the plain one, and no name is there twice.
!define NAME_96 "${PRODUCT} (MP3 96 kbit${U+2215}s)"
!define NAME_V2 "${PRODUCT} (MP3 V2, variable rate)"
!define NAME_320 "${PRODUCT} (MP3 320 kbit${U+2215}s)"
!define SENDTO_V2 "$SENDTO\${NAME_V2}.lnk"
!define SENDTO_320 "$SENDTO\${NAME_320}.lnk"
; One that keeps the originals where they are, and one that asks for the
; folder to put the MP3s into, with each drop.
!define SENDTO_V2_KEEP "$SENDTO\${PRODUCT} (MP3 V2, keep originals).lnk"
!define SENDTO_V2_FOLDER "$SENDTO\${PRODUCT} (MP3 V2, into a folder${U+2026}).lnk"
!define STARTMENU "$SMPROGRAMS\${PRODUCT}.lnk"
; Every name an installed version has given the desktop shortcut and the
; Send To entries, 1.0.0's too: the uninstaller removes each, whatever
; quality was chosen.
!macro EntryNames Do Folder
  !insertmacro ${Do} "${Folder}\${PRODUCT}.lnk"
  !insertmacro ${Do} "${Folder}\${NAME_96}.lnk"
  !insertmacro ${Do} "${Folder}\${NAME_V2}.lnk"
  !insertmacro ${Do} "${Folder}\${NAME_320}.lnk"
  !insertmacro ${Do} "${Folder}\${PRODUCT} (MP3 320 kbps).lnk"
!macroend
!macro RemoveEntry Path
  Delete "${Path}"
!macroend

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES32\${PRODUCT}"
; Installing over an older version goes where that one is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME}"
; The README for users, which the "Sorry," box sends them to as well.
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
; What the program does, and how it is used, in two lines.
!define MUI_WELCOMEPAGE_TEXT "DropConvert turns WAV, FLAC, AIFF and M4A files into MP3s, and MP3s into WAVs, with their tags and covers.$\r$\n$\r$\nTo use it, drop files or folders onto its desktop shortcut, or right-click them in Explorer and choose Send to, DropConvert.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
Page custom QualityPage QualityPageLeave
!insertmacro MUI_PAGE_INSTFILES
; Its text names the quality chosen, which only the page's showing knows.
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The files the installer puts in its folder, and the uninstaller removes:
; one list, so that the two cannot disagree.
!macro ProgramFiles Do
  !insertmacro ${Do} "DropConvert.exe"
  !insertmacro ${Do} "lame.exe"
  !insertmacro ${Do} "README.txt"
  !insertmacro ${Do} "LAME-COPYING.txt"
  !insertmacro ${Do} "${LAME_SOURCE}"
  !insertmacro ${Do} "flac.exe"
  !insertmacro ${Do} "FLAC-COPYING-GPL.txt"
  !insertmacro ${Do} "FLAC-COPYING-Xiph.txt"
  !insertmacro ${Do} "${FLAC_SOURCE}"
  !insertmacro ${Do} "ffmpeg.exe"
  !insertmacro ${Do} "FFMPEG-COPYING-LGPLv2.1.txt"
  !insertmacro ${Do} "FFMPEG-CONFIGURED.txt"
  !insertmacro ${Do} "${FFMPEG_SOURCE}"
  !insertmacro ${Do} "LICENSE.txt"
!macroend
!macro PutFile Name
  File "/oname=${Name}" "${STAGE}/${Name}"
!macroend
!macro RemoveFile Name
  Delete "$INSTDIR\${Name}"
!macroend

; The quality chosen: its name as the program's /mp3: takes it, the name of
; the entries that make it, and it in words.
Var Quality
Var QualityName
Var QualityWords
; The page's buttons.
Var Button96
Var ButtonV2
Var Button320

Function SetQuality
  Exch $R0
  ${If} $R0 == "V2"
    StrCpy $Quality "V2"
    StrCpy $QualityName "${NAME_V2}"
    StrCpy $QualityWords "variable bit rate V2 (about 190 kbit/s)"
  ${ElseIf} $R0 == "320"
    StrCpy $Quality "320"
    StrCpy $QualityName "${NAME_320}"
    StrCpy $QualityWords "320 kbit/s"
  ${Else}
    StrCpy $Quality "96"
    StrCpy $QualityName "${NAME_96}"
    StrCpy $QualityWords "96 kbit/s"
  ${EndIf}
  Pop $R0
FunctionEnd

Function .onInit
  SetShellVarContext all
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/QUALITY=" $R1
  ${If} ${Errors}
    StrCpy $R1 "96"
  ${ElseIf} $R1 != "96"
  ${AndIf} $R1 != "V2"
  ${AndIf} $R1 != "320"
    MessageBox MB_OK|MB_ICONSTOP "DropConvert's installer does not know the quality /QUALITY=$R1.$\r$\n$\r$\nIt takes /QUALITY=96 (96 kbit/s, the default), /QUALITY=V2 (variable, for music) or /QUALITY=320 (320 kbit/s). Nothing was installed." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  Push $R1
  Call SetQuality
FunctionEnd

; The page of the quality that the desktop shortcut and the plain Send To
; entry make.
Function QualityPage
  !insertmacro MUI_HEADER_TEXT "The quality of your MP3s" \
    "For the desktop shortcut and the plain DropConvert entry of Send To."
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateLabel} 0 0 100% 36u "WAV, FLAC, AIFF and M4A files dropped onto the desktop shortcut, or sent to the plain DropConvert entry, become MP3s of this quality. The other Send To entries keep their own: V2, 320 kbit/s, V2 beside the originals, and V2 into a folder you choose."
  Pop $0
  ${NSD_CreateRadioButton} 10u 44u -10u 14u "&96 kbit/s: small files, good for speech (the default)"
  Pop $Button96
  ${NSD_AddStyle} $Button96 ${WS_GROUP}
  ${NSD_CreateRadioButton} 10u 62u -10u 14u "V&2: variable, about 190 kbit/s, for music"
  Pop $ButtonV2
  ${NSD_CreateRadioButton} 10u 80u -10u 14u "&320 kbit/s: the most an MP3 holds, the largest files"
  Pop $Button320
  ${If} $Quality == "V2"
    ${NSD_Check} $ButtonV2
  ${ElseIf} $Quality == "320"
    ${NSD_Check} $Button320
  ${Else}
    ${NSD_Check} $Button96
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function FinishPageShow
  ${NSD_SetText} $mui.FinishPage.Text "DropConvert is installed.$\r$\n$\r$\nThe desktop shortcut and the Send To entry $QualityName make MP3s of $QualityWords. The other Send To entries make V2 and 320 kbit/s MP3s, keep the originals, or put the MP3s into a folder you choose."
FunctionEnd

Function QualityPageLeave
  ${NSD_GetState} $ButtonV2 $0
  ${NSD_GetState} $Button320 $1
  ${If} $0 == ${BST_CHECKED}
    Push "V2"
  ${ElseIf} $1 == ${BST_CHECKED}
    Push "320"
  ${Else}
    Push "96"
  ${EndIf}
  Call SetQuality
FunctionEnd

; The word on the stack as the command prompt reads it outside quotes (the
; folder after _?=, which NSIS wants unquoted): its special characters
; taken as they are.
Function CmdWord
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  StrCpy $R1 ""
  StrCpy $R2 0
  ${Do}
    StrCpy $R3 $R0 1 $R2
    ${If} $R3 == ""
      ${ExitDo}
    ${EndIf}
    ${If} $R3 == "&"
    ${OrIf} $R3 == "^"
    ${OrIf} $R3 == "|"
    ${OrIf} $R3 == "<"
    ${OrIf} $R3 == ">"
      StrCpy $R1 "$R1^"
    ${EndIf}
    StrCpy $R1 "$R1$R3"
    IntOp $R2 $R2 + 1
  ${Loop}
  StrCpy $R0 $R1
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Install"
  ; What is installed already, in this folder or another, is removed first
  ; by its own uninstaller, which knows its files: one copy is left, and
  ; none of an older version's files.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\Uninstall.exe"
    ; In place, and /KEEPSELF: this removes the uninstaller's file itself,
    ; before the new one is written.
    ExecWait '"$0\Uninstall.exe" /S /KEEPSELF _?=$0'
    Delete "$0\Uninstall.exe"
    RMDir "$0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !insertmacro ProgramFiles PutFile
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Shortcuts start in the program's folder, as Explorer's own would.
  !define LINK_TEXT "Drop MP3, WAV, FLAC, AIFF or M4A files here to convert them"
  CreateShortcut "${STARTMENU}" "$INSTDIR\DropConvert.exe" "" "$INSTDIR\DropConvert.exe" 0 \
    SW_SHOWNORMAL "" "${LINK_TEXT}"
  CreateShortcut "$DESKTOP\$QualityName.lnk" "$INSTDIR\DropConvert.exe" "/mp3:$Quality" \
    "$INSTDIR\DropConvert.exe" 0 SW_SHOWNORMAL "" "${LINK_TEXT}, as MP3 of $QualityWords"
  ; Send To is the installing user's: Windows has no Send To for all users.
  ; The plain entry, of the quality chosen, stands for the entry of its name
  ; below.
  SetShellVarContext current
  CreateShortcut "$SENDTO\$QualityName.lnk" "$INSTDIR\DropConvert.exe" "/mp3:$Quality" \
    "$INSTDIR\DropConvert.exe" 0 SW_SHOWNORMAL "" "${LINK_TEXT}, as MP3 of $QualityWords"
  ${If} $QualityName != "${NAME_V2}"
    CreateShortcut "${SENDTO_V2}" "$INSTDIR\DropConvert.exe" "/mp3:V2" \
      "$INSTDIR\DropConvert.exe" 0 SW_SHOWNORMAL "" "${LINK_TEXT}, as MP3 of variable rate (V2)"
  ${EndIf}
  ${If} $QualityName != "${NAME_320}"
    CreateShortcut "${SENDTO_320}" "$INSTDIR\DropConvert.exe" "/mp3:320" \
      "$INSTDIR\DropConvert.exe" 0 SW_SHOWNORMAL "" "${LINK_TEXT}, as MP3 of 320 kbit/s"
  ${EndIf}
  CreateShortcut "${SENDTO_V2_KEEP}" "$INSTDIR\DropConvert.exe" "/mp3:V2 /keep" \
    "$INSTDIR\DropConvert.exe" 0 SW_SHOWNORMAL "" \
    "${LINK_TEXT}, as MP3 of variable rate (V2) beside the originals, which stay"
  CreateShortcut "${SENDTO_V2_FOLDER}" "$INSTDIR\DropConvert.exe" "/mp3:V2 /to:?" \
    "$INSTDIR\DropConvert.exe" 0 SW_SHOWNORMAL "" \
    "${LINK_TEXT}, as MP3 of variable rate (V2) in a folder you choose; the originals stay"
  SetShellVarContext all

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\DropConvert.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  ; The command prompt waits for the uninstaller, then removes its file,
  ; which the uninstaller's own process could not, and the folder; its own
  ; del may be refused (a prompt that is not an administrator's), and the
  ; uninstaller's hidden helper removes the file then, which it waits for.
  Push "$INSTDIR"
  Call CmdWord
  Pop $0
  StrCpy $1 "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$SYSDIR\cmd.exe" /d /q /c start "" /wait "$1" /S _?=$0& if not errorlevel 1 \
(for /l %i in (1,1,60) do (del /f /q "$1" >nul 2>&1& if not exist "$1" \
(rd "$INSTDIR" 2>nul& exit 0)& ping -n 2 127.0.0.1 >nul)& exit 3)'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Notes in $R9 a file of the list that is still there.
!macro NoteKeptFile Name
  ${If} ${FileExists} "$INSTDIR\${Name}"
    StrCpy $R9 "$R9$\r$\n$INSTDIR\${Name}"
  ${EndIf}
!macroend

; A hidden command prompt that deletes FILE as soon as the process running
; it has ended (a running program's file cannot be deleted), then FOLDER when
; that is empty; it waits a minute at most.
!macro RemoveOnceEnded File Folder
  ExecShell "open" "$SYSDIR\cmd.exe" '/d /q /c for /l %i in (1,1,2000) do \
(del /f /q "${File}" >nul 2>&1& if not exist "${File}" (rd "${Folder}" 2>nul& exit 0))& \
for /l %i in (1,1,60) do (ping -n 2 127.0.0.1 >nul& del /f /q "${File}" >nul 2>&1& \
if not exist "${File}" (rd "${Folder}" 2>nul& exit 0))' SW_HIDE
!macroend

Section "Uninstall"
  ; Out of the program's folder, so that the folder can go.
  SetOutPath "$TEMP"
  ; What ended runs left behind goes while the program is there to judge
  ; it, and their records with it: the clean-up every drop begins with.
  ${If} ${FileExists} "$INSTDIR\DropConvert.exe"
    ExecWait '"$INSTDIR\DropConvert.exe" /cleanup'
  ${EndIf}
  !insertmacro ProgramFiles RemoveFile
  StrCpy $R9 ""
  !insertmacro ProgramFiles NoteKeptFile
  ${If} $R9 != ""
    ; Held open by another program (DropConvert itself, converting): the
    ; rest stays as it is, the uninstaller and its entry too, so that
    ; running it again finishes the work.
    MessageBox MB_OK|MB_ICONEXCLAMATION "DropConvert could not remove these files, which another program has open:$R9$\r$\n$\r$\nClose that program, and uninstall DropConvert again." /SD IDOK
    SetErrorLevel 2
  ${Else}
    Call un.RemoveTheRest
  ${EndIf}
  ${If} ${Silent}
    Call un.RemoveItselfOnceEnded
  ${EndIf}
SectionEnd

Function un.RemoveTheRest
  Delete "${STARTMENU}"
  !insertmacro EntryNames RemoveEntry "$DESKTOP"
  SetShellVarContext current
  !insertmacro EntryNames RemoveEntry "$SENDTO"
  Delete "${SENDTO_V2_KEEP}"
  Delete "${SENDTO_V2_FOLDER}"
  ; The record of runs the program keeps for this user, when nothing is in
  ; it: a run that is still going, or a work file it could not remove, is
  ; noted there, and stays. The folder picked last for "into a folder" is
  ; the program's only other file there.
  Delete "$LOCALAPPDATA\${PRODUCT}\Runs\last-folder.txt"
  RMDir "$LOCALAPPDATA\${PRODUCT}\Runs"
  RMDir "$LOCALAPPDATA\${PRODUCT}"
  SetShellVarContext all

  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ${If} $EXEFILE != "Uninstall.exe"
    ; NSIS's copy in Temp: the original that started it is ending, and its
    ; file can go in a moment.
    StrCpy $R0 0
    ${Do}
      Delete "$INSTDIR\Uninstall.exe"
      ${IfNot} ${FileExists} "$INSTDIR\Uninstall.exe"
      ${OrIf} $R0 >= 50
        ${ExitDo}
      ${EndIf}
      IntOp $R0 $R0 + 1
      Sleep 100
    ${Loop}
    ; Only when empty: a file the user put there stays, and so does its folder.
    RMDir "$INSTDIR"
  ${EndIf}
FunctionEnd

; Once the uninstaller has ended, its own file goes: NSIS's copy in Temp
; with its folder, or the one in the program's folder with that folder
; (unless the installer runs it, and removes it itself); not after a
; failure, when it stays to be run again.
Function un.RemoveItselfOnceEnded
  ${If} $EXEFILE != "Uninstall.exe"
    !insertmacro RemoveOnceEnded "$EXEPATH" "$EXEDIR"
  ${ElseIf} $R9 == ""
    ClearErrors
    ${GetOptions} "$CMDLINE" "/KEEPSELF" $R0
    ${If} ${Errors}
      !insertmacro RemoveOnceEnded "$EXEPATH" "$INSTDIR"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.onGUIEnd
  Call un.RemoveItselfOnceEnded
FunctionEnd
