// Baseline of "capture to editor shown and fully painted": a hidden window of the editor's size
// that, when asked, copies the screen into a bitmap, shows itself and paints the bitmap with one
// BitBlt. Asked by a posted WM_APP, hidden again by WM_CLOSE, ended by WM_QUIT or WM_DESTROY.
#include <windows.h>

#include "win32/trace_win.h"

namespace {

constexpr wchar_t kClassName[] = L"SnapwickBenchCapture";

HBITMAP g_capture = nullptr;
int g_width = 0;
int g_height = 0;

void Capture(HWND window) {
    if (IsWindowVisible(window)) {
        return;
    }
    trace::Mark("capture");
    g_width = GetSystemMetrics(SM_CXSCREEN);
    g_height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    if (g_capture != nullptr) {
        DeleteObject(g_capture);
    }
    g_capture = CreateCompatibleBitmap(screen, g_width, g_height);
    HGDIOBJ old = SelectObject(memory, g_capture);
    BitBlt(memory, 0, 0, g_width, g_height, screen, 0, 0, SRCCOPY | CAPTUREBLT);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    trace::Mark("captured");
    ShowWindow(window, SW_SHOW);
    trace::Mark("shown");
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_APP:
            Capture(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            if (g_capture != nullptr) {
                HDC memory = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(memory, g_capture);
                RECT client;
                GetClientRect(hwnd, &client);
                BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteDC(memory);
            }
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the picture covers everything
        case WM_CLOSE:
            ShowWindow(hwnd, SW_HIDE);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    trace::Start();
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);
    // The editor's size: the work area.
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    HWND window = CreateWindowExW(0, kClassName, L"Snapwick bench capture", WS_OVERLAPPEDWINDOW,
                                  area.left, area.top, area.right - area.left,
                                  area.bottom - area.top, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        trace::Dispatched(msg);
    }
    if (g_capture != nullptr) {
        DeleteObject(g_capture);
    }
    return 0;
}
