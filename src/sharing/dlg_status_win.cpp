/*
 * Runs the status strip: a dialog of one flat colour carrying two links, an edition caption and a
 * tell-someone link. The constructor registers the handlers, OnInitDialog binds the link objects
 * to their controls, and each WM_SIZE passes the new client size on to Layout. Layout places the
 * tell-someone link first, because the caption is stretched against that result.
 */
#include "sharing/dlg_status_win.h"

#include "resources/resource.h"
#include "sharing/status_strip_layout.h"
#include "ui/web_page_win.h"

namespace {

constexpr COLORREF kStripColor = RGB(168, 202, 240);

// The RECT is handed over as two points, its corners, to turn screen coordinates into the parent's
// client coordinates, which SetWindowPos expects for a child.
Rect ChildRect(HWND child, HWND parent) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

CDlgStatus::CDlgStatus(std::function<void()> onEditionClicked)
    : Dialog(IDD_STATUS),
      m_onEditionClicked(std::move(onEditionClicked)),
      m_brBackground(::CreateSolidBrush(kStripColor)) {
    // A dialog turns Enter and Escape into IDOK and IDCANCEL; these empty handlers take both and
    // do nothing.
    OnCommand(IDOK, [] {});
    OnCommand(IDCANCEL, [] {});
    OnCommand(IDC_EDITION_CAPTION, [this] {
        if (m_onEditionClicked) {
            m_onEditionClicked();
        }
    });
    OnCommand(IDC_TELL_SOMEONE, [] { OpenWebPage(ServiceRecommendationPage(), SW_HIDE); });
    // The whole strip shows its colour, behind the controls too.
    for (UINT message : {WM_CTLCOLORDLG, WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLOREDIT,
                         WM_CTLCOLORLISTBOX, WM_CTLCOLORSCROLLBAR, WM_CTLCOLORMSGBOX}) {
        On(message, [this](WPARAM, LPARAM) -> LRESULT {
            // Only the result of the default handling is replaced. The returned brush still
            // belongs to m_brBackground, so it has to outlive the painting.
            Default();
            return reinterpret_cast<LRESULT>(m_brBackground.get());
        });
    }
    On(WM_SIZE, [this](WPARAM, LPARAM lParam) -> LRESULT {
        const LRESULT result = Default();
        Layout(LOWORD(lParam), HIWORD(lParam));
        return result;
    });
}

BOOL CDlgStatus::OnInitDialog() {
    for (CColorStatic* link : {&m_stcEdition, &m_stcTellSomeone}) {
        link->SubclassDlgItem(link == &m_stcEdition ? IDC_EDITION_CAPTION : IDC_TELL_SOMEONE,
                              m_hWnd);
        link->SetBkColor(kStripColor);
        link->SetTextColor(RGB(0, 0, 0));
        link->SetFontStyle(/*bold=*/true, /*underline=*/true);
        link->SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    }
    return TRUE;
}

void CDlgStatus::Layout(int width, int height) {
    // A size that arrives before OnInitDialog has bound the link finds no window to measure or
    // move.
    if (!m_stcTellSomeone.IsWindow()) {
        return;
    }
    const Rect link = ChildRect(m_stcTellSomeone.Hwnd(), m_hWnd);
    const Rect placed = PlaceTellSomeoneLink({width, height}, link.Size());
    ::SetWindowPos(m_stcTellSomeone.Hwnd(), nullptr, placed.left, placed.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_stcEdition.IsWindow()) {
        const Rect caption =
            StretchEditionCaption(ChildRect(m_stcEdition.Hwnd(), m_hWnd), placed);
        ::SetWindowPos(m_stcEdition.Hwnd(), nullptr, caption.left, caption.top, caption.Width(),
                       caption.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
