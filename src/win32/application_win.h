// The application object: one per process, constructed before start-up. InitInstance does the
// program's work; when it returns false the run ends with ExitInstance's result, as a
// dialog-based program does.
#pragma once

#include <windows.h>

#include <string>

namespace win {

class Application {
public:
    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application() = default;

    // The entry point's body: remembers the instance and command line, then runs the program.
    int Run(HINSTANCE instance, const wchar_t* commandLine);

    HINSTANCE Instance() const noexcept { return m_instance; }
    // The text of the command line after the program path.
    const std::wstring& CommandLine() const noexcept { return m_commandLine; }
    // Full path of the running program file.
    std::wstring ProgramPath() const;

    // Registry profile: HKEY_CURRENT_USER\Software\<registry key>\<application name>.
    void SetRegistryKey(std::wstring key) { m_registryKey = std::move(key); }
    void SetAppName(std::wstring name) { m_appName = std::move(name); }
    std::wstring ProfileKeyPath() const {
        return L"Software\\" + m_registryKey + L"\\" + m_appName;
    }

protected:
    virtual bool InitInstance() = 0;
    virtual int ExitInstance() { return 0; }

private:
    HINSTANCE m_instance = nullptr;
    std::wstring m_commandLine;
    std::wstring m_registryKey;
    std::wstring m_appName;
};

// Loads system libraries only from the system folder, for this process and every library it
// loads by name afterwards, and binds the delay-loaded ones. Called first thing in each program
// that links this layer, before any call into a delay-loaded DLL.
void HardenDllSearch() noexcept;

}  // namespace win
