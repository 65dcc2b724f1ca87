; The Windows installer, for every user of the machine:
;   the VST3 bundle into the 64-bit Common Files VST3 folder, where hosts look for plug-ins;
;   the CLAP module with its sndfile.dll into a folder of its own in the 64-bit Common Files CLAP folder,
;   which CLAP hosts search with its sub-folders (a component of its own, selected by default);
;   optionally the host program and its demo into Program Files\<product>;
;   an uninstaller there, registered in Apps & Features.
; An earlier installation is removed by its own uninstaller first, so an install over any version leaves
; exactly this version's files. The uninstaller removes exactly the files and folders the installer made
; (a folder only once empty) and its registry key. /S installs and uninstalls silently.
; Neither touches anything while a program holds one of the files open (a host with the plug-in loaded, a
; render with the host program): the user is asked to close it and retry, or to cancel; silently (/S)
; they exit with code 32 (ERROR_SHARING_VIOLATION) and change nothing. The installation is registered
; before its files are written, so that one stopped half-way can still be uninstalled.
; The installer is a 64-bit program: 32-bit Windows refuses to start it.
; Built by cmake/Product.cmake with these defines: IDENTITY (the product's identity), BUNDLE (the bundle
; folder), CLAP_DIR (the folder of Tessivar.clap and its sndfile.dll), HOST_PROGRAM (tessivar-host.exe),
; DEMO (the demo folder), OUTFILE.
Unicode true
Target amd64-unicode
!include "${IDENTITY}"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT_NAME}"
!define VST3_FOLDER "$COMMONFILES64\VST3"
!define BUNDLE_FOLDER "${VST3_FOLDER}\${PRODUCT_NAME}.vst3"
!define CLAP_FOLDER "$COMMONFILES64\CLAP"
!define CLAP_PRODUCT_FOLDER "${CLAP_FOLDER}\${PRODUCT_NAME}"
!define UNINSTALLER "Uninstall.exe"

Name "${PRODUCT_NAME} ${PRODUCT_VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT_NAME}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; A file that cannot be written stops the installation (Retry or Abort): never a mixed bundle.
AllowSkipFiles off
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${PRODUCT_VERSION_QUAD}"
VIFileVersion "${PRODUCT_VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PRODUCT_VENDOR}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT_NAME} ${PRODUCT_VERSION} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PRODUCT_COPYRIGHT}"

Var createdVst3Folder ; 1 when this installation made the Common Files VST3 folder
Var createdClapFolder ; 1 when this installation made the Common Files CLAP folder

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The demo's files, once for installing and once for removing.
!macro DemoFiles action
    !insertmacro ${action} "pattern.mid"
    !insertmacro ${action} "render-demo.cmd"
    !insertmacro ${action} "sounds\slot-00.wav"
    !insertmacro ${action} "sounds\slot-01.wav"
    !insertmacro ${action} "sounds\slot-02.wav"
    !insertmacro ${action} "sounds\slot-03.wav"
    !insertmacro ${action} "sounds\slot-04.wav"
    !insertmacro ${action} "sounds\slot-05.wav"
    !insertmacro ${action} "sounds\slot-06.wav"
    !insertmacro ${action} "sounds\slot-07.wav"
    !insertmacro ${action} "sounds\slot-08.wav"
    !insertmacro ${action} "sounds\slot-09.wav"
    !insertmacro ${action} "sounds\slot-10.wav"
    !insertmacro ${action} "sounds\slot-11.wav"
!macroend
!macro InstallDemoFile name
    File "/oname=$INSTDIR\demo\${name}" "${DEMO}\${name}"
!macroend
!macro RemoveDemoFile name
    Delete "$INSTDIR\demo\${name}"
!macroend

; The files of an installation that a running program may hold open; $R9: the first one that cannot be
; opened for writing (it is in use), "" when none.
!macro CheckInUse path
    ${If} $R9 == ""
    ${AndIf} ${FileExists} "${path}"
        ClearErrors
        FileOpen $R8 "${path}" a
        ${If} ${Errors}
            StrCpy $R9 "${path}"
        ${Else}
            FileClose $R8
        ${EndIf}
    ${EndIf}
!macroend

; Before anything is touched: waits for the user to close what holds a file, or ends with code 32.
!macro RequireNothingInUse un
Function ${un}RequireNothingInUse
    retry:
    StrCpy $R9 ""
    !insertmacro CheckInUse "${BUNDLE_FOLDER}\Contents\x86_64-win\${PRODUCT_NAME}.vst3"
    !insertmacro CheckInUse "${BUNDLE_FOLDER}\Contents\x86_64-win\sndfile.dll"
    !insertmacro CheckInUse "${BUNDLE_FOLDER}\Contents\Resources\moduleinfo.json"
    !insertmacro CheckInUse "${CLAP_PRODUCT_FOLDER}\${PRODUCT_NAME}.clap"
    !insertmacro CheckInUse "${CLAP_PRODUCT_FOLDER}\sndfile.dll"
    !insertmacro CheckInUse "$INSTDIR\tessivar-host.exe"
    StrCmp $R9 "" 0 +2
    Return
    DetailPrint "In use: $R9"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$R9 is in use: a program holds it open, most likely a \
        host with ${PRODUCT_NAME} loaded. Close that program and press Retry, or press Cancel to leave \
        ${PRODUCT_NAME} as it is." /SD IDCANCEL IDRETRY retry
    DetailPrint "Nothing was changed."
    SetErrorLevel 32 ; ERROR_SHARING_VIOLATION
    Quit
