// The editor window: Snapwick's one main window. Created hidden when the program starts, it
// lives until the program ends; while it is hidden the program is reachable through its
// notification-area icon. It shows the capture, hosts the tools, the colour panel, the submit
// panel and the status strip, and routes every command of the user.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/tray_icon_win.h"
#include "canvas/canvas_host.h"
#include "canvas/canvas_export_win.h"
#include "canvas/canvas.h"
#include "canvas/drawing_surface_win.h"
#include "editor/editor_events_win.h"
#include "editor/editor_layout.h"
#include "editor/editor_zoom.h"
#include "panels/dlg_colors_win.h"
#include "settings/app_settings.h"
#include "sharing/clipboard_picture_win.h"
#include "sharing/dlg_send_request_win.h"
#include "sharing/dlg_status_win.h"
#include "sharing/mail_folder_win.h"
#include "ui/shaped_button_win.h"
#include "ui/color_static_win.h"
#include "ui/display_scale.h"
#include "win32/com_win.h"
#include "win32/dialog_win.h"
#include "win32/gdiplus_session_win.h"
#include "win32/handles_win.h"

// The six tools, in the order the tool buttons are reset when one is chosen.
enum class Tool { Pen, Highlight, Arrow, Text, Crop, Pointer, Redact, Step };

class EditorWindow : public win::Dialog,
                     public ZoomEvents,
                     public ToolBarEvents,
                     public ICanvasHost {
public:
    EditorWindow(AppSettings& settings, ISettingsStore& store);
    ~EditorWindow() override;

    // The modal run: the window is created hidden and never shown by the run itself. Only the
    // thread's quit message ends it; then the window is hidden and destroyed and the result
    // is -1. Returns -1 at once when the window cannot be created.
    INT_PTR DoModal(HWND owner) override;

    void TakeScreenshot();
    void ShowEditor();
    void SelectTool(Tool tool);

    // Zoom commands.
    void OnFitToWindow() override;
    void OnActualSize() override;

    // Tool bar commands.
    void OnSaveToDisk() override;
    void OnRedo() override;
    void OnUndo() override;
    void OnSendEmail() override;
    void OnToolBarFitToWindow() override;
    void OnToolBarActualSize() override;

    // What the canvas reads on every mouse event.
    CanvasItemFactory* GetCurrentFactory() override { return m_pFactory.get(); }
    uint32_t GetCurrentColor() override { return m_dlgColors.m_crCurrent; }

    // Ways the picture leaves the editor.
    void SaveToDisk();
    void CopyToClipboard();
    void SubmitToServer();
    void SendByEmail();
    void ChooseAccountServer();

protected:
    BOOL OnInitDialog() override;

private:
    // One command of the editor and every way it is reached.
    struct Command {
        int commandId;  // button or menu command, 0 for none
        UINT message;   // private message, 0 for none
        char ctrlKey;   // Ctrl and this key, 0 for none
        void (EditorWindow::*run)();
    };
    // The editor's commands apart from the tools (see kTools), in one table.
    static std::span<const Command> Commands();

    // Keyboard shortcuts of the editor, seen before the message is delivered.
    void PreTranslateMessage(const MSG& msg);
    void OnTrayNotify(UINT mouseMessage);
    void RunAboutBox();
    void SaveSettings();
    void Quit();
    void OpenHomePage();
    void DeleteSelected();
    void SendEmailIfOutlook();
    void OnActualSizeButton();
    void OnFitToWindowButton();
    // The picture as it leaves the editor.
    CanvasExport Export();

    LRESULT OnSysCommand(UINT command);
    LRESULT OnPaint();
    LRESULT OnSize();
    LRESULT OnScroll(HWND bar, int requestCode, int thumbPosition);
    LRESULT OnShowWindow(bool shown);
    LRESULT OnQueryEndSession();
    LRESULT OnEndSession(bool ending);
    void OnHotKey(int id);
    LRESULT OnDestroy();

    // The window takes the size of the primary monitor's work area of the moment.
    void CoverWorkArea();
    bool CoversWorkArea() const;
    // The column's pictures and button sizes for the editor's scale.
    void ShowColumnPictures();
    // Lays the editor out again for the primary monitor's size, work area and this DPI, keeping
    // the picture, its items and history, the zoom mode and the picture's scroll position.
    void FollowDisplay(int dpi);
    void ScrollTo(int barId, int position);
    IntSize PictureSize() const;
    void StackAndSizeControls();
    ShapedButton& ToolButton(Tool tool);
    void SetToolImages(Tool selected);
    // A tooltip over each tool button saying what the tool does.
    void AddToolHints();
    void OnZoomButton(bool fit);
    void Layout();
    ZoomFrame CurrentZoomFrame() const;
    void ApplyZoomChange(const ZoomChange& change);
    Rect ControlRect(HWND control) const;

    AppSettings& m_settings;
    ISettingsStore& m_store;

    win::UniqueIcon m_hIcon;
    // The program's icon at the small icon size of the editor's monitor: in the caption and the
    // notification area.
    win::UniqueIcon m_hSmallIcon;
    win::UniqueBrush m_brBackground;
    TrayIcon m_nid;
    win::ComApartment m_com;
    // Started when the window is initialised; declared before everything that holds GDI+
    // objects, so it shuts down after them.
    std::optional<win::GdiplusSession> m_gdiplus;
    DrawingSurface m_surface;
    Canvas m_canvas;
    std::unique_ptr<CanvasItemFactory> m_pFactory;
    // The e-mail's files, deleted when the session ends or the window is destroyed.
    MailFolder m_tempFiles;
    // The copied picture until another program takes the clipboard; it renders what is still
    // owed when it goes, so it goes before GDI+ does.
    ClipboardPicture m_clipboard;
    // The user has been told, this run, that the stored key cannot be read.
    bool m_bKeyNoticeShown = false;

    ColorStatic m_stcRightColumn;
    ColorStatic m_stcLogo;
    ShapedButton m_btnPen;
    ShapedButton m_btnHighlight;
    ShapedButton m_btnText;
    ShapedButton m_btnCrop;
    ShapedButton m_btnArrow;
    ShapedButton m_btnPointer;
    ShapedButton m_btnRedact;
    ShapedButton m_btnStep;
    ShapedButton m_btnUndo;
    ShapedButton m_btnRedo;
    ShapedButton m_btnActualSize;
    ShapedButton m_btnFitToWindow;
    ColorStatic m_stcBottomStrip;
    EditorZoom m_zoom;

    SubmitPanel m_dlgSubmit;
    ColorPanel m_dlgColors;
    StatusStrip m_dlgStatus;
    // The DPI of the monitor the editor is on, and the scale of the pictures it shows for it.
    int m_nDpi = kDefaultDpi;
    int m_nScale = kFullScale;
    Tool m_currentTool = Tool::Crop;
};
