/*
 * Wires up the editor's dialog and turns its messages into actions. The constructor registers
 * handlers for the tool rows, the command rows and the window messages; OnInitDialog then binds
 * the controls and creates the panels. Commands from buttons, menus and private messages, and the
 * Ctrl keys that PreTranslate catches, meet in Run, which passes them to the canvas, the view or
 * one of the export methods. A capture enters through ShowCapture and leaves through a
 * CanvasExport made for the one command. Zoom, scrolling and layout are left to m_view.
 */
#include "editor/editor_window_win.h"

#include <string>

#include "canvas/canvas_export_win.h"
#include "editor/shortcut_keys_win.h"
#include "resources/resource.h"
#include "settings/edit_account_servers_win.h"
#include "settings/app_settings.h"
#include "sharing/email_page.h"
#include "sharing/mail_picture.h"
#include "sharing/mail_folder_win.h"
#include "sharing/save_picture_win.h"
#include "sharing/upload_picture_win.h"
#include "ui/messages_win.h"
#include "ui/program_icon_win.h"
#include "ui/web_page.h"
#include "win32/text_win.h"

namespace {

constexpr COLORREF kBackgroundColor = RGB(125, 125, 125);
constexpr COLORREF kRightColumnColor = RGB(63, 112, 170);
constexpr COLORREF kBottomStripColor = RGB(168, 202, 240);
constexpr wchar_t kLockedKeyNotice[] =
    L"Your security key cannot be read under this Windows account: it was saved on another "
    L"computer, or before the account's password was reset. It has been kept as it was.\n\n"
    L"Until your key is entered again, uploads use the built-in key, which your server may "
    L"refuse.";

}  // namespace

// The members are built in the header's order: the surface before the canvas that takes its
// address, and the view last, since it is given the surface, the canvas, the column and the
// panels. The handlers capture this, so the object must stay where it was built.
EditorWindow::EditorWindow(AppSettings& settings, MailFolder& mailFolder)
    : Dialog(IDD_SNAPWICK_DIALOG),
      m_settings(settings),
      m_mailFolder(mailFolder),
      m_icon(LoadProgramIcon()),
      m_background(::CreateSolidBrush(kBackgroundColor)),
      m_canvas(&m_surface, this),
      m_statusStrip([this] { ChooseAccountServer(); }),
      m_view({m_surface, m_canvas, m_column, m_colorPanel, m_submitPanel, m_statusStrip}) {
    // Enter and Escape never end the editor.
    IgnoreEnterAndEscape();
    // A tool's button and its context menu entry end in the same SelectTool. The tool is copied
    // into each lambda, because the loop's row is out of scope when a command arrives.
    for (const ToolRow& row : ToolTable()) {
        OnCommand(row.buttonId, [this, tool = row.tool] { SelectTool(tool); });
        OnCommand(row.menuCommand, [this, tool = row.tool] { SelectTool(tool); });
    }
    for (const EditorCommandRow& row : EditorCommands()) {
        // A 0 in either field means the row has no such way in, and nothing is registered for it.
        if (row.commandId != 0) {
            OnCommand(row.commandId, [this, command = row.command] { Run(command); });
        }
        if (row.panelMessage != 0) {
            On(row.panelMessage, CrackOwnCommand([this, command = row.command] { Run(command); }));
        }
    }

    On(WM_SYSCOMMAND, win::crack::SysCommand([this](UINT command) {
           // The other system commands, such as moving, sizing and minimising, need the default
           // treatment; without it the caption and the system menu would stop working.
           if (command != IDM_ABOUTBOX) {
               return Default();
           }
           // The system menu's About is the notification icon's.
           ::SendMessageW(m_handle, WM_COMMAND, MAKEWPARAM(ID_TRAY_ABOUT, 0), 0);
           return LRESULT{0};
       }));
    On(WM_PAINT, win::crack::NoArgs([this] { return PaintIconic(); }));
    On(WM_QUERYDRAGICON,
       win::crack::NoArgs([this] { return reinterpret_cast<LRESULT>(m_icon.get()); }));
    // The system only uses the returned brush and does not delete it, so one brush is made for the
    // window's life and kept as a member.
    On(WM_CTLCOLORDLG, win::crack::CtlColor([this](HDC, HWND) { return m_background.get(); }));
    On(WM_SIZE, win::crack::Size([this](UINT, int, int) {
           // The dialog's own treatment of the new size comes first and its result is kept, so the
           // layout is the last to place the controls.
           const LRESULT result = Default();
           m_view.Layout();
           return result;
       }));
    // One handler serves both directions, since the bar's handle goes along with the request.
    for (UINT message : {WM_HSCROLL, WM_VSCROLL}) {
        On(message, win::crack::Scroll([this](int request, int thumb, HWND bar) {
               m_view.Scroll(bar, request, thumb);
               return Default();
           }));
    }
    // Hides the window instead of destroying it, so the canvas and the handlers live on for the
    // next capture.
    On(WM_CLOSE, win::crack::NoArgs([this] { ::ShowWindow(m_handle, SW_HIDE); }));
    On(WM_SHOWWINDOW, win::crack::Show([this](bool shown, UINT) {
           // A hidden editor paints nothing: its picture-sized compose buffer is memory for
           // nothing.
           if (!shown) {
               m_surface.Cache().Release();
           }
           return Default();
       }));
    // The screen, its scale and the taskbar change under a program that runs for weeks.
    On(WM_DISPLAYCHANGE, win::crack::NoArgs([this] {
           // This message brings no DPI, so 0 is passed; WM_DPICHANGED below passes the one it
           // carries.
           m_view.FollowDisplay(0);
           return Default();
       }));
    On(WM_SETTINGCHANGE, win::crack::SettingChange([this](UINT parameter, const wchar_t*) {
           // The message is broadcast for many settings; only a changed work area, as when the
           // taskbar moves, concerns the editor's place.
           if (parameter == SPI_SETWORKAREA) {
               m_view.FollowDisplay(0);
           }
           return Default();
       }));
    On(WM_DPICHANGED, win::crack::DpiChanged([this](int dpi, const RECT*) {
           // The editor's place is its capture's monitor's work area, not the rectangle the
           // system suggests for a window moved between monitors.
           m_view.FollowDisplay(dpi);
           return LRESULT{0};
       }));
}

