#include "app/tray_icon_win.h"

#include <cwchar>
#include <iterator>

#include "resources/resource.h"
#include "ui/messages_win.h"
#include "win32/handles_win.h"

namespace {

constexpr wchar_t kTip[] = L"Korvelnet Pixquill";

}  // namespace

// The record uses the layout with balloon fields and the GUID but without a balloon icon, which
// every shell since Windows XP accepts.
#if defined(_M_IX86) || defined(__i386__)
static_assert(NOTIFYICONDATAW_V3_SIZE == 952);
#endif

TrayIcon::TrayIcon() {
    ZeroMemory(&m_nid, sizeof(m_nid));
}

void TrayIcon::Add(HWND owner, HICON icon) {
    ZeroMemory(&m_nid, sizeof(m_nid));
    m_nid.cbSize = NOTIFYICONDATAW_V3_SIZE;
    m_nid.hWnd = owner;
    m_nid.uID = IDI_SNAPWICK;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = UM_TRAY_NOTIFY;
    m_nid.hIcon = icon != nullptr
                      ? icon
                      : ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SNAPWICK));
    wcsncpy(m_nid.szTip, kTip, 128 - 1);
    // A failure to add is not reported; the icon comes back when the shell (re)starts.
    ::Shell_NotifyIconW(NIM_ADD, &m_nid);
    m_added = true;
}

void TrayIcon::Restore() {
    if (m_added) {
        ::Shell_NotifyIconW(NIM_ADD, &m_nid);
    }
}

void TrayIcon::SetIcon(HICON icon) {
    if (icon == nullptr) {
        return;
    }
    m_nid.hIcon = icon;
    if (m_added) {
        const UINT flags = m_nid.uFlags;
        m_nid.uFlags = NIF_ICON;
        ::Shell_NotifyIconW(NIM_MODIFY, &m_nid);
        m_nid.uFlags = flags;
    }
}

void TrayIcon::Remove() {
    if (m_added) {
        ::Shell_NotifyIconW(NIM_DELETE, &m_nid);
        m_added = false;
    }
}

void TrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& text) {
    if (!m_added) {
        return;
    }
    NOTIFYICONDATAW notice = m_nid;
    notice.uFlags = NIF_INFO;
    wcsncpy(notice.szInfoTitle, title.c_str(), std::size(notice.szInfoTitle) - 1);
    wcsncpy(notice.szInfo, text.c_str(), std::size(notice.szInfo) - 1);
    notice.dwInfoFlags = NIIF_WARNING;
    ::Shell_NotifyIconW(NIM_MODIFY, &notice);
}

void TrayIcon::ShowMenu(HWND owner) {
    const win::UniqueMenu menu(
        ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TRAY_MENU)));
    if (!menu) {
        return;
    }
    HMENU popup = ::GetSubMenu(menu.get(), 0);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::SetForegroundWindow(owner);
    if (popup != nullptr) {
        ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y,
                         0, owner, nullptr);
        // Lets the menu close properly when the user clicks elsewhere.
        ::PostMessageW(owner, WM_NULL, 0, 0);
    }
}

UINT TrayIcon::TaskbarCreatedMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}
