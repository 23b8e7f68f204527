#include "app/capture_flow_win.h"

#include <utility>

#include "app/screen_capture_win.h"
#include "win32/trace_win.h"
#include "canvas/dib_picture_win.h"
#include "editor/editor_window_win.h"
#include "ui/display_scale.h"
#include "ui/display_scale_win.h"

void CaptureFlow::CaptureNow() {
    if (m_editor.IsShown()) {
        m_editor.Show();
        return;
    }
    trace::Mark("capture");
    // The editor stands on the primary monitor: its DPI is the screen's of this moment.
    const int dpi = WindowDpi(m_editor.Hwnd());
    // The window is hidden, so it is not part of the picture.
    ScreenCapture capture = CaptureScreen();
    trace::Mark("captured");
    auto picture = capture.bitmap
                       ? DibPicture::FromTopDownDib(std::move(capture.bitmap), capture.bits,
                                                    static_cast<float>(DpiFactor(dpi)))
                       : nullptr;
    if (!picture) {
        ::MessageBoxW(m_editor.Hwnd(), L"Failed to capture screen", L"Error", MB_ICONERROR);
        return;
    }
    m_editor.ShowCapture(std::move(picture), dpi);
    trace::Mark("shown");
}