EditorWindow::~EditorWindow() = default;

// Builds up in order of need: the controls are bound first, the view is started before its scale
// and zoom mode are asked for, and the layout comes last, when controls, panels and canvas are in
// place.
BOOL EditorWindow::OnInitDialog() {
    m_rightColumn.SubclassDlgItem(IDC_RIGHT_COLUMN, m_handle);
    m_logo.SubclassDlgItem(IDC_LOGO, m_handle);
    m_bottomStrip.SubclassDlgItem(IDC_BOTTOM_STRIP, m_handle);
    m_surface.SubclassDlgItem(IDC_SURFACE, m_handle);
    m_column.Attach(m_handle);

    // FALSE asks for this window's own copy of the system menu, so the entry is added here alone.
    // Choosing it comes back as WM_SYSCOMMAND.
    if (HMENU systemMenu = ::GetSystemMenu(m_handle, FALSE)) {
        const std::wstring about = win::LoadResString(IDS_ABOUTBOX);
        // Without a text the separator is left out too, so the menu does not end in a stray line.
        if (!about.empty()) {
            ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, about.c_str());
        }
    }
    m_view.Start(m_handle);
    ::SendMessageW(m_handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon.get()));
    ::SendMessageW(m_handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(SmallIcon()));

    m_view.CoverWorkArea();
    m_column.ShowPictures(m_view.Scale(), m_view.IsFitToWindow());
    // The first factory is made directly, as there is no earlier one to drop; later changes go
    // through SelectTool.
    m_factory = ToolRowOf(kStartingTool).makeFactory(&m_canvas);
    m_logo.SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    CreatePanels();
    m_rightColumn.SetBkColor(kRightColumnColor);
    m_bottomStrip.SetBkColor(kBottomStripColor);

    m_canvas.Connect(&m_surface);
    m_view.Layout();
    // TRUE lets the dialog manager give the keyboard focus to the first control that can take it.
    return TRUE;
}

