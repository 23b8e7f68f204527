// Haltrix asks a running Snapwick to quit: it finds Snapwick's editor window by its title and
// posts the quit request to it, at most five times, one second apart. It shows nothing, reads
// no command line, and always ends with exit code 0.
//
// Haltrix shares no code with Snapwick; the window title and the message number are the whole
// contract between the two programs.
#include <windows.h>

namespace {

// The editor window's caption, with its one trailing blank.
constexpr char kSnapwickWindowTitle[] = "Korvelnet Pixquill ";
constexpr UINT kQuitRequestMessage = WM_USER + 100;
constexpr int kMostPosts = 5;
constexpr DWORD kPauseAfterPostMs = 1000;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

    HWND snapwick = ::FindWindowA(nullptr, kSnapwickWindowTitle);
    for (int posts = 0; posts < kMostPosts && snapwick != nullptr; ++posts) {
        ::PostMessageA(snapwick, kQuitRequestMessage, 0, 0);
        ::Sleep(kPauseAfterPostMs);
        snapwick = ::FindWindowA(nullptr, kSnapwickWindowTitle);
    }
    return 0;
}
