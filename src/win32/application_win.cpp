#include "win32/application_win.h"

#include <vector>

namespace win {

int Application::Run(HINSTANCE instance, const wchar_t* commandLine) {
    m_instance = instance;
    m_commandLine = commandLine != nullptr ? commandLine : L"";
    if (InitInstance()) {
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return ExitInstance();
}

std::wstring Application::ProgramPath() const {
    // The settings model takes at most MAX_PATH units of the path, as the system reports it.
    std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), MAX_PATH);
    return std::wstring(buffer.data(), length);
}

void HardenDllSearch() noexcept {
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::SetDllDirectoryW(L"");
}

}  // namespace win
