/*
 * Runs the full-desktop window in which a part of a frozen desktop picture is chosen. Show takes
 * over the picture, builds the selection state and opens the window; mouse and key handlers
 * translate client pixels to desktop pixels, feed the selection and then invalidate what changed.
 * Paint dims the picture band by band and lays the lit part, outline and magnifier over it, using
 * the undimmed bitmap held in a memory DC. Every way of ending an open chooser except destruction
 * goes through Finish, which clears the state before handing the picture back.
 */
#include "capture/part_chooser_win.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "canvas/geometry.h"
#include "capture/magnifier_layout.h"
#include "capture/window_under_point_win.h"
#include "ui/display_scale.h"
#include "ui/geometry_win.h"
#include "win32/bitmap_win.h"
#include "win32/trace_win.h"

namespace {

const wchar_t kClassName[] = L"SnapwickPartChooser";
// At 100 %; the pointer's monitor's scale multiplies them.
constexpr int kLensSide = 160;
constexpr int kCaptionHeight = 22;
// Used as it stands at any monitor scale: one desktop pixel becomes a square of 8 by 8 in the
// lens.
constexpr int kZoom = 8;
constexpr int kMagnifierGap = 24;
// Not scaled either. Marks and PaintMarks both inflate by this width, so the invalidated area
// covers the outline that is drawn.
constexpr int kOutlineWidth = 2;
constexpr int kCaptionFontHeight = 14;
constexpr COLORREF kOutlineColor = RGB(0, 120, 215);
constexpr COLORREF kCaptionBack = RGB(32, 32, 32);
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr COLORREF kPointerPixelFrame = RGB(255, 255, 255);
// Rows of the desktop a paint dims at a time (about 2.5 MB at 5000 pixels across).
constexpr int kBandRows = 128;

const win::WindowClass& ChooserClass() {
    static const win::WindowClass windowClass(kClassName, 0);
    return windowClass;
}

// Half the brightness of each colour channel.
constexpr uint32_t Dim(uint32_t pixel) {
    // The shift pushes the lowest bit of one channel into the top of the next; the mask removes
    // those strays and the top byte. 0x00FF8040 shifts to 0x007FC020 and is masked to 0x007F4020.
    return (pixel >> 1) & 0x007F7F7Fu;
}

// Draws nested one-pixel frames from the edge of rect inwards, so nothing lands outside rect. A
// frame around a part must therefore be given the part already inflated by the width.
void Frame(HDC dc, const Rect& rect, COLORREF colour, int width) {
    win::UniqueBrush brush(::CreateSolidBrush(colour));
    for (int i = 0; i < width; ++i) {
        const RECT r = ToRECT(InflateRect(rect, -i));
        ::FrameRect(dc, &r, brush.get());
    }
}

void Fill(HDC dc, const Rect& rect, COLORREF colour) {
    win::UniqueBrush brush(::CreateSolidBrush(colour));
    const RECT r = ToRECT(rect);
    ::FillRect(dc, &r, brush.get());
}

// A COLORREF keeps red in its lowest byte, while the picture's pixels keep blue there, so the
// channels are taken apart and put together again.
COLORREF UncoveredColorRef() {
    return RGB((kUncoveredColor >> 16) & 0xFF, (kUncoveredColor >> 8) & 0xFF,
               kUncoveredColor & 0xFF);
}

}  // namespace

