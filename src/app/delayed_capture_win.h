// The delayed capture: the user picks a delay in the icon's menu, opens what must be in the
// picture (a menu, a tool tip), and the capture is taken when the count runs out, on the monitor
// holding the pointer then. Meanwhile the notification icon shows the seconds left, in its
// picture and its tip.
#pragma once

#include <windows.h>

#include "capture/countdown.h"
#include "win32/handles_win.h"

class CaptureFlow;
class EditorWindow;
class TrayIcon;

class DelayedCapture {
public:
    // All three are borrowed and must outlive the object; the count's timer runs on the editor's
    // window, the program's main window.
    DelayedCapture(EditorWindow& editor, CaptureFlow& capture, TrayIcon& icon);
    DelayedCapture(const DelayedCapture&) = delete;
    DelayedCapture& operator=(const DelayedCapture&) = delete;
    // Stops a count that goes on, the icon back as it was.
    ~DelayedCapture();

    // Starts the count at this many seconds; a count that goes on starts again.
    void Start(int seconds);
    // Ends a count without a capture, the icon back as it was; true when one was going on.
    bool Cancel();

private:
    void Tick();
    void ShowSecondsLeft();
    // Stops the timer and gives the icon its own picture and tip back.
    void Stop();

    EditorWindow& m_editor;
    CaptureFlow& m_capture;
    TrayIcon& m_icon;
    Countdown m_countdown;
    // The icon's picture of the seconds left, while the shell shows it.
    win::UniqueIcon m_picture;
};
