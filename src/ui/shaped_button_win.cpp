/*
 * Draws a button from bitmaps, optionally cut to a mask, and tracks the mouse to choose the look.
 * Mouse handlers update m_hover and m_pressed, then invalidate the window or change the button's
 * pushed state. The resulting WM_DRAWITEM comes back through OnReflected to DrawItem, which paints
 * the picture and then the caption. A press counts as held only while m_pressed is set and this
 * window has the capture. Images are loaded beforehand by LoadBitmaps or SetImage; without them
 * the button is a plain face with its caption.
 */
#include "ui/shaped_button_win.h"

#include <commctrl.h>

#include <vector>

#include "ui/display_scale.h"
#include "ui/display_scale_win.h"
#include "ui/mask_region.h"
#include "win32/bitmap_win.h"

namespace {

// The room the caption leaves free in the button, and the longest caption drawn.
constexpr int kCaptionMargin = 8;
constexpr int kMaxCaptionUnits = 256;
constexpr int kPointsPerInch = 72;

// The caller owns the returned bitmap. Id 0 yields null without a lookup, which is how callers
// leave out an optional picture.
HBITMAP LoadBitmapResource(HINSTANCE instance, int id, int scalePercent) {
    if (id == 0) {
        return nullptr;
    }
    // The picture drawn for the scale, or where the module holds none, the 100 % one.
    for (int candidate : {ScaledImageId(id, scalePercent), id}) {
        if (auto bitmap = static_cast<HBITMAP>(::LoadImageW(instance, MAKEINTRESOURCEW(candidate),
                                                            IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR))) {
            return bitmap;
        }
    }
    return nullptr;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof(info), &info);
    return {info.bmWidth, info.bmHeight};
}

// The mask's pixels as COLORREF values, row by row from the top.
std::vector<uint32_t> MaskPixels(HBITMAP mask, SIZE size) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
    BITMAPINFO request = win::TopDown32BitmapInfo(size.cx, size.cy);
    win::WindowDC screen(nullptr);
    if (::GetDIBits(screen.get(), mask, 0, static_cast<UINT>(size.cy), pixels.data(), &request,
                    DIB_RGB_COLORS) == 0) {
        return {};
    }
    for (uint32_t& pixel : pixels) {
        // DIB pixels are 0x00RRGGBB; a COLORREF keeps red in the low byte.
        pixel = ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
    }
    return pixels;
}

// Packs a header and the rectangles behind it into one buffer, the layout ExtCreateRegion expects,
// so the region is built in a single call rather than by combining one region per run.
HRGN RegionFromRuns(const std::vector<Rect>& runs) {
    std::vector<BYTE> buffer(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(runs.size());
    data->rdh.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    // UnionRect ignores empty rectangles, so this start value does not pull the bounds towards the
    // origin; the first run sets them.
    RECT bounds{0, 0, 0, 0};
    auto* rects = reinterpret_cast<RECT*>(data->Buffer);
    for (size_t i = 0; i < runs.size(); ++i) {
        rects[i] = {runs[i].left, runs[i].top, runs[i].right, runs[i].bottom};
        ::UnionRect(&bounds, &bounds, &rects[i]);
    }
    data->rdh.rcBound = bounds;
    return ::ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data);
}

}  // namespace

ShapedButton::ShapedButton() : m_textColor(::GetSysColor(COLOR_BTNTEXT)) {
    // Reports the background as erased without painting it. DrawItem covers the button itself, and
    // a default fill first would flicker.
    On(WM_ERASEBKGND, win::crack::NoArgs([] { return TRUE; }));
    On(WM_MOUSEMOVE, win::crack::Mouse([this](UINT, POINT) {
           OnMouseMove();
           return Default();
       }));
    // Windows drops the tracking request when it sends this message. Clearing m_hover lets the
    // next mouse move ask for a new one.
    On(WM_MOUSELEAVE, win::crack::NoArgs([this] {
           m_hover = false;
           ::InvalidateRect(m_handle, nullptr, FALSE);
           return Default();
       }));
    On(WM_LBUTTONDOWN, win::crack::Mouse([this](UINT, POINT) { return OnLButtonDown(); }));
    // A quick double click is two clicks.
    On(WM_LBUTTONDBLCLK, win::crack::Mouse([this](UINT keys, POINT point) {
           // Sent through the window again, so OnLButtonDown sets m_pressed for the second click
           // as well.
           return ::SendMessageW(m_handle, WM_LBUTTONDOWN, keys, MAKELPARAM(point.x, point.y));
       }));
    // Cleared before the default handling, so that a repaint during it no longer takes DrawItem's
    // held-button path.
    On(WM_LBUTTONUP, win::crack::Mouse([this](UINT, POINT) {
           m_pressed = false;
           return Default();
       }));
    // Losing the focus in mid-press ends the press. The capture is released only if this button
    // holds it, so another window's capture is left alone.
    On(WM_KILLFOCUS, win::crack::NoArgs([this] {
           if (::GetCapture() == m_handle) {
               ::ReleaseCapture();
               m_pressed = false;
           }
           return Default();
       }));
    // Answering TRUE ends the cursor handling, so the class cursor does not replace m_cursor.
    On(WM_SETCURSOR, win::crack::SetCursor([this](HWND, UINT, UINT) {
           if (m_cursor == nullptr) {
               return Default();
           }
           ::SetCursor(m_cursor);
           return LRESULT{TRUE};
       }));
}