PartChooser::PartChooser() {
    On(WM_PAINT, win::crack::NoArgs([this] { Paint(); }));
    // Reports the background as erased, so that no fill shows between two paints.
    On(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    On(WM_MOUSEMOVE, win::crack::Mouse([this](UINT, POINT p) { Pointer(p); }));
    On(WM_LBUTTONDOWN, win::crack::Mouse([this](UINT, POINT p) { Press(p); }));
    On(WM_LBUTTONUP, win::crack::Mouse([this](UINT, POINT p) { Release(p); }));
    On(WM_KEYDOWN, win::crack::KeyDown([this](UINT key) { Key(key); }));
    On(WM_SETCURSOR, [](WPARAM, LPARAM) -> LRESULT {
        ::SetCursor(::LoadCursorW(nullptr, IDC_CROSS));
        // TRUE ends the handling here; otherwise the default handling could set another cursor
        // over the cross.
        return TRUE;
    });
    On(WM_CLOSE, win::crack::NoArgs([this] { Cancel(); }));
}

PartChooser::~PartChooser() {
    // Destruction skips Finish and drops the callback, so a caller that destroys an open chooser
    // is not called back in the middle of it.
    m_finished = nullptr;
    DestroyWindow();
}

// The refusals up to the memory DC come before any member changes, so a call made while the
// chooser is open leaves the running choice as it was.
bool PartChooser::Show(MonitorLayout layout, DesktopPicture desktop, Point pointer,
                       Finished finished) {
    if (IsWindow() || !desktop || !ChooserClass()) {
        return false;
    }
    win::UniqueMemoryDC brightDC(::CreateCompatibleDC(nullptr));
    if (!brightDC) {
        return false;
    }
    // Copied now, because desktop is moved into the member before the window is created.
    const Rect area = desktop.area;

    const auto monitor = MonitorNearest(layout, pointer);
    m_scale = ImageScaleForDpi(monitor ? layout[*monitor].dpi : kDefaultDpi);
    // The selection gets its own copy of the layout, so this must come before the layout is moved
    // away. The larger of the system's two drag distances serves for both axes.
    m_selection.emplace(layout, pointer,
                        std::max(::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG)));
    m_layout = std::move(layout);
    m_desktop = std::move(desktop);
    m_brightDC = std::move(brightDC);
    // The DC's first bitmap is kept for Finish to select again, which frees the picture from this
    // DC before it is handed on.
    m_brightOld = ::SelectObject(m_brightDC.get(), m_desktop.bitmap.get());
    LOGFONTW font{};
    // A negative height asks for the height of the characters, not of the whole text cell.
    font.lfHeight = -ScalePixels(kCaptionFontHeight, m_scale);
    font.lfWeight = FW_NORMAL;
    wcscpy_s(font.lfFaceName, L"Tahoma");
    m_font.reset(::CreateFontIndirectW(&font));
    m_finished = std::move(finished);
    m_hovered.reset();
    m_painted.clear();

    if (Create(ChooserClass(), WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"", WS_POPUP, ToRECT(area),
               nullptr) == nullptr) {
        // Dropped before Finish clears up, so the caller learns of the failure from the return
        // value alone and not from the callback too.
        m_finished = nullptr;
        Finish(std::nullopt);
        return false;
    }
    // Needs the window to exist, since its handle is what the search for windows leaves out. The
    // first marks are noted as painted so that the first Refresh also repaints the places they
    // leave.
    UpdateHover();
    m_painted = Marks();
    ::ShowWindow(Hwnd(), SW_SHOW);
    ::SetForegroundWindow(Hwnd());
    ::SetFocus(Hwnd());
    ::UpdateWindow(Hwnd());
    return true;
}

void PartChooser::Cancel() {
    Finish(std::nullopt);
}

// The window has no frame and starts at the desktop's corner, so the two systems differ by that
// corner alone. With area.left at -1920, client x 100 is desktop x -1820.
Point PartChooser::ToDesktop(POINT client) const {
    return {client.x + m_desktop.area.left, client.y + m_desktop.area.top};
}

Rect PartChooser::ToClient(const Rect& desktopRect) const {
    return {desktopRect.left - m_desktop.area.left, desktopRect.top - m_desktop.area.top,
            desktopRect.right - m_desktop.area.left, desktopRect.bottom - m_desktop.area.top};
}

// While a selection stands no window is outlined. The chooser's own window is left out of the
// search, because it covers the desktop and would be found first.
void PartChooser::UpdateHover() {
    m_hovered.reset();
    if (!m_selection || m_selection->Selection()) {
        return;
    }
    if (auto window = FindWindowUnderPoint(m_selection->Pointer(), {Hwnd()})) {
        m_hovered = m_selection->WindowOnDesktop(window->bounds);
    }
}

