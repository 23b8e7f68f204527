// Snapwick in the notification area: the icon, what its mouse events and its menu do (About,
// Take a screenshot, Capture all screens, the delayed capture, Exit), and the system-wide key
// that captures as a click on the icon does.
#pragma once

#include <windows.h>

#include "app/delayed_capture_win.h"
#include "app/tray_icon_win.h"

class CaptureFlow;
class EditorWindow;

class Tray {
public:
    // Adds the icon and takes the system-wide key; both borrowed objects must outlive the tray.
    Tray(EditorWindow& editor, CaptureFlow& capture);
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;
    // Gives the key back; the icon goes with its owner.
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
