/*
 * Runs the editor from one dialog: RunEditorWindow builds it and DoModal pumps the thread's
 * messages until the quit message. The constructor ties messages to methods, with Commands() as
 * the shared table of command ids, private messages and Ctrl keys; OnInitDialog binds the
 * controls, the notification icon, the hot key and GDI+. TakeScreenshot brings a capture into
 * m_canvas, and the save, copy, upload and mail methods take the picture out through Export.
 * Layout and FollowDisplay place the controls from m_nDpi, m_nScale and m_zoom, and keep the
 * scroll bars and the canvas in step.
 */
#include "editor/snapwick_dlg_win.h"

#include <commctrl.h>

#include <algorithm>

#include "app/about_dlg_win.h"
#include "win32/trace_win.h"
#include "app/tray_action_win.h"
#include "canvas/arrow_item.h"
#include "canvas/crop_item.h"
#include "canvas/dib_picture_win.h"
#include "canvas/highlight_item.h"
#include "canvas/pen_item.h"
#include "canvas/pointer_item.h"
#include "canvas/redact_item.h"
#include "canvas/step_item.h"
#include "canvas/text_item.h"
#include "editor/capture_screen_win.h"
#include "editor/editor_run_win.h"
#include "editor/scroll_request_win.h"
#include "editor/shortcut_keys_win.h"
#include "resources/resource.h"
#include "settings/edit_account_servers_win.h"
#include "sharing/email_page.h"
#include "sharing/mail_picture.h"
#include "sharing/mail_folder_win.h"
#include "sharing/save_picture_win.h"
#include "sharing/upload_picture_win.h"
#include "ui/display_scale.h"
#include "ui/display_scale_win.h"
#include "ui/messages_win.h"
#include "ui/program_icon_win.h"
#include "ui/web_page.h"
#include "win32/text_win.h"