// The client areas that PaintMarks draws in. Whatever is drawn there must be covered here, or
// traces of it stay behind when it moves; the arguments for placing the magnifier must stay the
// same in both.
std::vector<Rect> PartChooser::Marks() const {
    std::vector<Rect> marks;
    if (!m_selection) {
        return marks;
    }
    if (auto selection = m_selection->Selection()) {
        marks.push_back(InflateRect(ToClient(*selection), kOutlineWidth));
    } else if (m_hovered) {
        marks.push_back(InflateRect(ToClient(*m_hovered), kOutlineWidth));
    }
    const MagnifierLayout magnifier = PlaceMagnifier(
        m_layout, m_selection->Pointer(), ScalePixels(kLensSide, m_scale),
        ScalePixels(kCaptionHeight, m_scale), kZoom, ScalePixels(kMagnifierGap, m_scale));
    marks.push_back(ToClient(magnifier.window));
    return marks;
}

// Invalidates the old places, to bring back the dimmed picture there, and the new ones, to draw
// the marks. Call it after the selection and m_hovered are up to date, since Marks reads both.
void PartChooser::Refresh() {
    if (!IsWindow()) {
        return;
    }
    std::vector<Rect> now = Marks();
    for (const Rect& rect : m_painted) {
        const RECT r = ToRECT(rect);
        ::InvalidateRect(Hwnd(), &r, FALSE);
    }
    for (const Rect& rect : now) {
        const RECT r = ToRECT(rect);
        ::InvalidateRect(Hwnd(), &r, FALSE);
    }
    m_painted = std::move(now);
}

void PartChooser::Pointer(POINT client) {
    trace::Mark("move");
    if (!m_selection) {
        return;
    }
    // The arrow keys put the system's pointer themselves, and the moves that report those places
    // can come after later keys (measured under Wine: a Shift+arrow lost now and then): a move to
    // a place the keys put the pointer is the keys' own, not the user's.
    const Point point = ToDesktop(client);
    if (std::find(m_keyedPlaces.begin(), m_keyedPlaces.end(), point) != m_keyedPlaces.end()) {
        return;
    }
    // Any other place means that the mouse itself has moved, so the keyed places count as ordinary
    // ones again.
    m_keyedPlaces.clear();
    m_selection->MovePointer(point);
    UpdateHover();
    Refresh();
}

// Capturing the mouse brings the release here even if another window comes under the pointer
// meanwhile. After the press a selection exists, so UpdateHover clears the outlined window.
void PartChooser::Press(POINT client) {
    if (!m_selection) {
        return;
    }
    ::SetCapture(Hwnd());
    m_selection->Press(ToDesktop(client));
    UpdateHover();
    Refresh();
}

void PartChooser::Release(POINT client) {
    if (!m_selection) {
        return;
    }
    ::ReleaseCapture();
    const Point point = ToDesktop(client);
    // Looked up again at the point of release, because m_hovered was cleared when the press began
    // a selection. PartSelection uses it for a click and cuts it to the desktop itself.
    std::optional<Rect> window;
    if (auto found = FindWindowUnderPoint(point, {Hwnd()})) {
        window = found->bounds;
    }
    if (auto chosen = m_selection->Release(point, window)) {
        Finish(chosen);
        return;
    }
    Refresh();
}

