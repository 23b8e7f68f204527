/*
 * Takes the program from start to end inside InitInstance. The named mutex tells whether another
 * instance runs; that and the command line choose one of four actions, and only RunEditor loads
 * the settings, runs the program and saves them. The mutex handle is a member, so it stays open
 * through the whole run and is closed in ExitInstance.
 */
#include "app/snapwick_app_win.h"

#include <commctrl.h>

#include <string>

#include "app/command_line_parser.h"
#include "app/program_win.h"
#include "app/quit_request_win.h"
#include "app/startup.h"
#include "build_config.h"
#include "settings/registry_store_win.h"

namespace {

constexpr wchar_t kMutexSuffix[] = L"_Mutex_Object";
constexpr wchar_t kAlreadyRunningText[] =
    L"The application is already running. Please use the application tray icon to launch!";
constexpr wchar_t kInformationCaption[] = L"Information";

}  // namespace

bool OneInstanceApp::InitInstance() {
    // The literal name, not the executable's: a renamed copy is still the same program.
    const std::wstring name = std::wstring(kApplicationName) + kMutexSuffix;
    m_mutex.reset(::CreateMutexW(nullptr, FALSE, name.c_str()));
    // For a name that already exists CreateMutexW still returns a valid handle, so the error code
    // decides, read before another call can change it.
    return !(m_mutex && ::GetLastError() == ERROR_ALREADY_EXISTS);
}

int OneInstanceApp::ExitInstance() {
    m_mutex.reset();
    return Application::ExitInstance();
}

SnapwickApp::SnapwickApp()
    : m_settings(SettingsDefaults{SNAPWICK_DEFAULT_SERVER, SNAPWICK_DEFAULT_SECURITY_KEY}) {}

bool SnapwickApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = 0xFF;
    ::InitCommonControlsEx(&controls);

    const CommandLineParser parser(CommandLine().c_str());
    const bool exitRequested = IsExitRequested(parser);
    // Asked even when an exit is requested, since DecideStartup needs both answers.
    const bool onlyInstance = OneInstanceApp::InitInstance();

    switch (DecideStartup(onlyInstance, exitRequested)) {
        case StartupAction::RunEditor:
            RunEditor();
            break;
        case StartupAction::DoNothing:
            break;
        case StartupAction::InformAlreadyRunning:
            ::MessageBoxW(nullptr, kAlreadyRunningText, kInformationCaption, MB_ICONINFORMATION);
            break;
        case StartupAction::RequestQuit:
            RequestRunningInstanceToQuit(kQuitWaitLimitMs);
            break;
    }
    return false;
}

void SnapwickApp::RunEditor() {
    // The application name comes first: the registry location depends on it, whatever the
    // executable is called.
    SetAppName(kApplicationName);
    SetRegistryKey(kRegistryKeyName);

    RegistryStore store(ProfileKeyPath());
    m_settings.Load(store, ProgramPath());
    Program program(m_settings, store);
    program.Run();
    // Reached also when Run returns at once because the editor's window could not be made.
    m_settings.Save(store);
}
