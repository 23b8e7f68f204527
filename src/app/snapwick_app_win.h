// The application objects: the single-instance base and Snapwick itself.
#pragma once

#include "settings/app_settings.h"
#include "win32/application_win.h"
#include "win32/handles_win.h"

// Knows whether another instance of the same logon runs, through a named mutex that stays open
// until the process ends.
class OneInstanceApp : public win::Application {
protected:
    // True when this process is the only instance. A mutex that cannot be created does not
    // stop the program: it then runs as the only instance.
    bool InitInstance() override;
    int ExitInstance() override;

private:
    win::UniqueKernelHandle m_mutex;
};

class SnapwickApp : public OneInstanceApp {
public:
    SnapwickApp();

protected:
    // The whole life of the program: decide, run the editor between loading and saving the
    // settings, and return false so that no further message loop runs.
    bool InitInstance() override;

private:
    void RunEditor();

    AppSettings m_settings;
};

inline constexpr wchar_t kApplicationName[] = L"Snapwick";
inline constexpr wchar_t kRegistryKeyName[] = L"Korvel_Glimmora";