FunctionEnd
!macroend
!insertmacro RequireNothingInUse ""
!insertmacro RequireNothingInUse "un."

!macro RequireAdministrator
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        MessageBox MB_OK|MB_ICONSTOP "${PRODUCT_NAME} is installed for every user of this computer: \
            please run this as an administrator." /SD IDOK
        SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
        Quit
    ${EndIf}
!macroend

Function .onInit
    !insertmacro RequireAdministrator
FunctionEnd

; The installed version's own uninstaller removes what it installed, whatever version it is.
Function RemoveEarlierInstallation
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
    ${OrIfNot} ${FileExists} "$0\${UNINSTALLER}"
        Return
    ${EndIf}
    DetailPrint "Removing the installed version from $0"
    ; A copy runs, so that the uninstaller can delete itself; _?= makes it run here and now.
    InitPluginsDir
    CopyFiles /SILENT "$0\${UNINSTALLER}" "$PLUGINSDIR\earlier-${UNINSTALLER}"
    ClearErrors
    ExecWait '"$PLUGINSDIR\earlier-${UNINSTALLER}" /S _?=$0' $1
    ${If} ${Errors}
    ${OrIf} $1 != 0
        MessageBox MB_OK|MB_ICONSTOP "The installed version of ${PRODUCT_NAME} could not be removed \
            (uninstaller exit code $1). Nothing was changed." /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    Delete "$PLUGINSDIR\earlier-${UNINSTALLER}"
FunctionEnd

; The uninstaller and its registration.
Function Register
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT_VENDOR}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${PRODUCT_URL}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${UNINSTALLER},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VST3FolderCreated" $createdVst3Folder
FunctionEnd

Section "-${PRODUCT_NAME} VST3 plug-in" SecPlugin
    Call RequireNothingInUse
    Call RemoveEarlierInstallation
    StrCpy $createdVst3Folder 0
    ${IfNot} ${FileExists} "${VST3_FOLDER}\*.*"
        StrCpy $createdVst3Folder 1
    ${EndIf}
    Call Register
    SetOutPath "${BUNDLE_FOLDER}\Contents\x86_64-win"
    File "${BUNDLE}/Contents/x86_64-win/${PRODUCT_NAME}.vst3"
    File "${BUNDLE}/Contents/x86_64-win/sndfile.dll"
    SetOutPath "${BUNDLE_FOLDER}\Contents\Resources"
    File "${BUNDLE}/Contents/Resources/moduleinfo.json"
SectionEnd

Section "CLAP plug-in" SecClap
    StrCpy $createdClapFolder 0
    ${IfNot} ${FileExists} "${CLAP_FOLDER}\*.*"
        StrCpy $createdClapFolder 1
    ${EndIf}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "CLAPFolderCreated" $createdClapFolder
    SetOutPath "${CLAP_PRODUCT_FOLDER}"
    File "${CLAP_DIR}/${PRODUCT_NAME}.clap"
    File "${CLAP_DIR}/sndfile.dll"
SectionEnd

Section "Host program and demo" SecHost
    SetOutPath "$INSTDIR"
    File "/oname=tessivar-host.exe" "${HOST_PROGRAM}"
    CreateDirectory "$INSTDIR\demo\sounds"
    !insertmacro DemoFiles InstallDemoFile
SectionEnd

Section "-Size"
    ; In KiB, as Apps & Features expects.
    ${GetSize} "${BUNDLE_FOLDER}" "/S=0K" $0 $1 $2
    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    IntOp $0 $0 + $1
    ${If} ${FileExists} "${CLAP_PRODUCT_FOLDER}\*.*"
        ${GetSize} "${CLAP_PRODUCT_FOLDER}" "/S=0K" $1 $2 $3
        IntOp $0 $0 + $1
    ${EndIf}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecClap} "${PRODUCT_NAME}.clap, the plug-in for CLAP hosts, into the \
        Common Files CLAP folder."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecHost} "tessivar-host.exe, a command-line VST3 host that renders \
        MIDI files through the plug-in, and a demo to render with it."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
    !insertmacro RequireAdministrator
FunctionEnd

Section "Uninstall"
    Call un.RequireNothingInUse
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "VST3FolderCreated"

    Delete "${BUNDLE_FOLDER}\Contents\x86_64-win\${PRODUCT_NAME}.vst3"
    Delete "${BUNDLE_FOLDER}\Contents\x86_64-win\sndfile.dll"
    Delete "${BUNDLE_FOLDER}\Contents\Resources\moduleinfo.json"
    RMDir "${BUNDLE_FOLDER}\Contents\x86_64-win"
    RMDir "${BUNDLE_FOLDER}\Contents\Resources"
    RMDir "${BUNDLE_FOLDER}\Contents"
    RMDir "${BUNDLE_FOLDER}"
    ${If} $0 = 1
        RMDir "${VST3_FOLDER}"
    ${EndIf}

    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "CLAPFolderCreated"
    Delete "${CLAP_PRODUCT_FOLDER}\${PRODUCT_NAME}.clap"
    Delete "${CLAP_PRODUCT_FOLDER}\sndfile.dll"
    RMDir "${CLAP_PRODUCT_FOLDER}"
    ${If} $0 = 1
        RMDir "${CLAP_FOLDER}"
    ${EndIf}

    Delete "$INSTDIR\tessivar-host.exe"
    !insertmacro DemoFiles RemoveDemoFile
    RMDir "$INSTDIR\demo\sounds"
    RMDir "$INSTDIR\demo"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