void PartChooser::Key(UINT key) {
    if (!m_selection) {
        return;
    }
    // A negative value means that Shift was down when this key message was sent.
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    if (m_keyedPlaces.empty()) {
        // Where the pointer was before the keys moved it, which a late move can report too.
        m_keyedPlaces.push_back(m_selection->Pointer());
    }
    switch (key) {
        case VK_ESCAPE:
            Finish(std::nullopt);
            return;
        case VK_RETURN:
            // Enter is evaluated before Finish runs, which then clears m_selection.
            Finish(m_selection->Enter());
            return;
        case VK_LEFT:
            m_selection->Arrow(-1, 0, shift);
            break;
        case VK_RIGHT:
            m_selection->Arrow(1, 0, shift);
            break;
        case VK_UP:
            m_selection->Arrow(0, -1, shift);
            break;
        case VK_DOWN:
            m_selection->Arrow(0, 1, shift);
            break;
        default:
            return;
    }
    // The system's pointer goes where the keys put it, so the mouse carries on from there.
    const Point pointer = m_selection->Pointer();
    // Noted before the system's pointer is set, so that the move this causes is already known as
    // the keys' own.
    m_keyedPlaces.push_back(pointer);
    ::SetCursorPos(pointer.x, pointer.y);
    UpdateHover();
    Refresh();
}

// Takes the callback and the picture out of the members, clears the rest and calls last, touching
// no member afterwards. With m_finished emptied first, a second call while this one runs tells
// nobody.
void PartChooser::Finish(std::optional<Rect> chosen) {
    Finished finished = std::move(m_finished);
    m_finished = nullptr;
    // Without a window both handles can be null and would compare equal, hence the second test.
    if (::GetCapture() == Hwnd() && Hwnd() != nullptr) {
        ::ReleaseCapture();
    }
    DestroyWindow();
    // The picture's bitmap is deselected before its DC goes, so that the receiver can select it
    // into a DC of its own.
    if (m_brightDC) {
        ::SelectObject(m_brightDC.get(), m_brightOld);
    }
    m_brightDC.reset();
    m_font.reset();
    m_selection.reset();
    m_hovered.reset();
    m_painted.clear();
    m_keyedPlaces.clear();
    DesktopPicture desktop = std::move(m_desktop);
    m_desktop = {};
    if (finished) {
        finished(chosen, std::move(desktop));
    }
}

void PartChooser::Paint() {
    win::PaintDC paint(Hwnd());
    const Rect area = ToRect(paint.PaintRect());
    if (area.IsEmpty() || !m_selection) {
        return;
    }
    // Drawn off screen first, so that a moving selection never flickers, in bands of rows: the
    // dimmed picture is made as it is painted, so that choosing holds no second copy of the
    // desktop, and a paint of the whole desktop no third.
    const int bandHeight = std::min(area.Height(), kBandRows);
    // The band is exactly as wide as the painted area, and rows of 32-bit pixels need no padding,
    // so adding the width leads to the next row. An area 300 rows high is painted in bands of 128,
    // 128 and 44.
    const BITMAPINFO header = win::TopDown32BitmapInfo(area.Width(), bandHeight);
    void* bandBits = nullptr;
    win::UniqueMemoryDC buffer(::CreateCompatibleDC(paint.get()));
    win::UniqueBitmap band(
        ::CreateDIBSection(paint.get(), &header, DIB_RGB_COLORS, &bandBits, nullptr, 0));
    if (!buffer || !band || bandBits == nullptr) {
        // Short of GDI objects: the picture undimmed, with the marks, straight on the screen.
        ::BitBlt(paint.get(), area.left, area.top, area.Width(), area.Height(), m_brightDC.get(),
                 area.left, area.top, SRCCOPY);
        PaintMarks(paint.get(), area);
        return;
    }
    win::SelectGuard select(buffer.get(), band.get());
    const auto* picture = static_cast<const uint32_t*>(m_desktop.bits);
    const auto pictureWidth = static_cast<size_t>(m_desktop.area.Width());
    for (int top = area.top; top < area.bottom; top += bandHeight) {
        const Rect part{area.left, top, area.right, std::min(top + bandHeight, area.bottom)};
        ::GdiFlush();  // GDI's drawing into the band is done before its pixels are written
        auto* row = static_cast<uint32_t*>(bandBits);
        for (int y = part.top; y < part.bottom; ++y, row += area.Width()) {
            // Client coordinates index the picture directly, since both start at the desktop's
            // corner. In a picture 1920 pixels wide, x 10 in row 2 is pixel 3850.
            const uint32_t* source = picture + static_cast<size_t>(y) * pictureWidth + part.left;
            std::transform(source, source + part.Width(), row, Dim);
        }
        ::SetViewportOrgEx(buffer.get(), -part.left, -part.top, nullptr);
        // The shifted origin lets PaintMarks use client coordinates here as on the screen: with
        // part.top at 128, client row 130 lands in band row 2. It is reset afterwards because the
        // copy reads the band from 0, 0.
        PaintMarks(buffer.get(), part);
        ::SetViewportOrgEx(buffer.get(), 0, 0, nullptr);
        ::BitBlt(paint.get(), part.left, part.top, part.Width(), part.Height(), buffer.get(), 0, 0,
                 SRCCOPY);
    }
}

