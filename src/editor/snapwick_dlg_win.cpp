#include "editor/snapwick_dlg_win.h"

#include "app/about_dlg_win.h"
#include "app/tray_action.h"
#include "resources/resource.h"
#include "ui/messages.h"
#include "win32/text_win.h"

namespace {

constexpr COLORREF kBackgroundColor = RGB(125, 125, 125);

HICON LoadProgramIcon(int size) {
    return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr),
                                           MAKEINTRESOURCEW(IDI_SNAPWICK), IMAGE_ICON, size, size,
                                           LR_DEFAULTCOLOR));
}

}  // namespace

CSnapwickDlg::CSnapwickDlg(CAppSettings& settings, ISettingsStore& store)
    : Dialog(IDD_SNAPWICK_DIALOG),
      m_settings(settings),
      m_store(store),
      m_hIcon(LoadProgramIcon(0)),
      m_brBackground(::CreateSolidBrush(kBackgroundColor)) {
    // Enter and Escape never end the editor.
    OnCommand(IDOK, [] { ::Sleep(0); });
    OnCommand(IDCANCEL, [] { ::Sleep(0); });
    OnCommand(ID_TRAY_ABOUT, [this] { RunAboutBox(); });
    OnCommand(ID_TRAY_SCREENSHOT, [this] { TakeScreenshot(); });
    OnCommand(ID_TRAY_EXIT, [] { ::PostQuitMessage(0); });

    On(WM_SYSCOMMAND, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
            RunAboutBox();
            return 0;
        }
        return Default();
    });
    On(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
        if (!::IsIconic(m_hWnd)) {
            return Default();
        }
        win::PaintDC dc(m_hWnd);
        ::SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        const int x = (client.right - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.bottom - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        ::DrawIcon(dc.get(), x, y, m_hIcon.get());
        return 0;
    });
    On(WM_QUERYDRAGICON, [this](WPARAM, LPARAM) -> LRESULT {
        return reinterpret_cast<LRESULT>(m_hIcon.get());
    });
    On(WM_CTLCOLORDLG, win::crack::CtlColor([this](HDC, HWND) { return m_brBackground.get(); }));
    On(WM_CLOSE, win::crack::NoArgs([this] { ::ShowWindow(m_hWnd, SW_HIDE); }));
    On(WM_QUERYENDSESSION, win::crack::NoArgs([this] { SaveSettings(); }, TRUE));
    On(WM_ENDSESSION, [this](WPARAM, LPARAM) -> LRESULT {
        const LRESULT result = Default();
        ::PostQuitMessage(0);
        return result;
    });
    On(UM_QUIT_REQUEST, win::crack::NoArgs([] { ::PostQuitMessage(0); }));
    On(UM_TRAY_NOTIFY, [this](WPARAM, LPARAM lParam) -> LRESULT {
        OnTrayNotify(static_cast<UINT>(lParam));
        return 0;
    });
    On(CTrayIcon::TaskbarCreatedMessage(), win::crack::NoArgs([this] { m_nid.Restore(); }));
    On(WM_DESTROY, [this](WPARAM, LPARAM) -> LRESULT {
        m_nid.Remove();
        while (!m_tempFiles.empty()) {
            ::DeleteFileW(m_tempFiles.front().c_str());
            m_tempFiles.erase(m_tempFiles.begin());
        }
        return Default();
    });
}

CSnapwickDlg::~CSnapwickDlg() = default;

INT_PTR CSnapwickDlg::DoModal(HWND owner) {
    if (CreateForOwnLoop(owner) == nullptr) {
        return -1;
    }
    MSG msg;
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            break;
        }
        PreTranslateMessage(msg);
        if (!::IsDialogMessageW(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // The quit message ended the run; leave it for any loop further out, as modal loops do.
    ::PostQuitMessage(0);
    ::ShowWindow(m_hWnd, SW_HIDE);
    DestroyWindow();
    return -1;
}

BOOL CSnapwickDlg::OnInitDialog() {
    if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
        const std::wstring about = win::LoadResString(IDS_ABOUTBOX);
        if (!about.empty()) {
            ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, about.c_str());
        }
    }
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon.get()));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon.get()));

    m_nid.Add(m_hWnd, m_hIcon.get());

    RECT workArea{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, workArea.right - workArea.left,
                   workArea.bottom - workArea.top, SWP_NOACTIVATE);
    return TRUE;
}

void CSnapwickDlg::PreTranslateMessage(const MSG&) {}

void CSnapwickDlg::OnTrayNotify(UINT mouseMessage) {
    switch (TrayActionFor(mouseMessage)) {
        case TrayAction::TakeScreenshot:
            ::SetForegroundWindow(m_hWnd);
            TakeScreenshot();
            break;
        case TrayAction::ShowEditor:
            ShowEditor();
            break;
        case TrayAction::ShowMenu:
            CTrayIcon::ShowMenu(m_hWnd);
            break;
        case TrayAction::None:
            break;
    }
}

void CSnapwickDlg::TakeScreenshot() { ShowEditor(); }

void CSnapwickDlg::ShowEditor() {
    ::ShowWindow(m_hWnd, SW_SHOW);
    if (::IsIconic(m_hWnd)) {
        ::ShowWindow(m_hWnd, SW_RESTORE);
    }
}

void CSnapwickDlg::RunAboutBox() {
    CAboutDlg about;
    about.DoModal(m_hWnd);
}

void CSnapwickDlg::SaveSettings() { m_settings.Save(m_store); }
