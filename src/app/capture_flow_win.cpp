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

std::optional<CaptureFlow::Asked> CaptureFlow::Ask() {
    if (Choosing()) {
        return std::nullopt;
    }
    if (m_editor.IsShown()) {
        m_editor.Show();
        return std::nullopt;
    }
    trace::Mark("capture");
    // The screen the user means is the one holding the pointer: the key is pressed, or the icon
    // clicked, there (the notification area is on the primary monitor). The editor opens there.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    Asked asked{ReadMonitorLayout(), {}, {cursor.x, cursor.y}};
    const auto index = MonitorNearest(asked.layout, asked.pointer);
    if (!index) {
        SayCaptureFailed();
        return std::nullopt;
    }
    asked.monitor = asked.layout[*index];
    return asked;
}

void CaptureFlow::ShowInEditor(DesktopPicture capture, const Monitor& monitor) {
    const EditorPlacement place = PlaceEditor(monitor);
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

void CaptureFlow::Capture(bool wholeDesktop) {
    auto asked = Ask();
    if (!asked) {
        return;
    }
    // The window is hidden, so it is not part of the picture. For one screen only that monitor
    // is copied from the screen: the others would be copied to be thrown away.
    DesktopPicture capture =
        CaptureDesktop(wholeDesktop ? asked->layout : MonitorLayout{asked->monitor});
    trace::Mark("captured");
    ShowInEditor(std::move(capture), asked->monitor);
}

void CaptureFlow::CapturePart() {
    auto asked = Ask();
    if (!asked) {
        return;
    }
    // Every monitor in one copy, so that what the user chooses from is one moment of the whole
    // desktop, also when the part spans monitors.
    DesktopPicture desktop = CaptureDesktop(asked->layout);
    trace::Mark("captured");
    if (!desktop) {
        SayCaptureFailed();
        return;
    }
    const bool shown = m_chooser.Show(
        std::move(asked->layout), std::move(desktop), asked->pointer,
        [this, monitor = asked->monitor](std::optional<Rect> chosen, DesktopPicture frozen) {
            // Cancelled, nothing was made: the frozen picture goes as this returns.
            if (chosen) {
                ShowInEditor(CutFromDesktop(frozen, *chosen), monitor);
            }
        });
    if (!shown) {
        SayCaptureFailed();
    }
}
