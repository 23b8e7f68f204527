// Snapwick's life in the notification area, from the settings loaded to the settings saved: the
// COM and GDI+ sessions, the editor's window created hidden, the icon and the capture flow, the
// message loop, and the ways the run ends (the icon's Exit, the quit request of Haltrix, the
// installer or a second start, the end of the session).
#pragma once

#include <optional>

#include "app/capture_flow_win.h"
#include "app/tray_win.h"
#include "editor/editor_window_win.h"
#include "sharing/mail_folder_win.h"
#include "win32/com_win.h"
#include "win32/gdiplus_session_win.h"

class AppSettings;
class ISettingsStore;

class Program {
public:
    // Both borrowed for the program's life; the settings are saved to the store when Windows
    // asks whether the session may end.
    Program(AppSettings& settings, ISettingsStore& store);

    // Runs until the thread's quit message, which stays queued afterwards; returns at once when
    // the editor's window cannot be made.
    void Run();

private:
    void RouteSessionAndQuit();
    void RunMessageLoop();

    AppSettings& m_settings;
    ISettingsStore& m_store;
    win::ComApartment m_com;
    // Declared before everything that holds GDI+ objects, so it shuts down after them.
    win::GdiplusSession m_gdiplus;
    // The e-mail's files, deleted when the session ends or the program does.
    MailFolder m_mailFolder;
    EditorWindow m_editor;
    std::optional<CaptureFlow> m_capture;
    std::optional<Tray> m_tray;
};
