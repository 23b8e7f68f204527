// The program's icon in the notification area: added when the editor window is initialised,
// added again when the shell restarts, removed when the editor window is destroyed.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

class TrayIcon {
public:
    TrayIcon();

    // Clears the record and adds the icon for the window (its id, callback message and tip).
    void Add(HWND owner, HICON icon);
    // After the shell has restarted (the "TaskbarCreated" message): the same record again.
    void Restore();
    void Remove();
    // A notice in a balloon at the icon, shown once: the record kept for restoring the icon
    // after a shell restart does not carry it.
    void ShowBalloon(const std::wstring& title, const std::wstring& text);
    // Shows another picture for the icon (the one of a new display scale); the caller keeps it
    // alive while the icon shows it.
    void SetIcon(HICON icon);

    // The icon's menu at the mouse position; a chosen item reaches the owner as a command.
    static void ShowMenu(HWND owner);

    // The registered message the shell broadcasts when its taskbar is (re)created.
    static UINT TaskbarCreatedMessage();

private:
    NOTIFYICONDATAW m_nid;
    bool m_added = false;
};
