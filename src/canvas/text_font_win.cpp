/*
 * Builds the GDI font of the text items, sized for the picture's scale.
 */
#include "canvas/text_font_win.h"

#include <cmath>
#include <cwchar>

namespace {

constexpr int kTextPoints = 14;
constexpr int kPointsPerInch = 72;
// The resolution of a picture of scale 1, a screen at 100 %.
constexpr int kPixelsPerInchAtScale1 = 96;

}  // namespace

TextFont CreateTextItemFont(float scale) {
    const int pixelsPerInch =
        static_cast<int>(std::lround(kPixelsPerInchAtScale1 * (scale > 0.0f ? scale : 1.0f)));
    LOGFONTW font{};
    // Negative, so GDI matches the em and not the cell: 14 * 96 / 72 rounds to 19.
    font.lfHeight = -::MulDiv(kTextPoints, pixelsPerInch, kPointsPerInch);
    std::wcsncpy(font.lfFaceName, L"Arial", LF_FACESIZE - 1);
    return TextFont(win::UniqueFont(::CreateFontIndirectW(&font)));
}
