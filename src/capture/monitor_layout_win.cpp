/*
 * Asks Windows for the monitors and turns its answers into Monitor values. Listing the desktop and
 * looking up a point share one describing step, so a monitor reads the same either way. The DPI
 * starts as the system's and gives way to the monitor's own where shcore.dll offers the call.
 * Layouts are read afresh on each call; what is kept between calls is the function pointer.
 */
#include "capture/monitor_layout_win.h"

#include "ui/display_scale_win.h"
#include "ui/geometry_win.h"

namespace {

// MDT_EFFECTIVE_DPI: the DPI a per-monitor aware program lays out for.
constexpr int kEffectiveDpi = 0;
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// Looked up on the first call and kept, a null result included. The library is not freed, so the
// pointer stays valid.
GetDpiForMonitorFn DpiForMonitorFunction() {
    static const auto function = [] {
        // From the system folder only, like every library the program loads by name.
        HMODULE shcore = ::LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return shcore != nullptr ? reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void*>(
                                       ::GetProcAddress(shcore, "GetDpiForMonitor")))
                                 : nullptr;
    }();
    return function;
}

Monitor Describe(HMONITOR handle) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    Monitor monitor;
    // On failure the caller gets a default Monitor, which AddMonitor drops when its bounds are
    // empty.
    if (!::GetMonitorInfoW(handle, &info)) {
        return monitor;
    }
    monitor.bounds = ToRect(info.rcMonitor);
    monitor.workArea = ToRect(info.rcWork);
    monitor.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    monitor.dpi = SystemDpi();
    if (const auto getDpi = DpiForMonitorFunction()) {
        UINT dpiX = 0;
        UINT dpiY = 0;
        if (SUCCEEDED(getDpi(handle, kEffectiveDpi, &dpiX, &dpiY)) && dpiX > 0) {
            monitor.dpi = static_cast<int>(dpiX);
        }
    }
    return monitor;
}

BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM data) {
    Monitor monitor = Describe(handle);
    if (!monitor.bounds.IsEmpty()) {
        reinterpret_cast<MonitorLayout*>(data)->push_back(monitor);
    }
    // TRUE keeps the enumeration going, also after a monitor that was left out.
    return TRUE;
}

}  // namespace

MonitorLayout ReadMonitorLayout() {
    MonitorLayout layout;
    ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&layout));
    return layout;
}

Monitor MonitorFromDesktopPoint(Point point) {
    return Describe(::MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST));
}
