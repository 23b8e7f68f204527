// The program's icon in the notification area, for as long as the object lives: added by the
// constructor, added again when the shell restarts (the registered "TaskbarCreated" message the
// shell broadcasts), removed by the destructor. The shell reports the icon's mouse events to the
// editor's window, the program's main window, as UM_TRAY_NOTIFY.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

class EditorWindow;

class TrayIcon {
public:
    // A null icon shows the program's icon of the resources. The window must outlive the icon.
    TrayIcon(EditorWindow& window, HICON icon);
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon();

    // A notice in a balloon at the icon, shown once: the record kept for restoring the icon
    // after a shell restart does not carry it.
    void ShowBalloon(const std::wstring& title, const std::wstring& text);
    // Shows another picture for the icon (the one of a new display scale); the caller keeps it
    // alive while the icon shows it.
    void SetIcon(HICON icon);

private:
    EditorWindow& m_window;
    NOTIFYICONDATAW m_record;
};
