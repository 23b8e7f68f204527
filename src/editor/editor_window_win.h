// The editor window: Snapwick's one main window. Created hidden when the program starts, it
// lives until the program ends; while it is hidden the program is reachable through its
// notification-area icon. It shows the capture and holds the tool column, the colour panel, the
// submit panel and the status strip, and routes the user's commands (the command and tool
// tables) to them, to the canvas and to the ways the picture leaves the editor.
//
// Its window is the program's main window too: Haltrix, the installer and a second start find
// it by its title, and the shell, the hot key and the session's end report to it. The parts of
// the program that answer those (src/app) attach their handlers to it.
#pragma once

#include <functional>
#include <memory>

#include "canvas/canvas_host.h"
#include "canvas/canvas.h"
#include "canvas/drawing_surface_win.h"
#include "editor/color_panel_win.h"
#include "editor/editor_commands.h"
#include "editor/editor_view_win.h"
#include "editor/status_strip_win.h"
#include "editor/submit_panel_win.h"
#include "editor/tool_column_win.h"
#include "sharing/clipboard_picture_win.h"
#include "ui/color_static_win.h"
#include "win32/dialog_win.h"
#include "win32/handles_win.h"

class AppSettings;
class ICanvasPicture;
class MailFolder;

class EditorWindow : public win::Dialog, public ICanvasHost {
public:
    // The e-mail flow writes its files into mailFolder; both are borrowed for the window's life.
    EditorWindow(AppSettings& settings, MailFolder& mailFolder);
    ~EditorWindow() override;

    // Creates the window, hidden; false when it cannot be made.
    bool Create() { return Dialog::Create(nullptr); }

    // A key message of the thread before it is delivered: runs the editor's Ctrl shortcut it
    // stands for, then gives the dialog its keyboard navigation. True when the message is used
    // up and must not be dispatched.
    bool PreTranslate(MSG& msg);

    bool IsShown() const { return ::IsWindowVisible(m_handle) != FALSE; }
    // Shows the window, restored if it was minimised.
    void Show();
    // Shows a new capture, taken at this DPI of the editor's monitor, with the submit panel
    // reset for it.
    void ShowCapture(std::unique_ptr<ICanvasPicture> picture, int dpi, const Rect& monitor);

    // The program's icon at the small icon size of the editor's monitor, as the caption shows
    // it, and that size; and who hears of a new one when the monitor's scale changes.
    HICON SmallIcon() const;
    int SmallIconSide() const { return m_view.SmallIconSide(); }
    void SetSmallIconListener(std::function<void(HICON)> listener) {
        m_view.SetSmallIconListener(std::move(listener));
    }

    // Handlers of the program's messages and commands that reach this window; a later one for
    // the same message or command replaces the earlier. Default gives the message being handled
    // its default treatment.
    void Route(UINT message, Handler handler) { On(message, std::move(handler)); }
    void RouteCommand(int id, std::function<void()> handler) { OnCommand(id, std::move(handler)); }
    using Window::Default;

    // What the canvas reads on every mouse event.
    CanvasItemFactory* GetCurrentFactory() override { return m_factory.get(); }
    uint32_t GetCurrentColor() override { return m_colorPanel.Color(); }

protected:
    BOOL OnInitDialog() override;

private:
    void Run(EditorCommand command);
    void SelectTool(Tool tool);
    void CreatePanels();
    LRESULT PaintIconic();

    // Ways the picture leaves the editor.
    void SaveToDisk();
    void CopyToClipboard();
    void SubmitToServer();
    void SendByEmail();
    void ChooseAccountServer();

    AppSettings& m_settings;
    MailFolder& m_mailFolder;

    win::UniqueIcon m_icon;
    win::UniqueBrush m_background;
    DrawingSurface m_surface;
    Canvas m_canvas;
    std::unique_ptr<CanvasItemFactory> m_factory;
    // The copied picture until another program takes the clipboard; it renders what is still
    // owed when it goes, so it goes before GDI+ does (the program's session outlives the editor).
    ClipboardPicture m_clipboard;
    // The user has been told, this run, that the stored key cannot be read.
    bool m_keyNoticeShown = false;

    ColorStatic m_rightColumn;
    ColorStatic m_logo;
    ColorStatic m_bottomStrip;
    ToolColumn m_column;
    SubmitPanel m_submitPanel;
    ColorPanel m_colorPanel;
    StatusStrip m_statusStrip;
    EditorView m_view;
};
