// Baseline of "key pressed to the frozen picture shown on every monitor": a hidden window that,
// when asked, copies the whole virtual desktop into one bitmap with one BitBlt, then makes one
// topmost window per monitor that paints its part of the copy with one BitBlt, and notes
// "painted" once every one has painted. Asked by a posted WM_APP, its windows destroyed again by
// WM_CLOSE, ended by WM_DESTROY.
#include <windows.h>

#include <vector>

#include "win32/trace_win.h"

namespace {

constexpr wchar_t kControlClass[] = L"SnapwickBenchPart";
constexpr wchar_t kMonitorClass[] = L"SnapwickBenchPartMonitor";

// Made by `Show` and freed by `Hide`; the monitor windows paint from it in between.
HBITMAP g_desktop = nullptr;
POINT g_origin{};  // the virtual desktop's top-left corner
// Doubles as the state: while it holds windows, the picture counts as shown and `Show` does
// nothing.
std::vector<HWND> g_windows;

// Called once per monitor, with its rectangle in virtual desktop coordinates. The window is
// created without WS_VISIBLE, so nothing appears until `Show` has them all. A window that cannot
// be made is left out, and TRUE keeps the enumeration going.
BOOL CALLBACK AddMonitorWindow(HMONITOR, HDC, LPRECT rect, LPARAM) {
    HWND window =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMonitorClass, L"", WS_POPUP, rect->left,
                        rect->top, rect->right - rect->left, rect->bottom - rect->top, nullptr,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) {
        g_windows.push_back(window);
    }
    return TRUE;
}

void Show() {
    if (!g_windows.empty()) {
        return;
    }
    trace::Mark("capture");
    // Negative when a monitor lies left of or above the primary one, whose corner is (0, 0).
    g_origin = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    g_desktop = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, g_desktop);
    // Reading from the origin puts the desktop's top-left corner at the bitmap's (0, 0), the
    // offset that `MonitorProc` subtracts again.
    BitBlt(memory, 0, 0, width, height, screen, g_origin.x, g_origin.y, SRCCOPY | CAPTUREBLT);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    trace::Mark("captured");
    // The enumeration runs its callbacks before it returns, so the list is complete for the loop
    // below. It comes after the copy, so these windows cannot be in the picture.
    EnumDisplayMonitors(nullptr, nullptr, AddMonitorWindow, 0);
    for (HWND window : g_windows) {
        ShowWindow(window, SW_SHOW);
    }
    trace::Mark("shown");
}

// Destroys the windows before the bitmap they paint from. Calling it again is harmless, as happens
// when WM_DESTROY follows WM_CLOSE: the list is empty and the handle null.
void Hide() {
    for (HWND window : g_windows) {
        DestroyWindow(window);
    }
    g_windows.clear();
    if (g_desktop != nullptr) {
        DeleteObject(g_desktop);
        g_desktop = nullptr;
    }
}

LRESULT CALLBACK MonitorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            RECT window;
            GetWindowRect(hwnd, &window);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, g_desktop);
            // Window position minus origin gives the place in the copy. With the origin at x =
            // -1920, the window at -1920 reads from column 0 and the one at 0 from column 1920.
            BitBlt(dc, 0, 0, window.right - window.left, window.bottom - window.top, memory,
                   window.left - g_origin.x, window.top - g_origin.y, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the picture covers everything
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_APP:
            Show();
            return 0;
        // Returning without `DefWindowProcW`, which would destroy the control window, keeps the
        // process ready for the next WM_APP.
        case WM_CLOSE:
            Hide();
            return 0;
        // Only the control window ends the message loop; monitor windows leave WM_DESTROY to the
        // default handling, so `Hide` can destroy them without quitting.
        case WM_DESTROY:
            Hide();
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    trace::Start();
    WNDCLASSW control{};
    control.lpfnWndProc = ControlProc;
    control.hInstance = instance;
    control.lpszClassName = kControlClass;
    RegisterClassW(&control);
    WNDCLASSW monitor{};
    monitor.lpfnWndProc = MonitorProc;
    monitor.hInstance = instance;
    monitor.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    monitor.lpszClassName = kMonitorClass;
    RegisterClassW(&monitor);
    // Never shown; it exists to receive the posted messages.
    HWND window = CreateWindowExW(0, kControlClass, L"Snapwick bench part", WS_OVERLAPPEDWINDOW, 0,
                                  0, 100, 100, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        trace::Dispatched(msg);
    }
    return 0;
}
