; The Snapwick installer: a per-user installation that needs no administrator rights.
;
; Built by CMake with makensis, once per architecture:
;   makensis -DARCH=x86_64|i686 -DVERSION=3.0.0 -DBINDIR=<folder of the programs>
;            -DSRCDIR=<repository> -DOUTFILE=<installer> snapwick.nsi
;
; It installs Snapwick.exe, Haltrix.exe, sendscreenshot.htm and ThirdPartyNotices.txt (the
; licences of the third-party code in Snapwick.exe, also shown on the licence page) into the
; user's local programs folder, starts Snapwick at every logon (the Run key), adds a Start-menu shortcut and an entry
; in the user's list of installed programs. A running Snapwick is ended with Haltrix before its
; files are replaced, and started again afterwards. The uninstaller keeps the user's settings.

Unicode true
!if "${ARCH}" == "x86_64"
    Target amd64-unicode
!else
    Target x86-unicode
!endif

!define PRODUCT "Snapwick"
!define PUBLISHER "Korvelnet"
!define EDITOR_TITLE "Korvelnet Pixquill "
!define INSTANCE_MUTEX "Snapwick_Mutex_Object"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Snapwick"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
ManifestDPIAware true
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!define MUI_ICON "${SRCDIR}\src\resources\images\snapwick.ico"
!define MUI_UNICON "${SRCDIR}\src\resources\images\snapwick.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Snapwick.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Snapwick now"

!insertmacro MUI_PAGE_WELCOME
; The third-party code's licences, to read: they ask for no agreement.
!define MUI_PAGE_HEADER_TEXT "Third-party code"
!define MUI_PAGE_HEADER_SUBTEXT "The licences of code by others that Snapwick contains."
!define MUI_LICENSEPAGE_TEXT_TOP "Snapwick contains third-party code under these licences."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "They are also installed beside Snapwick as ThirdPartyNotices.txt."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${BINDIR}\ThirdPartyNotices.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var WasRunning

; Ends a running Snapwick with the given Haltrix and waits until its process has let go of the
; instance mutex (the window goes first, the settings are saved after it).
!macro StopSnapwick HALTRIX
    StrCpy $WasRunning 0
    FindWindow $0 "" "${EDITOR_TITLE}"
    ${If} $0 != 0
        StrCpy $WasRunning 1
        ExecWait '"${HALTRIX}"'
        StrCpy $1 0
        ${Do}
            System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${INSTANCE_MUTEX}") p .r2'
            ${If} $2 == 0
                ${Break}
            ${EndIf}
            System::Call 'kernel32::CloseHandle(p r2)'
            Sleep 100
            IntOp $1 $1 + 1
        ${LoopUntil} $1 >= 300
        ; The process ends right after it closes the mutex.
        Sleep 300
    ${EndIf}
!macroend

Section "Snapwick" SecMain
    SectionIn RO
    SetShellVarContext current
    InitPluginsDir
    File "/oname=$PLUGINSDIR\Haltrix.exe" "${BINDIR}\Haltrix.exe"
    !insertmacro StopSnapwick "$PLUGINSDIR\Haltrix.exe"

    SetOutPath "$INSTDIR"
    SetOverwrite on
    File "${BINDIR}\Snapwick.exe"
    File "${BINDIR}\Haltrix.exe"
    File "${BINDIR}\sendscreenshot.htm"
    File "${BINDIR}\ThirdPartyNotices.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\Snapwick.exe"'
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Snapwick.exe" "" \
        "$INSTDIR\Snapwick.exe" 0 SW_SHOWNORMAL "" "Capture and mark up the screen"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Snapwick.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

    ; A Snapwick that ran before the update runs again afterwards, also after a silent
    ; install; an interactive install offers it on its last page.
    ${If} $WasRunning == 1
    ${AndIf} ${Silent}
        Exec '"$INSTDIR\Snapwick.exe"'
    ${EndIf}
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    !insertmacro StopSnapwick "$INSTDIR\Haltrix.exe"
    Delete "$INSTDIR\Snapwick.exe"
    Delete "$INSTDIR\Haltrix.exe"
    Delete "$INSTDIR\sendscreenshot.htm"
    Delete "$INSTDIR\ThirdPartyNotices.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; The settings (HKCU\Software\Korvel_Glimmora) stay for a later installation.
SectionEnd