namespace {

constexpr COLORREF kBackgroundColor = RGB(125, 125, 125);
constexpr COLORREF kRightColumnColor = RGB(63, 112, 170);
constexpr COLORREF kBottomStripColor = RGB(168, 202, 240);
// The system-wide shortcut that takes a screenshot, as the tray menu's hint promises.
constexpr int kScreenshotHotKeyId = 1;
// Ctrl+Print Screen, the key screenshot tools share: plain Print Screen belongs to the system's
// own capture tool, and letter combinations belong to the programs the user works in.
constexpr UINT kScreenshotHotKeyModifiers = MOD_CONTROL | MOD_NOREPEAT;
// MOD_NOREPEAT above keeps a key that is held down from sending WM_HOTKEY over and over.
constexpr UINT kScreenshotHotKey = VK_SNAPSHOT;
constexpr wchar_t kLockedKeyNotice[] =
    L"Your security key cannot be read under this Windows account: it was saved on another "
    L"computer, or before the account's password was reset. It has been kept as it was.\n\n"
    L"Until your key is entered again, uploads use the built-in key, which your server may "
    L"refuse.";

// One tool's row. The constructor registers its button and menu command, AddToolHints its tooltip,
// and SetToolImages chooses between its two pictures, so a tool without a row in kTools gets none
// of these.
struct ToolSpec {
    Tool tool;
    int buttonId;
    int normalImage;
    int selectedImage;
    int menuCommand;
    // The tooltip of the tool's button.
    const wchar_t* hint;
};

// In the order the buttons are reset when a tool is chosen.
constexpr ToolSpec kTools[] = {
    {Tool::Pen, IDC_BTN_PEN, IDB_PEN, IDB_PEN_SEL, ID_CTX_PEN, L"Pen: draw freehand"},
    {Tool::Highlight, IDC_BTN_HIGHLIGHT, IDB_HIGHLIGHT, IDB_HIGHLIGHT_SEL, ID_CTX_HIGHLIGHT,
     L"Highlight: frame a part of the picture"},
    {Tool::Arrow, IDC_BTN_ARROW, IDB_ARROW, IDB_ARROW_SEL, ID_CTX_ARROW,
     L"Arrow: point at something"},
    {Tool::Text, IDC_BTN_TEXT, IDB_TEXT, IDB_TEXT_SEL, ID_CTX_TEXT, L"Text: write a comment"},
    {Tool::Crop, IDC_BTN_CROP, IDB_CROP, IDB_CROP_SEL, ID_CTX_CROP,
     L"Crop: keep only a part of the picture"},
    {Tool::Pointer, IDC_BTN_POINTER, IDB_POINTER, IDB_POINTER_SEL, ID_CTX_POINTER,
     L"Pointer: select, move and resize what you drew"},
    {Tool::Redact, IDC_BTN_REDACT, IDB_REDACT, IDB_REDACT_SEL, ID_CTX_REDACT,
     L"Redact: hide a part of the picture under an opaque box"},
    {Tool::Step, IDC_BTN_STEP, IDB_STEP, IDB_STEP_SEL, ID_CTX_STEP,
     L"Step: number the steps, one click each"},
};

// Makes the object that turns mouse input into items of the chosen tool. The caller owns it; the
// canvas is only lent and must outlive it.
std::unique_ptr<CanvasItemFactory> MakeFactory(Tool tool, Canvas* panel) {
    switch (tool) {
        case Tool::Pointer:
            return std::make_unique<PointerItemFactory>(panel);
        case Tool::Pen:
            return std::make_unique<PenItemFactory>(panel);
        case Tool::Highlight:
            return std::make_unique<HighlightItemFactory>(panel);
        case Tool::Text:
            return std::make_unique<TextItemFactory>(panel);
        case Tool::Arrow:
            return std::make_unique<ArrowItemFactory>(panel);
        case Tool::Crop:
            return std::make_unique<CropItemFactory>(panel);
        case Tool::Redact:
            return std::make_unique<RedactItemFactory>(panel);
        case Tool::Step:
            return std::make_unique<StepItemFactory>(panel);
    }
    // Reached only by a value without a case above; the caller then holds no factory.
    return nullptr;
}

// A client rectangle starts at 0,0, so its right and bottom edges are the width and height.
IntSize ClientSize(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// Leaves the stacking order alone, which StackAndSizeControls has set up, and does not activate
// anything.
void MoveControl(HWND control, const Rect& rect) {
    ::SetWindowPos(control, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetUpScrollBar(HWND bar, const ScrollBarSetup& setup) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = setup.max;
    // nPage is unsigned: a negative page would turn into a huge one, so it is taken as 0.
    info.nPage = static_cast<UINT>(setup.page > 0 ? setup.page : 0);
    info.nPos = setup.position;
    info.nTrackPos = setup.position;
    ::SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

// Asks the control itself, so callers work with the range, page and position the bar has now and
// no second copy has to be kept in step.
ScrollBarSetup ScrollBarState(HWND bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ::GetScrollInfo(bar, SB_CTL, &info);
    return {info.nMax, static_cast<int>(info.nPage), info.nPos};
}

}  // namespace

// Only registers handlers and loads resources; the window does not exist until DoModal creates it.
// The handlers capture this, so the object must not move.
EditorWindow::EditorWindow(AppSettings& settings, ISettingsStore& store)
    : Dialog(IDD_SNAPWICK_DIALOG),
      m_settings(settings),
      m_store(store),
      m_hIcon(LoadProgramIcon()),
      m_brBackground(::CreateSolidBrush(kBackgroundColor)),
      m_canvas(&m_surface, this),
      m_dlgStatus([this] { ChooseAccountServer(); }) {
    // Enter and Escape never end the editor.
    IgnoreEnterAndEscape();
    for (const ToolSpec& spec : kTools) {
        OnCommand(spec.buttonId, [this, tool = spec.tool] { SelectTool(tool); });
        OnCommand(spec.menuCommand, [this, tool = spec.tool] { SelectTool(tool); });
    }
    for (const Command& command : Commands()) {
        // The method pointer is copied out of the row, and the lambda is copied into each
        // registration, so one row can serve a command id and a message at once.
        const auto run = [this, method = command.run] { (this->*method)(); };
        // A 0 means the row has no such way in. The exit row registers both its menu id and
        // UM_QUIT_REQUEST; the row for 'E' has neither, registers nothing here and is found only
        // by PreTranslateMessage.
        if (command.commandId != 0) {
            OnCommand(command.commandId, run);
        }
        if (command.message == UM_QUIT_REQUEST) {
            // The one private message meant to come from outside: Haltrix, the installer and a
            // second start ask by it.
            On(command.message, win::crack::NoArgs(run));
        } else if (command.message != 0) {
            On(command.message, CrackOwnCommand(run));
        }
    }

    On(WM_SYSCOMMAND,
       win::crack::SysCommand([this](UINT command) { return OnSysCommand(command); }));
    On(WM_PAINT, win::crack::NoArgs([this] { return OnPaint(); }));
    On(WM_QUERYDRAGICON,
       win::crack::NoArgs([this] { return reinterpret_cast<LRESULT>(m_hIcon.get()); }));
    On(WM_CTLCOLORDLG, win::crack::CtlColor([this](HDC, HWND) { return m_brBackground.get(); }));
    On(WM_SIZE, win::crack::Size([this](UINT, int, int) { return OnSize(); }));
    for (UINT message : {WM_HSCROLL, WM_VSCROLL}) {
        On(message, win::crack::Scroll([this](int request, int thumb, HWND bar) {
               return OnScroll(bar, request, thumb);
           }));
    }
    // Closing only hides the editor: the message loop runs on until Quit posts the quit message.
    On(WM_CLOSE, win::crack::NoArgs([this] { ::ShowWindow(m_hWnd, SW_HIDE); }));
    On(WM_SHOWWINDOW, win::crack::Show([this](bool shown, UINT) { return OnShowWindow(shown); }));
    On(WM_QUERYENDSESSION, win::crack::NoArgs([this] { return OnQueryEndSession(); }));
    On(WM_ENDSESSION, win::crack::EndSession([this](bool ending) { return OnEndSession(ending); }));
    On(UM_TRAY_NOTIFY, CrackTrayNotify([this](UINT mouseMessage) { OnTrayNotify(mouseMessage); }));
    // The shell broadcasts this message when it has built the taskbar anew, for example after it
    // was restarted. Icons added before that are gone and have to be added again.
    On(TrayIcon::TaskbarCreatedMessage(), win::crack::NoArgs([this] { m_nid.Restore(); }));
    On(WM_HOTKEY, win::crack::HotKey([this](int id, UINT, UINT) { OnHotKey(id); }));
    On(WM_DESTROY, win::crack::NoArgs([this] { return OnDestroy(); }));
    // The screen, its scale and the taskbar change under a program that runs for weeks.
    On(WM_DISPLAYCHANGE, win::crack::NoArgs([this] {
           // The message brings no DPI, so the last known one is passed on and the place and the
           // layout are redone with it.
           FollowDisplay(m_nDpi);
           return Default();
       }));
    On(WM_SETTINGCHANGE, win::crack::SettingChange([this](UINT parameter, const wchar_t*) {
           // Other settings are announced by the same message and do not move the editor.
           if (parameter == SPI_SETWORKAREA) {
               FollowDisplay(m_nDpi);
           }
           return Default();
       }));
    On(WM_DPICHANGED, win::crack::DpiChanged([this](int dpi, const RECT*) {
           // The editor's place is the primary monitor's work area, not the rectangle the
           // system suggests for a window moved between monitors.
           FollowDisplay(dpi);
           return LRESULT{0};
       }));
}

EditorWindow::~EditorWindow() = default;

// The columns are command id, private message, Ctrl key and method, with 0 for a way that is not
// offered. The table is static, so the returned span stays valid after the call. Give a Ctrl key
// to one row only: PreTranslateMessage runs the first match and stops.
std::span<const EditorWindow::Command> EditorWindow::Commands() {
    static constexpr Command kCommands[] = {
        {ID_TRAY_ABOUT, 0, 0, &EditorWindow::RunAboutBox},
        {ID_TRAY_SCREENSHOT, 0, 0, &EditorWindow::TakeScreenshot},
        {ID_TRAY_EXIT, UM_QUIT_REQUEST, 0, &EditorWindow::Quit},
        {IDC_LOGO, 0, 0, &EditorWindow::OpenHomePage},
        {IDC_BTN_UNDO, 0, 'Z', &EditorWindow::OnUndo},
        {IDC_BTN_REDO, 0, 'Y', &EditorWindow::OnRedo},
        {IDC_BTN_ACTUAL_SIZE, 0, 0, &EditorWindow::OnActualSizeButton},
        {IDC_BTN_FIT_TO_WINDOW, 0, 0, &EditorWindow::OnFitToWindowButton},
        {ID_CTX_DELETE_ITEM, 0, 'D', &EditorWindow::DeleteSelected},
        {ID_CTX_COPY, 0, 'C', &EditorWindow::CopyToClipboard},
        {ID_CTX_SUBMIT, UM_SUBMIT, 'O', &EditorWindow::SubmitToServer},
        {0, UM_SAVE_TO_DISK, 'S', &EditorWindow::OnSaveToDisk},
        {0, UM_SEND_EMAIL, 0, &EditorWindow::OnSendEmail},
        // Ctrl+E mails only where the mail program is Outlook; the Email button always does.
        {0, 0, 'E', &EditorWindow::SendEmailIfOutlook},
    };
    return kCommands;
}

// Creates the window and runs the thread's message loop on it. Showing the window is left to
// ShowEditor, so the loop can run for a long time with the editor hidden.
INT_PTR EditorWindow::DoModal(HWND owner) {
    if (!Create(owner)) {
        return -1;
    }
    MSG msg;
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW gives 0 for the quit message and -1 for an error. Both end the loop, since
        // after an error msg holds nothing that could be dispatched.
        if (got == 0 || got == -1) {
            break;
        }
        // Shortcuts are looked at before the dialog's keyboard navigation can use up the key. The
        // message goes on to it afterwards, whether or not a shortcut ran.
        PreTranslateMessage(msg);
        if (!::IsDialogMessageW(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        trace::Dispatched(msg);
    }
    // The quit message ended the run; leave it for any loop further out, as modal loops do.
    ::PostQuitMessage(0);
    ::ShowWindow(m_hWnd, SW_HIDE);
    // Sends WM_DESTROY while the object is still whole, so that OnDestroy can give back the hot
    // key, the icon and the mail files.
    DestroyWindow();
    return -1;
}

LRESULT EditorWindow::OnSysCommand(UINT command) {
    if (command == IDM_ABOUTBOX) {
        RunAboutBox();
        return 0;
    }
    // Moving, sizing, minimising and closing from the caption also arrive here and work only
    // through the default treatment.
    return Default();
}

LRESULT EditorWindow::OnPaint() {
    // This test comes before the paint DC is made: beginning to paint clears the update region,
    // and the default treatment would have nothing left to paint.
    if (!::IsIconic(m_hWnd)) {
        return Default();
    }
    win::PaintDC dc(m_hWnd);
    ::SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Centres the icon, rounding up: a client width of 39 and an icon of 32 give (39 - 32 + 1) / 2
    // = 4.
    const int x = (client.right - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc.get(), x, y, m_hIcon.get());
    return 0;
}

LRESULT EditorWindow::OnSize() {
    // The default treatment goes first, so that Layout has the last word on where the controls
    // stand.
    const LRESULT result = Default();
    Layout();
    return result;
}

// Saves already when the system asks, because little time may be left once the session really
// ends. If another program then stops the shutdown, the settings have merely been saved early.
// TRUE agrees to the end.
LRESULT EditorWindow::OnQueryEndSession() {
    SaveSettings();
    return TRUE;
}

LRESULT EditorWindow::OnEndSession(bool ending) {
    const LRESULT result = Default();
    if (ending) {
        // Windows may end the process as soon as this returns: the mail files go now, not at
        // the exit that may never come.
        m_tempFiles.DeleteAll();
    }
    Quit();
    return result;
}

// Plays a left click on the notification icon, so the key and the icon go through the same choice
// in OnTrayNotify and cannot drift apart.
void EditorWindow::OnHotKey(int id) {
    if (id == kScreenshotHotKeyId) {
        OnTrayNotify(WM_LBUTTONDOWN);
    }
}

LRESULT EditorWindow::OnShowWindow(bool shown) {
    // A hidden editor paints nothing: its picture-sized compose buffer is memory for nothing.
    if (!shown) {
        m_surface.Cache().Release();
    }
    return Default();
}

// Runs while the window handle is still valid, which unregistering the hot key needs. An icon that
// is not removed would linger in the notification area until the mouse passes over it.
LRESULT EditorWindow::OnDestroy() {
    ::UnregisterHotKey(m_hWnd, kScreenshotHotKeyId);
    m_nid.Remove();
    m_tempFiles.DeleteAll();
    return Default();
}

BOOL EditorWindow::OnInitDialog() {
    // Mail files of a run that could not clean up (a crash, a session that ended it at once).
    MailFolder::SweepLeftovers();
    m_stcRightColumn.SubclassDlgItem(IDC_RIGHT_COLUMN, m_hWnd);
    m_stcLogo.SubclassDlgItem(IDC_LOGO, m_hWnd);
    m_stcBottomStrip.SubclassDlgItem(IDC_BOTTOM_STRIP, m_hWnd);
    m_surface.SubclassDlgItem(IDC_SURFACE, m_hWnd);
    // The table gives the control and ToolButton the member that takes it over, so both must know
    // a new tool.
    for (const ToolSpec& spec : kTools) {
        ToolButton(spec.tool).SubclassDlgItem(spec.buttonId, m_hWnd);
    }
    m_btnUndo.SubclassDlgItem(IDC_BTN_UNDO, m_hWnd);
    m_btnRedo.SubclassDlgItem(IDC_BTN_REDO, m_hWnd);
    m_btnActualSize.SubclassDlgItem(IDC_BTN_ACTUAL_SIZE, m_hWnd);
    m_btnFitToWindow.SubclassDlgItem(IDC_BTN_FIT_TO_WINDOW, m_hWnd);
    AddToolHints();

    // FALSE asks for the window's own copy of the menu, so the About entry appears in this window
    // alone. Its choice arrives in OnSysCommand.
    if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
        const std::wstring about = win::LoadResString(IDS_ABOUTBOX);
        if (!about.empty()) {
            ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, about.c_str());
        }
    }
    // The DPI and the scale are settled before the steps that read them: the small icon here, then
    // the column's pictures, the panels and the layout.
    m_nDpi = WindowDpi(m_hWnd);
    m_nScale = ImageScaleForDpi(m_nDpi);
    // May come back empty; the caption and the notification area then use m_hIcon instead.
    m_hSmallIcon = LoadProgramIconOfSize(SystemMetricForDpi(SM_CXSMICON, m_nDpi));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon.get()));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(m_hSmallIcon ? m_hSmallIcon.get() : m_hIcon.get()));

    // The notification area shows the small icon of the monitor's scale, drawn for that size.
    m_nid.Add(m_hWnd, m_hSmallIcon ? m_hSmallIcon.get() : m_hIcon.get());
    // When another program holds the key, Snapwick runs without it and says so once.
    if (!::RegisterHotKey(m_hWnd, kScreenshotHotKeyId, kScreenshotHotKeyModifiers,
                          kScreenshotHotKey)) {
        // The balloon belongs to the notification icon, so the icon has to be added before this
        // point.
        m_nid.ShowBalloon(win::LoadResString(IDS_SCREENSHOT_KEY_TAKEN_TITLE),
                          win::LoadResString(IDS_SCREENSHOT_KEY_TAKEN));
    }

    CoverWorkArea();

    // The crop tool is the starting tool.
    m_currentTool = Tool::Crop;
    // Draws the chosen tool and zoom mode from m_currentTool and m_zoom, so the tool has to be set
    // first.
    ShowColumnPictures();
    m_pFactory = MakeFactory(Tool::Crop, &m_canvas);

    m_stcLogo.SetCursor(::LoadCursorW(nullptr, IDC_HAND));

    // The panels live inside their placeholder frames; keyboard navigation reaches into them.
    const std::pair<win::Dialog*, int> panels[] = {{&m_dlgSubmit, IDC_SUBMIT_FRAME},
                                                   {&m_dlgColors, IDC_COLORS_FRAME},
                                                   {&m_dlgStatus, IDC_BOTTOM_STRIP}};
    for (const auto& [panel, frameId] : panels) {
        HWND frame = Item(frameId);
        ::SetWindowLongPtrW(frame, GWL_EXSTYLE,
                            ::GetWindowLongPtrW(frame, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        // The panel becomes a child of its frame and moves along when Layout moves the frame. The
        // status strip's panel is also placed on its own within the bottom strip.
        panel->Create(frame);
        ::ShowWindow(panel->Hwnd(), SW_SHOW);
    }

    m_dlgSubmit.ApplyScale(m_nScale);
    m_dlgColors.ApplyScale(m_nScale);
    m_dlgStatus.ApplyScale(m_nScale);

    m_stcRightColumn.SetBkColor(kRightColumnColor);
    m_stcBottomStrip.SetBkColor(kBottomStripColor);

    // The GDI+ session is opened before the canvas gets its surface, since nothing may be drawn
    // with GDI+ until it runs.
    m_gdiplus.emplace();
    m_canvas.Connect(&m_surface);

    // The first complete layout: earlier calls return at once, because the panels did not exist
    // yet.
    Layout();
    return TRUE;
}

namespace {

// Gives the primary monitor's area without the taskbar, in screen coordinates. It is asked for at
// each use, as the user can move or resize the taskbar at any time.
RECT WorkArea() {
    RECT workArea{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    return workArea;
}

}  // namespace

// Also runs from FollowDisplay while the user may be working in another program, so it must not
// activate the editor.
void EditorWindow::CoverWorkArea() {
    const RECT workArea = WorkArea();
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, workArea.right - workArea.left,
                   workArea.bottom - workArea.top, SWP_NOACTIVATE);
}

// Tests for exactly the rectangle that CoverWorkArea sets. Change the two together, or
// TakeScreenshot would see a misplaced window each time and run FollowDisplay for nothing.
bool EditorWindow::CoversWorkArea() const {
    if (::IsIconic(m_hWnd)) {
        // Restoring it brings back its place; the next change of the display moves it.
        return true;
    }
    const RECT workArea = WorkArea();
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    return window.left == 0 && window.top == 0 && window.right == workArea.right - workArea.left &&
           window.bottom == workArea.bottom - workArea.top;
}

void EditorWindow::AddToolHints() {
    // Owned by the editor, the tooltip window goes with it.
    HWND tips = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (tips == nullptr) {
        return;  // the buttons work without their hints
    }
    for (const ToolSpec& spec : kTools) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // TTF_IDISHWND says that uId is a window handle. TTF_SUBCLASS lets the tooltip watch the
        // button's mouse messages itself, so the message loop has nothing to relay.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = m_hWnd;
        tool.uId = reinterpret_cast<UINT_PTR>(Item(spec.buttonId));
        // The structure's text pointer is not const because other messages write through it;
        // adding a tool only reads the text.
        tool.lpszText = const_cast<wchar_t*>(spec.hint);
        ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void EditorWindow::ShowColumnPictures() {
    ShowScaledPicture(Item(IDC_LOGO), IDB_LOGO, m_nScale);
    ShowScaledPicture(Item(IDC_TOOL_FRAME), IDB_TOOL_FRAME, m_nScale);
    // The buttons get the new scale before the calls below set their pictures, so that the
    // pictures are set at that scale.
    for (ShapedButton* button :
         {&m_btnPen, &m_btnHighlight, &m_btnText, &m_btnCrop, &m_btnArrow, &m_btnPointer,
          &m_btnRedact, &m_btnStep, &m_btnUndo, &m_btnRedo, &m_btnActualSize, &m_btnFitToWindow}) {
        button->SetImageScale(m_nScale);
    }
    StackAndSizeControls();
    SetToolImages(m_currentTool);
    m_btnUndo.SetImage(IDB_UNDO);
    m_btnRedo.SetImage(IDB_REDO);
    // Takes the active picture from m_zoom, so a change of scale does not lose which zoom button
    // is marked.
    const bool fit = m_zoom.IsFitToWindow();
    m_btnFitToWindow.SetImage(fit ? IDB_ZOOM_FIT_ACTIVE : IDB_ZOOM_FIT);
    m_btnActualSize.SetImage(fit ? IDB_ZOOM_ACTUAL : IDB_ZOOM_ACTUAL_ACTIVE);
}

// Fits the editor to a changed display: icon, bar thickness, pictures, panels, place and layout. A
// dpi of 0 or less means unknown, and the window's own is asked for. The scroll position is
// carried over the layout, which starts the picture from the origin.
void EditorWindow::FollowDisplay(int dpi) {
    // A display message can arrive before OnInitDialog has bound the surface; there is nothing to
    // adapt then.
    if (!m_surface.IsWindow()) {
        return;
    }
    // Where the picture stands in the window, in picture pixels, to be kept.
    const int scrollX = ::GetScrollPos(Item(IDC_SCROLL_H), SB_CTL);
    // Both positions are read now because Layout puts the bars back to 0.
    const int scrollY = ::GetScrollPos(Item(IDC_SCROLL_V), SB_CTL);
    const int oldDpi = m_nDpi;
    m_nDpi = dpi > 0 ? dpi : WindowDpi(m_hWnd);
    const int scale = ImageScaleForDpi(m_nDpi);
    if (m_nDpi != oldDpi) {
        // The notification area and the caption get the new icon before m_hSmallIcon lets go of
        // the old one, so neither is left with a destroyed handle. If loading fails, the old icon
        // stays in use.
        if (auto icon = LoadProgramIconOfSize(SystemMetricForDpi(SM_CXSMICON, m_nDpi))) {
            m_nid.SetIcon(icon.get());
            ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon.get()));
            m_hSmallIcon = std::move(icon);
        }
        // The bars keep the thickness the template gave them at the scale of the start.
        for (int id : {IDC_SCROLL_V, IDC_SCROLL_H}) {
            const Rect bar = ControlRect(Item(id));
            const bool vertical = id == IDC_SCROLL_V;
            // Scales from the previous DPI to the new one: a bar 17 pixels thick at 96 becomes 17
            // * 120 / 96, rounded to 21, at 120. Only the thickness changes here; Layout reads it
            // and sets the length.
            const int thickness = ::MulDiv(vertical ? bar.Width() : bar.Height(), m_nDpi, oldDpi);
            ::SetWindowPos(Item(id), nullptr, 0, 0, vertical ? thickness : bar.Width(),
                           vertical ? bar.Height() : thickness,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // Compared apart from the DPI: the pictures and panels are redone only if the picture scale
    // itself has changed.
    if (scale != m_nScale) {
        m_nScale = scale;
        ShowColumnPictures();
        m_dlgSubmit.ApplyScale(m_nScale);
        m_dlgColors.ApplyScale(m_nScale);
        m_dlgStatus.ApplyScale(m_nScale);
    }
    // Resizing runs the layout; the same size still needs it for the new scale.
    CoverWorkArea();
    Layout();
    // When the picture is fitted the bars are hidden and it is not scrolled, so there is no
    // position to bring back.
    if (!m_zoom.IsFitToWindow()) {
        ScrollTo(IDC_SCROLL_H, scrollX);
        ScrollTo(IDC_SCROLL_V, scrollY);
    }
}

// Brings back a position after Layout, and relies on bar and canvas standing at 0. Moves both, so
// they go on agreeing.
void EditorWindow::ScrollTo(int barId, int position) {
    HWND bar = Item(barId);
    const ScrollBarSetup setup = ScrollBarState(bar);
    // With max 1999 and page 800 the last position is 1999 - 800 + 1 = 1200, so an old position of
    // 1500 is cut to 1200. The lower limit of 0 covers a page larger than the range.
    const int largest = std::max(0, setup.max - setup.page + 1);
    const int clamped = std::clamp(position, 0, largest);
    // Layout has already left the bar and the canvas at the origin.
    if (clamped == 0) {
        return;
    }
    ::SetScrollPos(bar, SB_CTL, clamped, TRUE);
    if (barId == IDC_SCROLL_H) {
        m_canvas.SetScrollX(clamped);
    } else {
        m_canvas.SetScrollY(clamped);
    }
}

void EditorWindow::StackAndSizeControls() {
    // The buttons' sizes in pixels of 100 %; the pictures of the buttons are drawn for them.
    constexpr SIZE kKeepSize{0, 0};
    const auto px = [this](int pixels) { return ScalePixels(pixels, m_nScale); };
    const SIZE kToolButton{px(62), px(62)};
    const SIZE kHistoryButton{px(62), px(31)};  // undo, redo
    const SIZE kZoomButton{px(84), px(29)};
    // The control id is put directly behind the control after in the stacking order.
    struct Placement {
        int id;
        int after;
        SIZE size;
    };
    // Each row slips in right behind its anchor, so rows with the same anchor end up in reverse:
    // the submit frame, listed last, lies directly behind the tool frame. The Tab key follows the
    // stacking order, so moving a row also moves the control in the tab sequence.
    const Placement kPlacements[] = {
        {IDC_LOGO, IDC_RIGHT_COLUMN, kKeepSize},
        {IDC_TOOL_FRAME, IDC_RIGHT_COLUMN, kKeepSize},
        {IDC_BTN_PEN, IDC_TOOL_FRAME, kToolButton},
        {IDC_BTN_HIGHLIGHT, IDC_TOOL_FRAME, kToolButton},
        {IDC_BTN_TEXT, IDC_TOOL_FRAME, kToolButton},
        {IDC_BTN_CROP, IDC_TOOL_FRAME, kToolButton},
        {IDC_BTN_ARROW, IDC_TOOL_FRAME, kToolButton},
        {IDC_BTN_POINTER, IDC_TOOL_FRAME, kToolButton},
        {IDC_BTN_REDACT, IDC_TOOL_FRAME, kToolButton},
        {IDC_BTN_STEP, IDC_TOOL_FRAME, kToolButton},
        {IDC_BTN_UNDO, IDC_TOOL_FRAME, kHistoryButton},
        {IDC_BTN_REDO, IDC_TOOL_FRAME, kHistoryButton},
        {IDC_BTN_ACTUAL_SIZE, IDC_RIGHT_COLUMN, kZoomButton},
        {IDC_BTN_FIT_TO_WINDOW, IDC_RIGHT_COLUMN, kZoomButton},
        {IDC_COLORS_FRAME, IDC_TOOL_FRAME, kKeepSize},
        {IDC_SUBMIT_FRAME, IDC_TOOL_FRAME, kKeepSize},
    };
    for (const Placement& p : kPlacements) {
        UINT flags = SWP_NOMOVE | SWP_NOACTIVATE;
        // A width of 0 marks kKeepSize: the control is only restacked and keeps the size it has.
        if (p.size.cx == 0) {
            flags |= SWP_NOSIZE;
        }
        ::SetWindowPos(Item(p.id), Item(p.after), 0, 0, p.size.cx, p.size.cy, flags);
    }
}

ShapedButton& EditorWindow::ToolButton(Tool tool) {
    switch (tool) {
        case Tool::Pen:
            return m_btnPen;
        case Tool::Highlight:
            return m_btnHighlight;
        case Tool::Arrow:
            return m_btnArrow;
        case Tool::Text:
            return m_btnText;
        case Tool::Crop:
            return m_btnCrop;
        case Tool::Redact:
            return m_btnRedact;
        case Tool::Step:
            return m_btnStep;
        // The pointer leaves the switch and shares the return below it, so the function has a
        // button to return for any value.
        case Tool::Pointer:
            break;
    }
    return m_btnPointer;
}

// Puts the normal picture on the tool buttons and then marks the selected one, so it need not know
// which was marked before. Recording the tool lets ShowColumnPictures repeat the choice after a
// change of scale.
void EditorWindow::SetToolImages(Tool selected) {
    m_currentTool = selected;
    for (const ToolSpec& spec : kTools) {
        ToolButton(spec.tool).SetImage(spec.normalImage);
    }
    for (const ToolSpec& spec : kTools) {
        if (spec.tool == selected) {
            ToolButton(spec.tool).SetImage(spec.selectedImage);
        }
    }
}

void EditorWindow::SelectTool(Tool tool) {
    SetToolImages(tool);
    // Deleting the factory drops the item it had begun and not yet handed to the canvas.
    m_pFactory.reset();
    // Made only after the old factory is gone, so that two of them never work on the canvas at
    // once.
    m_pFactory = MakeFactory(tool, &m_canvas);
}

void EditorWindow::OnZoomButton(bool fit) {
    m_btnFitToWindow.SetImage(fit ? IDB_ZOOM_FIT_ACTIVE : IDB_ZOOM_FIT);
    m_btnActualSize.SetImage(fit ? IDB_ZOOM_ACTUAL : IDB_ZOOM_ACTUAL_ACTIVE);
    // Pressing the button of the mode already in use goes no further: m_zoom answers with nullopt
    // and nothing is moved.
    if (fit) {
        OnFitToWindow();
    } else {
        OnActualSize();
    }
}

// Gives the control's place in the editor's client coordinates, the ones SetWindowPos expects for
// a child. The rectangle is mapped as its two corner points.
Rect EditorWindow::ControlRect(HWND control) const {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Measures the controls as they stand, so it has to be called before ApplyZoomChange moves them.
// The vertical bar comes first, as in ZoomFrame.
ZoomFrame EditorWindow::CurrentZoomFrame() const {
    return {ControlRect(Item(IDC_SCROLL_V)), ControlRect(Item(IDC_SCROLL_H)),
            ControlRect(Item(IDC_SURFACE))};
}

void EditorWindow::ApplyZoomChange(const ZoomChange& change) {
    for (int id : {IDC_SCROLL_V, IDC_SCROLL_H}) {
        ::ShowWindow(Item(id), change.showScrollBars ? SW_SHOW : SW_HIDE);
        // Bars and picture never disagree: the canvas scrolls back to the origin too.
        ::SetScrollPos(Item(id), SB_CTL, 0, TRUE);
    }
    ::SetWindowPos(m_surface.Hwnd(), nullptr, change.pictureArea.left, change.pictureArea.top,
                   change.pictureArea.Width(), change.pictureArea.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(m_surface.Hwnd(), nullptr, TRUE);
    // Comes last, when the surface already has the size the new zoom factors were computed for.
    m_canvas.SetZoom(change.zoom.x, change.zoom.y);
}

// Before the first capture the primary screen's size stands in, so that the fit has a real size to
// divide by.
IntSize EditorWindow::PictureSize() const {
    if (const ICanvasPicture* picture = m_canvas.GetPicture()) {
        return {picture->Width(), picture->Height()};
    }
    return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

void EditorWindow::OnFitToWindow() {
    if (auto change = m_zoom.FitToWindow(CurrentZoomFrame(), PictureSize())) {
        ApplyZoomChange(*change);
    }
}

void EditorWindow::OnActualSize() {
    if (auto change = m_zoom.ActualSize(CurrentZoomFrame())) {
        ApplyZoomChange(*change);
    }
}

// Works in three steps: measure the controls, let ComputeEditorLayout work out the places, then
// move the controls. Measuring after the first move would mix old and new places.
void EditorWindow::Layout() {
    // A WM_SIZE can come before the window is complete, as when OnInitDialog covers the work area
    // before it creates the panels.
    if (!m_surface.IsWindow() || !m_dlgColors.IsWindow() || !m_dlgSubmit.IsWindow()) {
        return;
    }
    const Rect vScroll = ControlRect(Item(IDC_SCROLL_V));
    const Rect hScroll = ControlRect(Item(IDC_SCROLL_H));
    EditorLayoutInput in;
    in.client = ClientSize(m_hWnd);
    in.screen = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    in.picture = PictureSize();
    in.scale = m_nScale;
    in.logo = ControlRect(Item(IDC_LOGO)).Size();
    // The values are matched to the fields by position alone, in the same order as the moves list
    // below; a control inserted in the wrong place would silently take another's rectangle.
    in.column = {ControlRect(Item(IDC_TOOL_FRAME)),      ControlRect(Item(IDC_BTN_POINTER)),
                 ControlRect(Item(IDC_BTN_HIGHLIGHT)),   ControlRect(Item(IDC_BTN_TEXT)),
                 ControlRect(Item(IDC_BTN_ARROW)),       ControlRect(Item(IDC_BTN_CROP)),
                 ControlRect(Item(IDC_BTN_PEN)),         ControlRect(Item(IDC_BTN_REDACT)),
                 ControlRect(Item(IDC_BTN_STEP)),        ControlRect(Item(IDC_BTN_UNDO)),
                 ControlRect(Item(IDC_BTN_REDO)),        ControlRect(Item(IDC_COLORS_FRAME)),
                 ControlRect(Item(IDC_BTN_ACTUAL_SIZE)), ControlRect(Item(IDC_BTN_FIT_TO_WINDOW)),
                 ControlRect(Item(IDC_SUBMIT_FRAME))};
    in.colorPanel = ClientSize(m_dlgColors.Hwnd());
    in.submitPanel = ClientSize(m_dlgSubmit.Hwnd());
    in.vScrollWidth = vScroll.Width();
    in.hScrollHeight = hScroll.Height();
    in.fitToWindow = m_zoom.IsFitToWindow();
    // Pure input and output: nothing on the screen has changed up to here.
    const EditorLayout layout = ComputeEditorLayout(in);

    MoveControl(Item(IDC_RIGHT_COLUMN), layout.rightColumn);
    MoveControl(Item(IDC_LOGO), layout.logo);
    MoveControl(Item(IDC_BOTTOM_STRIP), layout.bottomStrip);
    MoveControl(m_dlgStatus.Hwnd(), layout.statusPanel);
    MoveControl(Item(IDC_SCROLL_H), layout.hScroll);
    MoveControl(Item(IDC_SCROLL_V), layout.vScroll);
    MoveControl(m_surface.Hwnd(), layout.pictureArea);
    SetUpScrollBar(Item(IDC_SCROLL_V), layout.vScrollBar);
    SetUpScrollBar(Item(IDC_SCROLL_H), layout.hScrollBar);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);

    // The pairs refer to the optionals inside layout instead of copying them, so layout must live
    // as long as this list.
    const std::pair<const std::optional<Rect>&, int> moves[] = {
        {layout.column.toolFrame, IDC_TOOL_FRAME},
        {layout.column.pointer, IDC_BTN_POINTER},
        {layout.column.highlight, IDC_BTN_HIGHLIGHT},
        {layout.column.text, IDC_BTN_TEXT},
        {layout.column.arrow, IDC_BTN_ARROW},
        {layout.column.crop, IDC_BTN_CROP},
        {layout.column.pen, IDC_BTN_PEN},
        {layout.column.redact, IDC_BTN_REDACT},
        {layout.column.step, IDC_BTN_STEP},
        {layout.column.undo, IDC_BTN_UNDO},
        {layout.column.redo, IDC_BTN_REDO},
        {layout.column.colorFrame, IDC_COLORS_FRAME},
        {layout.column.actualSize, IDC_BTN_ACTUAL_SIZE},
        {layout.column.fitToWindow, IDC_BTN_FIT_TO_WINDOW},
        {layout.column.submitFrame, IDC_SUBMIT_FRAME}};
    for (const auto& [rect, id] : moves) {
        // An empty rectangle means that the control stays where it is.
        if (rect) {
            MoveControl(Item(id), *rect);
        }
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    // The bars now stand at 0; the canvas starts from the origin too.
    m_canvas.SetZoom(layout.zoom.x, layout.zoom.y);
}

LRESULT EditorWindow::OnScroll(HWND bar, int requestCode, int thumbPosition) {
    const bool horizontal = bar == Item(IDC_SCROLL_H);
    // Requests from any other scroll bar go straight to the default treatment.
    if (horizontal || bar == Item(IDC_SCROLL_V)) {
        const auto position =
            ScrollRequestPosition(ScrollRequestOf(requestCode), thumbPosition, ScrollBarState(bar));
        // Without a new position neither the bar nor the canvas is touched; with one, both move to
        // the same value.
        if (position) {
            ::SetScrollPos(bar, SB_CTL, *position, TRUE);
            if (horizontal) {
                m_canvas.SetScrollX(*position);
            } else {
                m_canvas.SetScrollY(*position);
            }
        }
    }
    return Default();
}

// Runs the editor's Ctrl shortcuts for DoModal. The message itself is left unchanged for the loop
// to pass on.
void EditorWindow::PreTranslateMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
        return;
    }
    // Keys for other windows of the thread must not trigger the editor's commands.
    if (msg.hwnd != m_hWnd && !::IsChild(m_hWnd, msg.hwnd)) {
        return;
    }
    if (!IsShortcutKeyState()) {
        return;
    }
    for (const Command& command : Commands()) {
        // For letter keys wParam is the code of the capital letter whether or not Shift is down,
        // so 'Z' in the table matches Ctrl+Z as well as Ctrl+Shift+Z. Rows with 0 have no key.
        if (command.ctrlKey != 0 && msg.wParam == static_cast<WPARAM>(command.ctrlKey)) {
            (this->*command.run)();
            return;
        }
    }
}

// Serves clicks on the notification icon and, through OnHotKey, the screenshot key.
void EditorWindow::OnTrayNotify(UINT mouseMessage) {
    switch (TrayActionFor(TrayMouseEventOf(mouseMessage))) {
        // The foreground is claimed first, while the click or key press still gives the program
        // the right to take it.
        case TrayAction::TakeScreenshot:
            ::SetForegroundWindow(m_hWnd);
            TakeScreenshot();
            break;
        case TrayAction::ShowEditor:
            ShowEditor();
            break;
        case TrayAction::ShowMenu:
            TrayIcon::ShowMenu(m_hWnd);
            break;
        case TrayAction::None:
            break;
    }
}

void EditorWindow::TakeScreenshot() {
    // A visible editor is brought up instead: it would be part of the picture, and a new capture
    // would replace the drawing the user is working on.
    if (::IsWindowVisible(m_hWnd)) {
        ShowEditor();
        return;
    }
    trace::Mark("capture");
    // The editor stands on the primary monitor: its DPI is the screen's of this moment.
    const int dpi = WindowDpi(m_hWnd);
    // The window is hidden, so it is not part of the picture.
    ScreenCapture capture = CaptureScreen();
    trace::Mark("captured");
    auto picture = capture.bitmap
                       ? DibPicture::FromTopDownDib(std::move(capture.bitmap), capture.bits,
                                                    static_cast<float>(DpiFactor(dpi)))
                       : nullptr;
    // Leaves before the submit panel and the canvas are touched, so a failed capture keeps the
    // previous picture.
    if (!picture) {
        ::MessageBoxW(m_hWnd, L"Failed to capture screen", L"Error", MB_ICONERROR);
        return;
    }
    m_dlgSubmit.ResetSubmitPanel();
    m_canvas.SetImage(std::move(picture));
    // Whatever changed while the editor was hidden and went unannounced, it shows the new
    // picture on the work area and at the scale of now.
    if (dpi != m_nDpi || !CoversWorkArea()) {
        FollowDisplay(dpi);
    }
    // Shown last, when picture, place and scale are ready, so the editor does not come up with the
    // old capture.
    ShowEditor();
    trace::Mark("shown");
}

void EditorWindow::ShowEditor() {
    ::ShowWindow(m_hWnd, SW_SHOW);
    // SW_SHOW alone leaves a minimised window minimised.
    if (::IsIconic(m_hWnd)) {
        ::ShowWindow(m_hWnd, SW_RESTORE);
    }
}

void EditorWindow::RunAboutBox() {
    AboutBox about;
    about.DoModal(m_hWnd);
}

// Each command that takes the picture out asks for a new export and drops it when it is done, so
// none is kept while the user goes on drawing.
CanvasExport EditorWindow::Export() {
    return CanvasExport(m_canvas, m_surface.Cache());
}

void EditorWindow::SaveToDisk() {
    CanvasExport picture = Export();
    SavePictureAs(m_hWnd, picture);
}

void EditorWindow::CopyToClipboard() {
    CanvasExport picture = Export();
    m_clipboard.Copy(picture);
}

void EditorWindow::SubmitToServer() {
    // The notice only informs: once it is closed the upload goes on, and later uploads of this run
    // are not interrupted again.
    if (m_settings.m_keyLocked && !m_bKeyNoticeShown) {
        // Said once per run, before the first upload that goes without the user's own key.
        m_bKeyNoticeShown = true;
        ::MessageBoxW(m_hWnd, kLockedKeyNotice, L"Snapwick", MB_ICONWARNING);
    }
    CanvasExport picture = Export();
    // The check box goes in negated: ticked is passed as false. If the upload does not succeed the
    // window stays open, and the user can try again with the drawing intact.
    if (UploadPicture(m_hWnd, picture, !m_dlgSubmit.IsCreateCrChecked(),
                      m_dlgSubmit.WorkOrderText(), m_settings)) {
        // The page is open in the browser; the program goes back to the notification area.
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

void EditorWindow::SendByEmail() {
    CanvasExport picture = Export();
    // The files stay in m_tempFiles after this call, and are deleted when the window is destroyed
    // or the session ends.
    MailPicture(picture, m_settings.m_appFolder, m_tempFiles);
}

// Called back by the status strip. It edits the settings object that SubmitToServer passes to the
// upload.
void EditorWindow::ChooseAccountServer() {
    EditAccountServers(m_hWnd, m_settings);
}

void EditorWindow::SaveSettings() {
    m_settings.Save(m_store);
}

// Only posts the message: the current handler finishes first, and DoModal's loop ends when it next
// finds its queue empty of other posted messages.
void EditorWindow::Quit() {
    ::PostQuitMessage(0);
}

void EditorWindow::OpenHomePage() {
    OpenWebPage(ServiceHomePage(), SW_HIDE);
}

void EditorWindow::DeleteSelected() {
    m_canvas.DeleteSelected();
}

// The method behind Ctrl+E. The default mail program is asked for at each press, and with any
// other program the key does nothing.
void EditorWindow::SendEmailIfOutlook() {
    if (IsOutlookClient(GetDefaultMailClient())) {
        OnSendEmail();
    }
}

// The command table holds methods without arguments, so each zoom button needs a small method of
// its own to pass the mode.
void EditorWindow::OnActualSizeButton() {
    OnZoomButton(/*fit=*/false);
}

void EditorWindow::OnFitToWindowButton() {
    OnZoomButton(/*fit=*/true);
}

void EditorWindow::OnSaveToDisk() {
    SaveToDisk();
}
void EditorWindow::OnRedo() {
    m_canvas.Redo();
}
void EditorWindow::OnUndo() {
    m_canvas.Undo();
}
void EditorWindow::OnSendEmail() {
    SendByEmail();
}
void EditorWindow::OnToolBarFitToWindow() {
    OnFitToWindow();
}
void EditorWindow::OnToolBarActualSize() {
    OnActualSize();
}

// Returns only after the message loop has ended and the window is destroyed. The editor lives on
// this function's stack, so settings and store have to last for the whole call.
void RunEditorWindow(AppSettings& settings, ISettingsStore& store) {
    EditorWindow editor(settings, store);
    editor.DoModal(nullptr);
}
