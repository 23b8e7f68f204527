// Snapwick in the notification area: the icon, what its mouse events and its menu do (About,
// Take a screenshot, Capture all screens, Capture a part..., the delayed capture, Exit), and the
// system-wide keys: one captures as a click on the icon does, the other captures a part of the
// screen.
#pragma once

#include <windows.h>

#include "app/delayed_capture_win.h"
#include "app/tray_icon_win.h"

class CaptureFlow;
class EditorWindow;

class Tray {
public:
    // Adds the icon and takes the system-wide keys; both borrowed objects must outlive the tray.
    Tray(EditorWindow& editor, CaptureFlow& capture);
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;
    // Gives the keys back; the icon goes with its owner.
    ~Tray();

private:
    // A mouse message of the shell about the icon (WM_LBUTTONDOWN and friends).
    void Notify(UINT mouseMessage);
    void ShowMenu();
    void RunAboutBox();

    EditorWindow& m_editor;
    CaptureFlow& m_capture;
    TrayIcon m_icon;
    // Ends before the icon it counts on.
    DelayedCapture m_delayed;
};