// Needs m_selection to be set, which Paint checks. The area limits the copy of the lit part; the
// other drawing is clipped by the target.
void PartChooser::PaintMarks(HDC target, const Rect& area) {
    const std::optional<Rect> selection = m_selection->Selection();
    const std::optional<Rect> lit = selection ? selection : m_hovered;
    if (lit) {
        const Rect shown = IntersectRect(ToClient(*lit), area);
        if (!shown.IsEmpty()) {
            ::BitBlt(target, shown.left, shown.top, shown.Width(), shown.Height(), m_brightDC.get(),
                     shown.left, shown.top, SRCCOPY);
        }
        // Outside the part, so that the outline covers none of its pixels.
        Frame(target, InflateRect(ToClient(*lit), kOutlineWidth), kOutlineColor, kOutlineWidth);
    }

    const Point pointer = m_selection->Pointer();
    const MagnifierLayout magnifier = PlaceMagnifier(
        m_layout, pointer, ScalePixels(kLensSide, m_scale), ScalePixels(kCaptionHeight, m_scale),
        kZoom, ScalePixels(kMagnifierGap, m_scale));
    const Rect lens = ToClient(magnifier.lens);
    // The grey goes in first and stays wherever the lens looks beyond the desktop.
    Fill(target, lens, UncoveredColorRef());
    const Rect source = IntersectRect(magnifier.source, m_desktop.area);
    if (!source.IsEmpty()) {
        // Cutting the source at the desktop's edge shifts the copy by as much, enlarged. A source
        // starting at -5 on a desktop starting at 0 loses 5 columns, so the copy begins 40 pixels
        // into the lens.
        const int destLeft = lens.left + (source.left - magnifier.source.left) * kZoom;
        const int destTop = lens.top + (source.top - magnifier.source.top) * kZoom;
        const Rect from = ToClient(source);
        ::SetStretchBltMode(target, COLORONCOLOR);
        ::StretchBlt(target, destLeft, destTop, source.Width() * kZoom, source.Height() * kZoom,
                     m_brightDC.get(), from.left, from.top, from.Width(), from.Height(), SRCCOPY);
    }
    const Rect pointerPixel =
        Rect::FromPosSize(lens.left + (pointer.x - magnifier.source.left) * kZoom,
                          lens.top + (pointer.y - magnifier.source.top) * kZoom, {kZoom, kZoom});
    Frame(target, pointerPixel, kPointerPixelFrame, 1);
    Frame(target, lens, kOutlineColor, 1);

    Rect caption = ToClient(magnifier.caption);
    Fill(target, caption, kCaptionBack);
    IntSize size;
    if (selection) {
        size = selection->Size();
    }
    const std::wstring text = MagnifierCaption(pointer, selection ? &size : nullptr);
    win::SelectGuard font(target, m_font.get());
    ::SetBkMode(target, TRANSPARENT);
    ::SetTextColor(target, kCaptionText);
    RECT textRect = ToRECT(caption);
    ::DrawTextW(target, text.c_str(), static_cast<int>(text.size()), &textRect,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
