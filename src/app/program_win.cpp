#include "app/program_win.h"

#include "win32/trace_win.h"
#include "settings/app_settings.h"
#include "ui/messages_win.h"

Program::Program(AppSettings& settings, ISettingsStore& store)
    : m_settings(settings), m_store(store), m_editor(settings, m_mailFolder) {}

void Program::Run() {
    // Mail files of a run that could not clean up (a crash, a session that ended it at once).
    MailFolder::SweepLeftovers();
    // Routed before the window exists: a message another process sends to it is handled whenever
    // this thread waits on a message of its own (adding the notification icon does), so the end of
    // the session can come before the rest of the start has run.
    RouteSessionAndQuit();
    if (!m_editor.Create()) {
        return;
    }
    m_capture.emplace(m_editor);
    m_tray.emplace(m_editor, *m_capture);

    RunMessageLoop();

    // The quit message ended the run; it stays queued, as after a modal loop, for any loop
    // that runs while the program ends.
    ::PostQuitMessage(0);
    ::ShowWindow(m_editor.Hwnd(), SW_HIDE);
    // The icon and the key go with the window.
    m_tray.reset();
    m_editor.DestroyWindow();
    m_mailFolder.DeleteAll();
}

void Program::RouteSessionAndQuit() {
    // The one private message meant to come from outside: Haltrix, the installer and a second
    // start ask by it, finding the editor's window by its title (kEditorWindowTitle).
    m_editor.Route(UM_QUIT_REQUEST, win::crack::NoArgs([] { ::PostQuitMessage(0); }));
    m_editor.Route(WM_QUERYENDSESSION, win::crack::NoArgs([this] {
                       m_settings.Save(m_store);
                       return TRUE;
                   }));
    m_editor.Route(WM_ENDSESSION, win::crack::EndSession([this](bool ending) {
                       const LRESULT result = m_editor.Default();
                       if (ending) {
                           // Windows may end the process as soon as this returns: the mail
                           // files go now, not at the exit that may never come.
                           m_mailFolder.DeleteAll();
                       }
                       ::PostQuitMessage(0);
                       return result;
                   }));
}

void Program::RunMessageLoop() {
    MSG msg;
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            break;
        }
        if (!m_editor.PreTranslate(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        trace::Dispatched(msg);
    }
}