void EditorWindow::CreatePanels() {
    // The panels live inside their placeholder frames; keyboard navigation reaches into them.
    const std::pair<win::Dialog*, int> panels[] = {{&m_submitPanel, IDC_SUBMIT_FRAME},
                                                   {&m_colorPanel, IDC_COLORS_FRAME},
                                                   {&m_statusStrip, IDC_BOTTOM_STRIP}};
    for (const auto& [panel, frameId] : panels) {
        HWND frame = Item(frameId);
        ::SetWindowLongPtrW(frame, GWL_EXSTYLE,
                            ::GetWindowLongPtrW(frame, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        panel->Create(frame);
        ::ShowWindow(panel->Hwnd(), SW_SHOW);
    }
    // Scaling follows creation, and the three panels get the same scale as the tool column.
    const int scale = m_view.Scale();
    m_submitPanel.ApplyScale(scale);
    m_colorPanel.ApplyScale(scale);
    m_statusStrip.ApplyScale(scale);
}

// Falls back on the program's icon while the view has none of the small size. m_icon goes on
// owning that handle, so a caller must not destroy it.
HICON EditorWindow::SmallIcon() const {
    return m_view.SmallIcon() != nullptr ? m_view.SmallIcon() : m_icon.get();
}

LRESULT EditorWindow::PaintIconic() {
    // Asked before a paint DC exists: beginning to paint clears the update region, and the default
    // treatment would then find nothing left to paint.
    if (!::IsIconic(m_handle)) {
        return Default();
    }
    win::PaintDC dc(m_handle);
    ::SendMessageW(m_handle, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
    RECT client{};
    ::GetClientRect(m_handle, &client);
    // Centres the icon, rounding up: a client width of 37 and an icon of 32 give (37 - 32 + 1) / 2
    // = 3.
    const int x = (client.right - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc.get(), x, y, m_icon.get());
    return 0;
}

bool EditorWindow::PreTranslate(MSG& msg) {
    const bool key = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    // The key must be meant for the editor or a window inside it; other windows of the thread keep
    // their Ctrl keys.
    if (key && (msg.hwnd == m_handle || ::IsChild(m_handle, msg.hwnd)) && IsShortcutKeyState()) {
        const EditorCommandRow* row = CommandForCtrlKey(static_cast<unsigned>(msg.wParam));
        if (row != nullptr &&
            IsEnabled(row->enabled, [] { return IsOutlookClient(GetDefaultMailClient()); })) {
            Run(row->command);
        }
    }
    // Reached after a shortcut has run as well: the key still goes to the dialog, and its answer
    // alone decides whether the message is used up.
    return ::IsDialogMessageW(m_handle, &msg) != FALSE;
}

// The switch has no default, so a command added to the enumeration without a case here does
// nothing when it is chosen.
void EditorWindow::Run(EditorCommand command) {
    switch (command) {
        case EditorCommand::OpenHomePage:
            OpenWebPage(ServiceHomePage(), SW_HIDE);
            break;
        case EditorCommand::Undo:
            m_canvas.Undo();
            break;
        case EditorCommand::Redo:
            m_canvas.Redo();
            break;
        case EditorCommand::ActualSize:
            m_view.ChooseZoom(/*fitToWindow=*/false);
            break;
        case EditorCommand::FitToWindow:
            m_view.ChooseZoom(/*fitToWindow=*/true);
            break;
        case EditorCommand::DeleteSelected:
            m_canvas.DeleteSelected();
            break;
        case EditorCommand::CopyToClipboard:
            CopyToClipboard();
            break;
        case EditorCommand::SubmitToServer:
            SubmitToServer();
            break;
        case EditorCommand::SaveToDisk:
            SaveToDisk();
            break;
        case EditorCommand::SendByEmail:
            SendByEmail();
            break;
    }
}

void EditorWindow::SelectTool(Tool tool) {
    m_column.ShowChosen(tool);
    // Deleting the factory drops the item it had begun and not yet handed to the canvas.
    m_factory.reset();
    // The old factory is already gone here. A plain assignment would build the new one first, and
    // for a moment two factories would work on the same canvas.
    m_factory = ToolRowOf(tool).makeFactory(&m_canvas);
}

void EditorWindow::Show() {
    ::ShowWindow(m_handle, SW_SHOW);
    // SW_SHOW leaves a minimised window minimised, so bringing it back takes a second call.
    if (::IsIconic(m_handle)) {
        ::ShowWindow(m_handle, SW_RESTORE);
    }
}

// The window is shown last, so a hidden editor comes up with the new picture already in place. The
// picture is given away to the canvas and must not be used here afterwards.
void EditorWindow::ShowCapture(std::unique_ptr<ICanvasPicture> picture, int dpi,
                               const Rect& monitor) {
    m_submitPanel.Reset();
    m_canvas.SetImage(std::move(picture));
    m_view.FollowDisplayOfCapture(dpi, monitor);
    Show();
}

void EditorWindow::SaveToDisk() {
    CanvasExport picture(m_canvas, m_surface.Cache());
    SavePictureAs(m_handle, picture);
}

void EditorWindow::CopyToClipboard() {
    CanvasExport picture(m_canvas, m_surface.Cache());
    // The export ends with this function while m_clipboard lives on.
    m_clipboard.Copy(picture);
}

void EditorWindow::SubmitToServer() {
    if (m_settings.m_keyLocked && !m_keyNoticeShown) {
        // Said once per run, before the first upload that goes without the user's own key.
        m_keyNoticeShown = true;
        ::MessageBoxW(m_handle, kLockedKeyNotice, L"Snapwick", MB_ICONWARNING);
    }
    CanvasExport picture(m_canvas, m_surface.Cache());
    // The check box goes in negated: ticked is passed as false. When the upload does not succeed
    // the editor stays open with its drawing, ready for another try.
    if (UploadPicture(m_handle, picture, !m_submitPanel.IsCreateCrChecked(),
                      m_submitPanel.WorkOrderText(), m_settings)) {
        // The page is open in the browser; the program goes back to the notification area.
        ::ShowWindow(m_handle, SW_HIDE);
    }
}

void EditorWindow::SendByEmail() {
    CanvasExport picture(m_canvas, m_surface.Cache());
    MailPicture(picture, m_settings.m_appFolder, m_mailFolder);
}

// Reached through the callback the constructor gives the status strip. The dialog gets the same
// settings object that SubmitToServer hands to the upload.
void EditorWindow::ChooseAccountServer() {
    EditAccountServers(m_handle, m_settings);
}
