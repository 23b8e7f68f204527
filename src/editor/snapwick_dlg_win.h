// The editor window: Snapwick's one main window. Created hidden when the program starts, it
// lives until the program ends; the program is reachable through its notification-area icon
// while the window is hidden.
#pragma once

#include <string>
#include <vector>

#include "app/tray_icon_win.h"
#include "editor/editor_events.h"
#include "settings/app_settings.h"
#include "win32/dialog_win.h"
#include "win32/handles_win.h"

class CSnapwickDlg : public win::Dialog,
                     public CDlgZoomEvents,
                     public CDlgToolBarEvents,
                     public CNotifier<CSnapwickDlgEvents> {
public:
    CSnapwickDlg(CAppSettings& settings, ISettingsStore& store);
    ~CSnapwickDlg() override;

    // The modal run: the window is created hidden and never shown by the run itself. Only the
    // thread's quit message ends it; then the window is hidden and destroyed and the result
    // is -1. Returns -1 at once when the window cannot be created.
    INT_PTR DoModal(HWND owner) override;

    void TakeScreenshot();
    void ShowEditor();

protected:
    BOOL OnInitDialog() override;

private:
    // Keyboard shortcuts of the editor, seen before the message is delivered.
    void PreTranslateMessage(const MSG& msg);
    void OnTrayNotify(UINT mouseMessage);
    void OnSysCommand(WPARAM command);
    void RunAboutBox();
    void SaveSettings();

    CAppSettings& m_settings;
    ISettingsStore& m_store;

    win::UniqueIcon m_hIcon;
    win::UniqueBrush m_brBackground;
    CTrayIcon m_nid;

    // Temporary files to delete when the window is destroyed.
    std::vector<std::wstring> m_tempFiles;
};
