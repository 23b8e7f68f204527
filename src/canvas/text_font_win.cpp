#include "canvas/text_font_win.h"

#include <cwchar>

namespace {

constexpr int kTextPoints = 14;
constexpr int kPointsPerInch = 72;
// What a device context without an answer is taken to have.
constexpr int kDefaultPixelsPerInch = 96;

}  // namespace

CTextFont CreateTextItemFont(HWND window) {
    int pixelsPerInch = kDefaultPixelsPerInch;
    {
        win::WindowDC dc(window);
        if (dc) {
            pixelsPerInch = ::GetDeviceCaps(dc.get(), LOGPIXELSY);
        }
    }
    LOGFONTW font{};
    font.lfHeight = -::MulDiv(kTextPoints, pixelsPerInch, kPointsPerInch);
    std::wcsncpy(font.lfFaceName, L"Arial", LF_FACESIZE - 1);
    return CTextFont(win::UniqueFont(::CreateFontIndirectW(&font)));
}
