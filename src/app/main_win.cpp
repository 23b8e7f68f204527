// Snapwick's entry point.
#include <windows.h>

#include "app/snapwick_app_win.h"
#include "win32/trace_win.h"

namespace {

// Constructed before wWinMain runs, so its constructor cannot rely on anything wWinMain sets up.
SnapwickApp theApp;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    win::HardenDllSearch();
    trace::Start();
    return theApp.Run(instance, commandLine);
}