// Loads the whole set at one scale: m_imageScale if it is not 0, otherwise the one for the
// window's DPI. A disabledId of 0 falls back to the normal picture. Attach the window before
// calling with a mask, because the region and the mask's size are applied only when there is a
// handle.
void ShapedButton::LoadBitmaps(HINSTANCE instance, int normalId, int pressedId, int hoverId,
                               int disabledId, int maskId) {
    if (instance == nullptr) {
        instance = ::GetModuleHandleW(nullptr);
    }
    const int scale = m_imageScale != 0 ? m_imageScale : ImageScaleForDpi(WindowDpi(m_handle));
    m_normalImage.reset(LoadBitmapResource(instance, normalId, scale));
    m_pressedImage.reset(LoadBitmapResource(instance, pressedId, scale));
    m_hoverImage.reset(LoadBitmapResource(instance, hoverId, scale));
    m_disabledImage.reset(
        LoadBitmapResource(instance, disabledId != 0 ? disabledId : normalId, scale));
    m_mask.reset(LoadBitmapResource(instance, maskId, scale));

    if (m_mask && m_handle != nullptr) {
        const SIZE size = BitmapSize(m_mask.get());
        const std::vector<uint32_t> pixels = MaskPixels(m_mask.get(), size);
        win::UniqueRgn region(RegionFromRuns(MaskRegionRuns(size.cx, size.cy, pixels)));
        // The window owns its region from here on.
        if (region && ::SetWindowRgn(m_handle, region.get(), TRUE) != 0) {
            (void)region.release();
        }
        ::SetWindowPos(m_handle, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    if (m_handle != nullptr) {
        ::InvalidateRect(m_handle, nullptr, TRUE);
    }
}

// One bitmap serves the normal, pressed and disabled looks. With no hover picture DrawItem stays
// with the normal one, and with no mask it copies the bitmap as a full rectangle.
void ShapedButton::SetImage(int bitmapId) {
    LoadBitmaps(nullptr, bitmapId, bitmapId, 0, bitmapId, 0);
    if (m_handle != nullptr) {
        ::RedrawWindow(m_handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

// An owner-drawn button's draw request goes to its parent, so it arrives here reflected. The
// structure behind lParam is used only during the call.
bool ShapedButton::OnReflected(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) {
        return false;
    }
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return true;
}

// WindowFromPoint respects window regions and windows lying on top, so corners cut away by the
// mask do not count as the button, as they would in a rectangle test.
bool ShapedButton::IsCursorOverButton() const {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    return ::WindowFromPoint(cursor) == m_handle;
}

void ShapedButton::DrawItem(const DRAWITEMSTRUCT& item) {
    // While the button is held, the look follows whether the cursor is over it; the state
    // change brings a new paint.
    if (m_pressed && ::GetCapture() == m_handle) {
        const bool pushed = (::SendMessageW(m_handle, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
        const bool over = IsCursorOverButton();
        if (over && !pushed) {
            ::SendMessageW(m_handle, BM_SETSTATE, TRUE, 0);
            return;
        }
        if (!over && pushed) {
            ::SendMessageW(m_handle, BM_SETSTATE, FALSE, 0);
            return;
        }
    }

    HDC dc = item.hDC;
    const RECT& rect = item.rcItem;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    HBITMAP picture = nullptr;
    // Disabled wins over pressed, and pressed over hover. Hover needs its own picture to count,
    // while the other states may end up with null and get the plain face below.
    if (disabled) {
        picture = m_disabledImage.get();
    } else if (item.itemState & ODS_SELECTED) {
        picture = m_pressedImage.get();
    } else if (m_hover && m_hoverImage) {
        picture = m_hoverImage.get();
    } else {
        picture = m_normalImage.get();
    }

    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (picture == nullptr) {
        ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    } else {
        // Locals are destroyed in reverse order, so the selection made next ends before this DC is
        // deleted.
        win::UniqueMemoryDC image(::CreateCompatibleDC(dc));
        win::SelectGuard selectImage(image.get(), picture);
        if (!m_mask) {
            ::BitBlt(dc, rect.left, rect.top, width, height, image.get(), 0, 0, SRCCOPY);
        } else {
            // ((background XOR image) AND mask) XOR image: black mask pixels show the image,
            // white ones keep what the parent painted.
            win::UniqueMemoryDC mask(::CreateCompatibleDC(dc));
            win::SelectGuard selectMask(mask.get(), m_mask.get());
            // The steps are combined off screen, so only the finished picture reaches the button.
            // For one color byte with background 0x0F and image 0x35, the first XOR gives 0x3A;
            // mask 0x00 then leads to 0x35, the image, and mask 0xFF back to 0x0F.
            win::UniqueMemoryDC work(::CreateCompatibleDC(dc));
            win::UniqueBitmap workBitmap(::CreateCompatibleBitmap(dc, width, height));
            win::SelectGuard selectWork(work.get(), workBitmap.get());
            ::BitBlt(work.get(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
            ::BitBlt(work.get(), 0, 0, width, height, image.get(), 0, 0, SRCINVERT);
            ::BitBlt(work.get(), 0, 0, width, height, mask.get(), 0, 0, SRCAND);
            ::BitBlt(work.get(), 0, 0, width, height, image.get(), 0, 0, SRCINVERT);
            ::BitBlt(dc, rect.left, rect.top, width, height, work.get(), 0, 0, SRCCOPY);
        }
    }
    DrawCaption(dc, rect, disabled);
}

void ShapedButton::DrawCaption(HDC dc, const RECT& rect, bool disabled) {
    wchar_t caption[kMaxCaptionUnits] = {};
    // The limit includes the terminating null, so at most 255 units are drawn. An empty caption
    // returns before a font is chosen, leaving the fitting to the first paint that has text.
    const int length = ::GetWindowTextW(m_handle, caption, kMaxCaptionUnits);
    if (length <= 0) {
        return;
    }
    if (!m_fontChosen) {
        // The largest size from 9 points down to 1 at which the caption is narrower than the
        // button less its margin.
        HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(m_handle, WM_GETFONT, 0, 0));
        LOGFONTW font{};
        ::GetObjectW(dialogFont != nullptr ? dialogFont : ::GetStockObject(DEFAULT_GUI_FONT),
                     sizeof(font), &font);
        wcscpy(font.lfFaceName, L"Arial");
        const int available = rect.right - rect.left - kCaptionMargin;
        for (m_pointSize = kLargestCaptionPoints;; --m_pointSize) {
            // A negative height asks for character height without internal leading. At 96 DPI, 9
            // points become 9 * 96 / 72 = 12, passed as -12.
            font.lfHeight = -::MulDiv(m_pointSize, ::GetDeviceCaps(dc, LOGPIXELSY), kPointsPerInch);
            // The previous pass's guard has already gone out of scope, so the font replaced here
            // is no longer selected in dc when it is deleted.
            m_font.reset(::CreateFontIndirectW(&font));
            win::SelectGuard select(dc, m_font.get());
            SIZE extent{};
            ::GetTextExtentPoint32W(dc, caption, length, &extent);
            // A button 80 wide leaves 72, and a caption of exactly 72 still goes one size down. At
            // 1 point the loop stops whatever the width, and ETO_CLIPPED cuts off the excess.
            if (extent.cx < available || m_pointSize <= 1) {
                break;
            }
        }
        m_fontChosen = true;
    }
    win::SelectGuard select(dc, m_font.get());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    // Centers by the average character width, not the measured extent: six characters averaging 7
    // in a width of 80 start at (80 - 42) / 2 = 19.
    const int x = rect.left + (rect.right - rect.left - length * metrics.tmAveCharWidth) / 2;
    const int y = rect.top + (rect.bottom - rect.top - metrics.tmHeight) / 2;
    ::SetBkMode(dc, TRANSPARENT);
    const UINT options = ETO_CLIPPED;
    // The highlight copy, one pixel down and right, must come first so that the gray text lies
    // over it and looks engraved.
    if (disabled) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_3DHILIGHT));
        ::ExtTextOutW(dc, x + 1, y + 1, options, &rect, caption, static_cast<UINT>(length),
                      nullptr);
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    } else {
        ::SetTextColor(dc, m_textColor);
    }
    ::ExtTextOutW(dc, x, y, options, &rect, caption, static_cast<UINT>(length), nullptr);
}

void ShapedButton::OnMouseMove() {
    if (m_pressed && ::GetCapture() == m_handle) {
        const bool over = IsCursorOverButton();
        const bool pushed = (::SendMessageW(m_handle, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
        // Acts only when the cursor crosses the button's edge, so moves within it cause no
        // repaint.
        if (over != pushed) {
            ::SendMessageW(m_handle, BM_SETSTATE, over ? TRUE : FALSE, 0);
            ::InvalidateRect(m_handle, nullptr, FALSE);
        }
        return;
    }
    if (!m_hover) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_handle, 0};
        // m_hover is set only if tracking started; otherwise no WM_MOUSELEAVE would come to clear
        // it.
        if (::TrackMouseEvent(&track)) {
            m_hover = true;
            ::InvalidateRect(m_handle, nullptr, FALSE);
        }
    }
}

LRESULT ShapedButton::OnLButtonDown() {
    // Hover tracking is cancelled for the press, and OnMouseMove does not restart it while the
    // button is held.
    if (m_hover) {
        TRACKMOUSEEVENT cancel{sizeof(cancel), TME_LEAVE | TME_CANCEL, m_handle, 0};
        if (::TrackMouseEvent(&cancel)) {
            m_hover = false;
        }
    }
    // Set before the default handling, which takes the capture and repaints, so that DrawItem
    // already sees a held button.
    m_pressed = true;
    return Default();
}
