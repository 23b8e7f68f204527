/*
 * Finds the topmost window that a user would see at a point, and its visible rectangle.
 * EnumWindows hands the top-level windows to Consider, which passes over those that do not count
 * and stops at the first match. The compositor's answers are used where dwmapi.dll provides them;
 * without it, cloaking is not detected and plain window rectangles serve.
 */
#include "capture/window_under_point_win.h"

#include <algorithm>

#include "ui/geometry_win.h"

namespace {

// From dwmapi.h, which the cross compilers' headers do not all carry.
constexpr DWORD kExtendedFrameBounds = 9;  // DWMWA_EXTENDED_FRAME_BOUNDS
constexpr DWORD kCloaked = 14;             // DWMWA_CLOAKED
using DwmGetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);

DwmGetWindowAttributeFn WindowAttributeFunction() {
    static const auto function = [] {
        HMODULE dwm = ::LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return dwm != nullptr ? reinterpret_cast<DwmGetWindowAttributeFn>(reinterpret_cast<void*>(
                                    ::GetProcAddress(dwm, "DwmGetWindowAttribute")))
                              : nullptr;
    }();
    return function;
}

// A cloaked window is not shown on the screen though IsWindowVisible still reports it visible. If
// the query fails, the window counts as not cloaked.
bool Cloaked(HWND window) {
    DWORD cloaked = 0;
    const auto get = WindowAttributeFunction();
    return get != nullptr && SUCCEEDED(get(window, kCloaked, &cloaked, sizeof cloaked)) &&
           cloaked != 0;
}

// Passed through EnumWindows by address. It may point to the caller's list because the enumeration
// ends before FindWindowUnderPoint returns.
struct Search {
    POINT point;
    const std::vector<HWND>* ignore;
    HWND shell;
    HWND found = nullptr;
};

BOOL CALLBACK Consider(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    if (!::IsWindowVisible(window) || ::IsIconic(window) || window == search.shell ||
        std::find(search.ignore->begin(), search.ignore->end(), window) != search.ignore->end()) {
        return TRUE;
    }
    if ((::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0 || Cloaked(window)) {
        return TRUE;
    }
    const Rect bounds = VisibleWindowBounds(window);
    // Right and bottom are exclusive, so a point on the line between two adjoining windows belongs
    // to one of them.
    if (bounds.IsEmpty() || search.point.x < bounds.left || search.point.x >= bounds.right ||
        search.point.y < bounds.top || search.point.y >= bounds.bottom) {
        return TRUE;
    }
    search.found = window;
    return FALSE;
}

}  // namespace

Rect VisibleWindowBounds(HWND window) {
    RECT rect{};
    // The extended frame bounds leave out the invisible resize borders that GetWindowRect can
    // include. A failed query or an empty result falls through to GetWindowRect.
    if (const auto get = WindowAttributeFunction();
        get != nullptr && SUCCEEDED(get(window, kExtendedFrameBounds, &rect, sizeof rect)) &&
        rect.right > rect.left && rect.bottom > rect.top) {
        return ToRect(rect);
    }
    if (!::GetWindowRect(window, &rect)) {
        return {};
    }
    return ToRect(rect);
}

std::optional<WindowUnderPoint> FindWindowUnderPoint(Point point, const std::vector<HWND>& ignore) {
    // Top-level windows come from the top of the z-order down: the first that holds the point is
    // the one the user sees there.
    Search search{{point.x, point.y}, &ignore, ::GetShellWindow()};
    ::EnumWindows(Consider, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return std::nullopt;
    }
    return WindowUnderPoint{search.found, VisibleWindowBounds(search.found)};
}
