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
!define FOLDER_NOT_FREE "Please choose a new or empty folder: ${PRODUCT} keeps its folder to your account alone."
!define FOLDER_NOT_RESTRICTED "The folder could not be kept to your account alone, so ${PRODUCT} was not installed there."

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
!include "WinVer.nsh"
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
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckInstallFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var WasRunning

; Whether $INSTDIR can be Snapwick's folder: a new or empty folder, or an earlier installation.
; Any other folder's contents would be given to the user alone with it (below); the result is
; in $0 (1 when it can).
Function IsInstallFolderFree
    StrCpy $0 1
    ${If} ${FileExists} "$INSTDIR\Snapwick.exe"
        Return
    ${EndIf}
    ClearErrors
    FindFirst $1 $2 "$INSTDIR\*.*"
    ${DoUntil} ${Errors}
        ${If} $2 != "."
        ${AndIf} $2 != ".."
            StrCpy $0 0
            ${Break}
        ${EndIf}
        FindNext $1 $2
    ${Loop}
    FindClose $1
FunctionEnd

Function CheckInstallFolder
    Call IsInstallFolderFree
    ${If} $0 == 0
        MessageBox MB_ICONEXCLAMATION|MB_OK "${FOLDER_NOT_FREE}"
        Abort
    ${EndIf}
FunctionEnd

; Gives the installation folder to the current user (and the system) alone, with no access
; inherited from above: a folder chosen outside the user's profile (C:\Snapwick, say) would
; otherwise let other users of the machine put a DLL beside the programs or replace them.
; The result is in $0: 1 when the folder's access was set.
Function RestrictInstallFolder
    StrCpy $0 0
    System::Call 'kernel32::GetCurrentProcess() p .r1'
    System::Call 'advapi32::OpenProcessToken(p r1, i 0x0008, *p .r1) i .r2'
    ${If} $2 == 0
        Return
    ${EndIf}
    System::Call 'advapi32::GetTokenInformation(p r1, i 1, p 0, i 0, *i .r3)'
    System::Alloc $3
    Pop $4
    System::Call 'advapi32::GetTokenInformation(p r1, i 1, p r4, i r3, *i .r3) i .r2'
    ${If} $2 != 0
        ; TOKEN_USER begins with the user's SID.
        System::Call '*$4(p .r5)'
        System::Call 'advapi32::ConvertSidToStringSidW(p r5, *p .r6) i .r2'
        ${If} $2 != 0
            System::Call '*$6(&w256 .r7)'
            System::Call 'kernel32::LocalFree(p r6)'
            System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "D:P(A;OICI;FA;;;$7)(A;OICI;FA;;;SY)", i 1, *p .r8, p 0) i .r2'
            ${If} $2 != 0
                System::Call 'advapi32::GetSecurityDescriptorDacl(p r8, *i .r9, *p .R0, *i .R1)'
                ; SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION
                System::Call 'advapi32::SetNamedSecurityInfoW(w "$INSTDIR", i 1, i 0x80000004, p 0, p 0, p R0, p 0) i .r2'
                ${If} $2 == 0
                    StrCpy $0 1
                ${EndIf}
                System::Call 'kernel32::LocalFree(p r8)'
            ${EndIf}
        ${EndIf}
    ${EndIf}
    System::Free $4
    System::Call 'kernel32::CloseHandle(p r1)'
FunctionEnd

; The programs need Windows 10 or later (their manifests and their build say the same).
Function .onInit
    ${IfNot} ${AtLeastWin10}
        MessageBox MB_ICONSTOP|MB_OK "${PRODUCT} needs Windows 10 or later." /SD IDOK
        Abort
    ${EndIf}
FunctionEnd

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

    ; A silent installation into another folder gets the same check as the folder page.
    Call IsInstallFolderFree
    ${If} $0 == 0
        MessageBox MB_ICONSTOP|MB_OK "${FOLDER_NOT_FREE}" /SD IDOK
        Abort
    ${EndIf}
    SetOutPath "$INSTDIR"
    Call RestrictInstallFolder
    ${If} $0 == 0
        MessageBox MB_ICONSTOP|MB_OK "${FOLDER_NOT_RESTRICTED}" /SD IDOK
        Abort
    ${EndIf}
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
