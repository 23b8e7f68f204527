/*
 * Asks the system for DPI values and metrics, with fallbacks where the newer functions are absent,
 * and loads and shows bitmaps by scale. WindowDpi falls back to SystemDpi, and SystemMetricForDpi
 * scales from it. ShowScaledPicture keeps what LoadScaledBitmap returns in one function-wide map,
 * so controls borrow those handles and must not delete them.
 */
#include "ui/display_scale_win.h"

#include <map>
#include <utility>

#include "ui/display_scale.h"

namespace {

template <class Function>
Function User32Function(const char* name) {
    // GetModuleHandle adds no reference, so there is nothing to release here.
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    return user32 != nullptr
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name)))
               : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

HBITMAP LoadBitmapById(int id) {
    return static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                             IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

}  // namespace

int SystemDpi() {
    win::WindowDC screen(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : kDefaultDpi;
}

int WindowDpi(HWND window) {
    // The lookup runs once, on the first call; a null result is remembered too.
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && window != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi > 0) {
            return static_cast<int>(dpi);
        }
    }
    return SystemDpi();
}

// Without the per-DPI function the metric is scaled in proportion: 17 at a system DPI of 96
// becomes 26 for 144.
int SystemMetricForDpi(int index, int dpi) {
    static const auto forDpi = User32Function<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    if (forDpi != nullptr) {
        return forDpi(index, static_cast<UINT>(dpi));
    }
    // Older systems know the metrics of the system DPI only.
    return ::MulDiv(::GetSystemMetrics(index), dpi, SystemDpi());
}

win::UniqueBitmap LoadScaledBitmap(int id, int scalePercent) {
    if (id == 0) {
        return {};
    }
    win::UniqueBitmap bitmap(LoadBitmapById(ScaledImageId(id, scalePercent)));
    if (!bitmap) {
        bitmap.reset(LoadBitmapById(id));
    }
    return bitmap;
}

void ShowScaledPicture(HWND picture, int id, int scalePercent) {
    // Pictures are shared by every window that shows them and live as long as the program.
    static std::map<std::pair<int, int>, win::UniqueBitmap> loaded;
    // Indexing creates an empty entry when the key is new. A failed load leaves it empty, so the
    // next call tries again.
    win::UniqueBitmap& bitmap = loaded[{id, scalePercent}];
    if (!bitmap) {
        bitmap = LoadScaledBitmap(id, scalePercent);
    }
    if (!bitmap) {
        return;
    }
    const auto previous = reinterpret_cast<HBITMAP>(::SendMessageW(
        picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get())));
    // The control no longer shows the picture it loaded from the dialog template; that one is
    // the program's to free. Pictures of the shared set stay.
    bool shared = false;
    // The control may have been showing a picture from the map, for instance at its former scale.
    // Deleting that would leave the map and other controls with a dead handle, so every entry is
    // compared first.
    for (const auto& [key, held] : loaded) {
        shared = shared || held.get() == previous;
    }
    if (previous != nullptr && !shared) {
        ::DeleteObject(previous);
    }
    BITMAP info{};
    if (::GetObjectW(bitmap.get(), sizeof(info), &info) != 0) {
        ::SetWindowPos(picture, nullptr, 0, 0, info.bmWidth, info.bmHeight,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
