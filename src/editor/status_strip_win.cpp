/*
 * Runs the strip as a dialog whose message handlers are all registered in the constructor, before
 * its window exists. OnInitDialog then ties the two link controls to their windows and gives them
 * their look. From there a size change and a new scale both end in Layout, which measures the
 * controls, gets their places from the layout functions and moves them.
 */
#include "editor/status_strip_win.h"

#include "resources/resource.h"
#include "editor/status_strip_layout.h"
#include "ui/geometry_win.h"
#include "ui/web_page.h"

namespace {

constexpr COLORREF kStripColor = RGB(168, 202, 240);
constexpr COLORREF kLinkTextColor = RGB(0, 0, 0);

}  // namespace

StatusStrip::StatusStrip(std::function<void()> onEditionClicked)
    : Dialog(IDD_STATUS),
      m_onEditionClicked(std::move(onEditionClicked)),
      m_background(::CreateSolidBrush(kStripColor)) {
    IgnoreEnterAndEscape();
    OnCommand(IDC_EDITION_CAPTION, [this] {
        if (m_onEditionClicked) {
            m_onEditionClicked();
        }
    });
    OnCommand(IDC_TELL_SOMEONE, [] { OpenWebPage(ServiceRecommendationPage(), SW_HIDE); });
    // The whole strip shows its colour, behind the controls too.
    for (UINT message : {WM_CTLCOLORDLG, WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLOREDIT,
                         WM_CTLCOLORLISTBOX, WM_CTLCOLORSCROLLBAR, WM_CTLCOLORMSGBOX}) {
        On(message, win::crack::CtlColor([this](HDC, HWND) {
               // The default handling still runs, but its brush is dropped for the strip's own,
               // which m_background keeps alive between paints.
               Default();
               return m_background.get();
           }));
    }
    On(WM_SIZE, win::crack::Size([this](UINT, int width, int height) {
           const LRESULT result = Default();
           Layout(width, height);
           return result;
       }));
}

BOOL StatusStrip::OnInitDialog() {
    for (ColorStatic* link : {&m_edition, &m_tellSomeone}) {
        link->SubclassDlgItem(link == &m_edition ? IDC_EDITION_CAPTION : IDC_TELL_SOMEONE,
                              m_handle);
        link->SetBkColor(kStripColor);
        link->SetTextColor(kLinkTextColor);
        link->SetFontStyle(/*bold=*/true, /*underline=*/true);
        link->SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    }
    return TRUE;
}

void StatusStrip::ApplyScale(int scale) {
    // Stored before Layout, which reads it, and kept for later size changes.
    m_scale = scale;
    RECT client{};
    ::GetClientRect(m_handle, &client);
    Layout(client.right, client.bottom);
}

void StatusStrip::Layout(int width, int height) {
    // A size message can come before OnInitDialog has bound the link; there is nothing to place
    // then.
    if (!m_tellSomeone.IsWindow()) {
        return;
    }
    const Rect link = ToRect(win::ChildRect(m_tellSomeone.Hwnd()));
    const Rect placed = PlaceTellSomeoneLink({width, height}, link.Size(), m_scale);
    ::SetWindowPos(m_tellSomeone.Hwnd(), nullptr, placed.left, placed.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The caption is measured against the link's new rectangle, not its old one: with the link at
    // 460 and full scale, a caption starting at 20 ends at 450 and becomes 430 wide.
    if (m_edition.IsWindow()) {
        const Rect caption =
            StretchEditionCaption(ToRect(win::ChildRect(m_edition.Hwnd())), placed, m_scale);
        ::SetWindowPos(m_edition.Hwnd(), nullptr, caption.left, caption.top, caption.Width(),
                       caption.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
