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
    // Another picture of the program's own (the one of a new display scale); the caller keeps
    // it alive while the icon may show it. A passing picture stays in front until restored.
    void SetIcon(HICON icon);
    // A passing picture and tip (a countdown's), in place of the program's own until Restore;
    // the caller keeps the picture alive until it is replaced or restored. Without a picture
    // only the tip changes.
    void ShowPassing(HICON icon, const std::wstring& tip);
    // The program's own picture and tip again.
    void Restore();

private:
    // Tells the shell the picture and the tip of the record.
    void Modify(HICON icon, const wchar_t* tip);

    EditorWindow& m_window;
    // What the shell has: restored from it when the shell restarts.
    NOTIFYICONDATAW m_record;
    HICON m_ownIcon;
    bool m_passing = false;
};
