#include "app/capture_flow_win.h"

#include <utility>

#include "canvas/dib_picture_win.h"
#include "capture/desktop_capture_win.h"
#include "capture/monitor_layout.h"
#include "capture/monitor_layout_win.h"
#include "editor/editor_window_win.h"
#include "win32/trace_win.h"

void CaptureFlow::CaptureNow() {
    Capture(false);
}

void CaptureFlow::CaptureAllScreens() {
    Capture(true);
}

void CaptureFlow::Capture(bool wholeDesktop) {
    if (m_editor.IsShown()) {
        m_editor.Show();
        return;
    }
    trace::Mark("capture");
    // The screen the user means is the one holding the pointer: the key is pressed, or the icon
    // clicked, there (the notification area is on the primary monitor). The editor opens there.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const MonitorLayout layout = ReadMonitorLayout();
    const auto index = MonitorNearest(layout, {cursor.x, cursor.y});
    if (!index) {
        ::MessageBoxW(m_editor.Hwnd(), L"Failed to capture screen", L"Error", MB_ICONERROR);
        return;
    }
    const Monitor& monitor = layout[*index];
    const EditorPlacement place = PlaceEditor(monitor);
    // The window is hidden, so it is not part of the picture. For one screen only that monitor
    // is copied from the screen: the others would be copied to be thrown away.
    DesktopPicture capture = CaptureDesktop(wholeDesktop ? layout : MonitorLayout{monitor});
    trace::Mark("captured");
    auto picture = capture ? DibPicture::FromTopDownDib(std::move(capture.bitmap), capture.bits,
                                                        static_cast<float>(place.pictureScale))
                           : nullptr;
    if (!picture) {
        ::MessageBoxW(m_editor.Hwnd(), L"Failed to capture screen", L"Error", MB_ICONERROR);
        return;
    }
    m_editor.ShowCapture(std::move(picture), place.dpi, monitor.bounds);
    trace::Mark("shown");
}
