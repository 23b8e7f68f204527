#include "app/delayed_capture_win.h"

#include <utility>

#include "app/capture_flow_win.h"
#include "app/tray_icon_win.h"
#include "capture/countdown_icon_win.h"
#include "editor/editor_window_win.h"

namespace {

// The editor's window has no other timer; the id only has to be its own there.
constexpr UINT_PTR kCountdownTimerId = 29;
constexpr UINT kTickMilliseconds = 1000;

}  // namespace

DelayedCapture::DelayedCapture(EditorWindow& editor, CaptureFlow& capture, TrayIcon& icon)
    : m_editor(editor), m_capture(capture), m_icon(icon) {
    editor.Route(WM_TIMER, win::crack::Timer([this](UINT_PTR id) {
                     if (id == kCountdownTimerId) {
                         Tick();
                     }
                 }));
}

DelayedCapture::~DelayedCapture() {
    Stop();
    m_editor.Route(WM_TIMER, win::crack::Timer([](UINT_PTR) {}));
}

void DelayedCapture::Start(int seconds) {
    m_countdown.Start(seconds);
    // Setting the timer again restarts its second from now.
    ::SetTimer(m_editor.Hwnd(), kCountdownTimerId, kTickMilliseconds, nullptr);
    ShowSecondsLeft();
}

bool DelayedCapture::Cancel() {
    if (!m_countdown.Cancel()) {
        return false;
    }
    Stop();
    m_countdown.Reset();
    return true;
}

void DelayedCapture::Tick() {
    switch (m_countdown.Tick()) {
        case Countdown::State::Counting:
            ShowSecondsLeft();
            break;
        case Countdown::State::Due:
            // The icon shows its own picture in the capture, and no tick comes while the capture
            // (or the box that says it failed) runs.
            Stop();
            m_countdown.Reset();
            m_capture.CaptureNow();
            break;
        case Countdown::State::Idle:
        case Countdown::State::Cancelled:
            // A tick that was queued before the count ended.
            break;
    }
}

void DelayedCapture::ShowSecondsLeft() {
    const int seconds = m_countdown.SecondsLeft();
    // Drawn at the size of the small icon of now: the scale may have changed since the last.
    win::UniqueIcon picture = MakeCountdownIcon(seconds, m_editor.SmallIconSide());
    m_icon.ShowPassing(picture.get(), CountdownTip(seconds));
    // The shell has the new picture; the one it showed before can go.
    m_picture = std::move(picture);
}

void DelayedCapture::Stop() {
    ::KillTimer(m_editor.Hwnd(), kCountdownTimerId);
    m_icon.Restore();
    m_picture.reset();
}
