; The Windows installer: gaugefit.exe and its read-me in Program Files, a
; Start-menu folder, and an uninstaller that removes exactly what this
; installer put there. The pilot's settings (%APPDATA%\Gaugefit.cfg) and the
; panels and their backups are never touched.
;   makensis -DVERSION=x.y.z -DEXE=path\gaugefit.exe -DREADME=path\README.txt
;            -DOUTFILE=path\Gaugefit-x.y.z-win64-setup.exe gaugefit.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Gaugefit"

Name "Gaugefit ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Gaugefit"
InstallDirRegKey HKLM "Software\Gaugefit" "InstallDir"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Gaugefit"
VIAddVersionKey "FileDescription" "Gaugefit ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Gaugefit contributors"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Gaugefit"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "/oname=gaugefit.exe" "${EXE}"
  File "/oname=README.txt" "${README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Gaugefit"
  CreateShortcut "$SMPROGRAMS\Gaugefit\Gaugefit.lnk" "$INSTDIR\gaugefit.exe"
  CreateShortcut "$SMPROGRAMS\Gaugefit\Gaugefit read-me.lnk" "$INSTDIR\README.txt"
  CreateShortcut "$SMPROGRAMS\Gaugefit\Uninstall Gaugefit.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "Software\Gaugefit" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Gaugefit"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\gaugefit.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Gaugefit\Gaugefit.lnk"
  Delete "$SMPROGRAMS\Gaugefit\Gaugefit read-me.lnk"
  Delete "$SMPROGRAMS\Gaugefit\Uninstall Gaugefit.lnk"
  RMDir "$SMPROGRAMS\Gaugefit"

  Delete "$INSTDIR\gaugefit.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Removed only when empty: anything else in it is not ours to delete.
  RMDir "$INSTDIR"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Gaugefit"
SectionEnd
