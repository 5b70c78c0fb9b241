; The Windows installer of Morvane (NSIS 3, Debian's nsis: makensis).
;   makensis -INPUTCHARSET UTF8 -DVERSION=0.1.0 -DFILES=DIR -DICON=ICO -DOUTFILE=SETUP.EXE morvane.nsi
; FILES holds morvane.exe, morvane-plain.exe, morvane-cli.exe, README.txt,
; LICENSE.txt and THIRD-PARTY.txt; ICON is the installer's icon. Per user, without administrator rights:
; the programs go to %LOCALAPPDATA%\Programs\Morvane, the shortcuts to the
; user's Start menu, the registry entries under HKCU. A .1CD file gets the
; entry "Открыть с помощью Morvane" in its menu and Morvane in "Open with";
; its default program stays what it was. /S installs and uninstalls silently.
; A 64-bit installer for the 64-bit programs (and for Wine without its 32-bit half).
Target amd64-unicode
!include "MUI2.nsh"

!ifndef VERSION
  !error "VERSION is not given (-DVERSION=...)"
!endif
!ifndef FILES
  !error "FILES is not given (-DFILES=folder of the programs)"
!endif
!ifndef OUTFILE
  !define OUTFILE "morvane-${VERSION}-win64-setup.exe"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvane"
!define PROGID "Morvane.Database"

Name "Morvane ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Morvane"
InstallDirRegKey HKCU "Software\Morvane" "InstallDir"
RequestExecutionLevel user
SetCompressor /SOLID lzma
ShowInstDetails show
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "Morvane"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка Morvane ${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\morvane.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Section "Morvane"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${FILES}\morvane.exe"
  File "${FILES}\morvane-plain.exe"
  File "${FILES}\morvane-cli.exe"
  File "${FILES}\README.txt"
  File "${FILES}\LICENSE.txt"
  File "${FILES}\THIRD-PARTY.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "Software\Morvane" "InstallDir" "$INSTDIR"

  CreateDirectory "$SMPROGRAMS\Morvane"
  CreateShortcut "$SMPROGRAMS\Morvane\Morvane.lnk" "$INSTDIR\morvane.exe"
  CreateShortcut "$SMPROGRAMS\Morvane\Morvane (простая сборка).lnk" "$INSTDIR\morvane-plain.exe"
  CreateShortcut "$SMPROGRAMS\Morvane\Удалить Morvane.lnk" "$INSTDIR\Uninstall.exe"

  ; The menu entry of every .1CD file, and Morvane among the programs that
  ; open it; the file type's own default is not touched.
  WriteRegStr HKCU "Software\Classes\SystemFileAssociations\.1CD\shell\Morvane" "" "Открыть с помощью Morvane"
  WriteRegStr HKCU "Software\Classes\SystemFileAssociations\.1CD\shell\Morvane" "Icon" "$INSTDIR\morvane.exe,0"
  WriteRegStr HKCU "Software\Classes\SystemFileAssociations\.1CD\shell\Morvane\command" "" '"$INSTDIR\morvane.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "Файл базы 1С:Предприятия"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\morvane.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\morvane.exe" "%1"'
  WriteRegNone HKCU "Software\Classes\.1CD\OpenWithProgids" "${PROGID}"
  WriteRegStr HKCU "Software\Classes\Applications\morvane.exe" "FriendlyAppName" "Morvane"
  WriteRegStr HKCU "Software\Classes\Applications\morvane.exe\SupportedTypes" ".1CD" ""
  WriteRegStr HKCU "Software\Classes\Applications\morvane.exe\shell\open\command" "" '"$INSTDIR\morvane.exe" "%1"'

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Morvane ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\morvane.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Morvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\morvane.exe"
  Delete "$INSTDIR\morvane-plain.exe"
  Delete "$INSTDIR\morvane-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Morvane\Morvane.lnk"
  Delete "$SMPROGRAMS\Morvane\Morvane (простая сборка).lnk"
  Delete "$SMPROGRAMS\Morvane\Удалить Morvane.lnk"
  RMDir "$SMPROGRAMS\Morvane"
  DeleteRegKey HKCU "Software\Classes\SystemFileAssociations\.1CD\shell\Morvane"
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  DeleteRegValue HKCU "Software\Classes\.1CD\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.1CD\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\.1CD"
  DeleteRegKey HKCU "Software\Classes\Applications\morvane.exe"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Morvane"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
