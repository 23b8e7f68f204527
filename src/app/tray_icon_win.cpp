#include "app/tray_icon_win.h"

#include <cwchar>
#include <iterator>

#include "editor/editor_window_win.h"
#include "resources/resource.h"
#include "ui/messages_win.h"

namespace {

constexpr wchar_t kTip[] = L"Korvelnet Pixquill";

UINT TaskbarCreatedMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

}  // namespace

// The record uses the layout with balloon fields and the GUID but without a balloon icon, which
// every shell since Windows XP accepts.
#if defined(_M_IX86) || defined(__i386__)
static_assert(NOTIFYICONDATAW_V3_SIZE == 952);
#endif

TrayIcon::TrayIcon(EditorWindow& window, HICON icon) : m_window(window) {
    ZeroMemory(&m_record, sizeof(m_record));
    m_record.cbSize = NOTIFYICONDATAW_V3_SIZE;
    m_record.hWnd = window.Hwnd();
    m_record.uID = IDI_SNAPWICK;
    m_record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_record.uCallbackMessage = UM_TRAY_NOTIFY;
    m_ownIcon = icon != nullptr
                    ? icon
                    : ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SNAPWICK));
    m_record.hIcon = m_ownIcon;
    wcsncpy(m_record.szTip, kTip, std::size(m_record.szTip) - 1);
    // A failure to add is not reported; the icon comes back when the shell (re)starts.
    ::Shell_NotifyIconW(NIM_ADD, &m_record);
    window.Route(TaskbarCreatedMessage(),
                 win::crack::NoArgs([this] { ::Shell_NotifyIconW(NIM_ADD, &m_record); }));
}

TrayIcon::~TrayIcon() {
    ::Shell_NotifyIconW(NIM_DELETE, &m_record);
    // A shell that restarts from now on gets no icon back.
    m_window.Route(TaskbarCreatedMessage(), win::crack::NoArgs([] {}));
}

void TrayIcon::SetIcon(HICON icon) {
    if (icon == nullptr) {
        return;
    }
    m_ownIcon = icon;
    if (!m_passing) {
        Modify(icon, nullptr);
    }
}

void TrayIcon::ShowPassing(HICON icon, const std::wstring& tip) {
    m_passing = true;
    // Without a picture of its own the tip still says what goes on.
    Modify(icon != nullptr ? icon : m_ownIcon, tip.c_str());
}

void TrayIcon::Restore() {
    if (!m_passing) {
        return;
    }
    m_passing = false;
    Modify(m_ownIcon, kTip);
}

void TrayIcon::Modify(HICON icon, const wchar_t* tip) {
    m_record.hIcon = icon;
    if (tip != nullptr) {
        ZeroMemory(m_record.szTip, sizeof(m_record.szTip));
        wcsncpy(m_record.szTip, tip, std::size(m_record.szTip) - 1);
    }
    const UINT flags = m_record.uFlags;
    m_record.uFlags = NIF_ICON | (tip != nullptr ? NIF_TIP : 0);
    ::Shell_NotifyIconW(NIM_MODIFY, &m_record);
    m_record.uFlags = flags;
}

void TrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& text) {
    NOTIFYICONDATAW notice = m_record;
    notice.uFlags = NIF_INFO;
    wcsncpy(notice.szInfoTitle, title.c_str(), std::size(notice.szInfoTitle) - 1);
    wcsncpy(notice.szInfo, text.c_str(), std::size(notice.szInfo) - 1);
    notice.dwInfoFlags = NIIF_WARNING;
    ::Shell_NotifyIconW(NIM_MODIFY, &notice);
}
