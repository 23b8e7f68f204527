#include "app/capture_flow_win.h"

#include <utility>

#include "canvas/dib_picture_win.h"
#include "capture/monitor_layout_win.h"
#include "editor/editor_window_win.h"
#include "win32/trace_win.h"

void CaptureFlow::CaptureNow() {
    Capture(false);
}

void CaptureFlow::CaptureAllScreens() {
    Capture(true);
}

void CaptureFlow::SayCaptureFailed() {
    ::MessageBoxW(m_editor.Hwnd(), L"Failed to capture screen", L"Error", MB_ICONERROR);
}

void CaptureFlow::Capture(bool wholeDesktop) {
    if (Choosing()) {
        return;
    }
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
        SayCaptureFailed();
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
        SayCaptureFailed();
        return;
    }
    m_editor.ShowCapture(std::move(picture), place.dpi, monitor.bounds);
    trace::Mark("shown");
}

void CaptureFlow::CapturePart() {
    if (Choosing()) {
        return;
    }
    if (m_editor.IsShown()) {
        m_editor.Show();
        return;
    }
    trace::Mark("capture");
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const Point pointer{cursor.x, cursor.y};
    MonitorLayout layout = ReadMonitorLayout();
    const auto index = MonitorNearest(layout, pointer);
    if (!index) {
        SayCaptureFailed();
        return;
    }
    // Every monitor in one copy, so that what the user chooses from is one moment of the whole
    // desktop, also when the part spans monitors.
    DesktopPicture desktop = CaptureDesktop(layout);
    trace::Mark("captured");
    if (!desktop) {
        SayCaptureFailed();
        return;
    }
    const Monitor asked = layout[*index];
    const bool shown =
        m_chooser.Show(std::move(layout), std::move(desktop), pointer,
                       [this, asked](std::optional<Rect> chosen, DesktopPicture frozen) {
                           PartChosen(asked, chosen, frozen);
                       });
    if (!shown) {
        SayCaptureFailed();
    }
}

void CaptureFlow::PartChosen(const Monitor& asked, std::optional<Rect> chosen,
                             const DesktopPicture& desktop) {
    if (!chosen) {
        // Cancelled: the frozen picture goes with the caller's copy, and nothing else was made.
        return;
    }
    const EditorPlacement place = PlaceEditor(asked);
    DesktopPicture part = CutFromDesktop(desktop, *chosen);
    auto picture = part ? DibPicture::FromTopDownDib(std::move(part.bitmap), part.bits,
                                                     static_cast<float>(place.pictureScale))
                        : nullptr;
    if (!picture) {
        SayCaptureFailed();
        return;
    }
    m_editor.ShowCapture(std::move(picture), place.dpi, asked.bounds);
    trace::Mark("shown");
}
