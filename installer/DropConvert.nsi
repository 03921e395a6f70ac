; DropConvert's installer, made on Linux by scripts/build with makensis:
;
;   makensis -DVERSION=1.0.0 -DCOPYRIGHT=<its holders> -DSTAGE=<folder of the files>
;            -DOUTFILE=<setup.exe> -DICON=<its icon> -DWELCOME=<its pages' picture>
;            -DLAME_SOURCE=<archive's name> -DFLAC_SOURCE=<archive's name> DropConvert.nsi
;
; It installs for the machine under the 32-bit Program Files, makes a Start
; menu entry, a desktop shortcut to drop files onto and Send To entries, and
; registers its uninstaller. /S installs silently. The uninstaller (/S too)
; removes exactly what this made, file by file: nothing a user put beside it,
; and no encoder or decoder of the user's own at C:\lame-3.93.

Unicode true
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"

!ifndef VERSION | COPYRIGHT | STAGE | OUTFILE | ICON | WELCOME | LAME_SOURCE | FLAC_SOURCE
  !error "VERSION, COPYRIGHT (the program's LegalCopyright), STAGE (the folder of the files to install), OUTFILE, ICON, WELCOME (the Welcome and Finish pages' 164x314 picture), LAME_SOURCE and FLAC_SOURCE (the names of LAME's and FLAC's source archives in STAGE) must be defined"
!endif

!define PRODUCT "DropConvert"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The Send To entries: the default quality, then two of the program's own.
!define SENDTO_DEFAULT "$SENDTO\${PRODUCT}.lnk"
!define SENDTO_V2 "$SENDTO\${PRODUCT} (MP3 V2, variable rate).lnk"
!define SENDTO_320 "$SENDTO\${PRODUCT} (MP3 320 kbps).lnk"
!define STARTMENU "$SMPROGRAMS\${PRODUCT}.lnk"
!define DESKTOP_LINK "$DESKTOP\${PRODUCT}.lnk"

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
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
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
  !insertmacro ${Do} "LICENSE.txt"
!macroend
!macro PutFile Name
  File "/oname=${Name}" "${STAGE}/${Name}"
!macroend
!macro RemoveFile Name
  Delete "$INSTDIR\${Name}"
!macroend

Function .onInit
  SetShellVarContext all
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
    ExecWait '"$0\Uninstall.exe" /S _?=$0'
    Delete "$0\Uninstall.exe"
    RMDir "$0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !insertmacro ProgramFiles PutFile
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Shortcuts start in the program's folder, as Explorer's own would.
  !define LINK_TEXT "Drop MP3, WAV, FLAC or AIFF files here to convert them"
  CreateShortcut "${STARTMENU}" "$INSTDIR\DropConvert.exe" "" "$INSTDIR\DropConvert.exe" 0 \
    SW_SHOWNORMAL "" "${LINK_TEXT}"
  CreateShortcut "${DESKTOP_LINK}" "$INSTDIR\DropConvert.exe" "" "$INSTDIR\DropConvert.exe" 0 \
    SW_SHOWNORMAL "" "${LINK_TEXT}"
  ; Send To is the installing user's: Windows has no Send To for all users.
  SetShellVarContext current
  CreateShortcut "${SENDTO_DEFAULT}" "$INSTDIR\DropConvert.exe" "" "$INSTDIR\DropConvert.exe" 0 \
    SW_SHOWNORMAL "" "${LINK_TEXT}"
  CreateShortcut "${SENDTO_V2}" "$INSTDIR\DropConvert.exe" "/mp3:V2" "$INSTDIR\DropConvert.exe" 0 \
    SW_SHOWNORMAL "" "${LINK_TEXT}, as MP3 of variable rate (V2)"
  CreateShortcut "${SENDTO_320}" "$INSTDIR\DropConvert.exe" "/mp3:320" "$INSTDIR\DropConvert.exe" 0 \
    SW_SHOWNORMAL "" "${LINK_TEXT}, as MP3 at 320 kbps"
  SetShellVarContext all

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\DropConvert.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  !insertmacro ProgramFiles RemoveFile
  Delete "$INSTDIR\Uninstall.exe"
  ; Only when empty: a file the user put there stays, and so does its folder.
  RMDir "$INSTDIR"

  Delete "${STARTMENU}"
  Delete "${DESKTOP_LINK}"
  SetShellVarContext current
  Delete "${SENDTO_DEFAULT}"
  Delete "${SENDTO_V2}"
  Delete "${SENDTO_320}"
  SetShellVarContext all

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
