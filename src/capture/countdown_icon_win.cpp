/*
 * Draws the countdown's icon with GDI. One memory DC paints the same circle first into a
 * monochrome mask, then into a colour bitmap that also gets the numeral, and CreateIconIndirect
 * joins the two.
 */
#include "capture/countdown_icon_win.h"

#include <string>

namespace {

// The numeral's height against the icon's side: two digits ("10") still fit across the badge.
constexpr int kNumeralPercent = 80;

}  // namespace

win::UniqueIcon MakeCountdownIcon(int secondsLeft, int side) {
    if (side <= 0) {
        return {};
    }
    win::WindowDC screen(nullptr);
    win::UniqueMemoryDC dc(::CreateCompatibleDC(screen.get()));
    win::UniqueBitmap colour(::CreateCompatibleBitmap(screen.get(), side, side));
    // The mask: black where the icon shows its colour, white where it is transparent.
    win::UniqueBitmap mask(::CreateBitmap(side, side, 1, 1, nullptr));
    if (!dc || !colour || !mask) {
        return {};
    }
    const RECT all{0, 0, side, side};
    {
        win::SelectGuard select(dc.get(), mask.get());
        ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        win::SelectGuard brush(dc.get(), ::GetStockObject(BLACK_BRUSH));
        // Without a pen GDI draws the figure one pixel smaller each way, hence side + 1 for the
        // ellipse.
        win::SelectGuard pen(dc.get(), ::GetStockObject(NULL_PEN));
        ::Ellipse(dc.get(), 0, 0, side + 1, side + 1);
    }
    {
        // Outside the badge the colour has to be black: there the mask keeps the screen's pixel
        // and the colour is XORed onto it.
        win::SelectGuard select(dc.get(), colour.get());
        ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        // Declared before its guard, so the old brush is selected back before this one is deleted.
        win::UniqueBrush badge(::CreateSolidBrush(kCountdownBadgeColour));
        win::SelectGuard brush(dc.get(), badge.get());
        win::SelectGuard pen(dc.get(), ::GetStockObject(NULL_PEN));
        ::Ellipse(dc.get(), 0, 0, side + 1, side + 1);

        LOGFONTW font{};
        // The em height in pixels: a side of 16 gives -12.
        font.lfHeight = -(side * kNumeralPercent / 100);
        font.lfWeight = FW_BOLD;
        wcscpy_s(font.lfFaceName, L"Tahoma");
        win::UniqueFont numeralFont(::CreateFontIndirectW(&font));
        win::SelectGuard selectFont(dc.get(), numeralFont.get());
        ::SetBkMode(dc.get(), TRANSPARENT);
        ::SetTextColor(dc.get(), kCountdownNumeralColour);
        const std::wstring text = std::to_wstring(secondsLeft);
        RECT textRect = all;
        ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &textRect,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask.get();
    info.hbmColor = colour.get();
    // The system copies both bitmaps into the icon, so the local ones can go at return.
    return win::UniqueIcon(::CreateIconIndirect(&info));
}
