#include "canvas/canvas_cursor_win.h"

#include <gtest/gtest.h>

namespace {

TEST(CanvasCursor, EveryKindButNoneHasACursor) {
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    struct Case {
        CanvasCursor kind;
        const wchar_t* system;
    };
    const Case cases[] = {
        {CanvasCursor::Arrow, IDC_ARROW},       {CanvasCursor::Cross, IDC_CROSS},
        {CanvasCursor::SizeAll, IDC_SIZEALL},   {CanvasCursor::SizeNWSE, IDC_SIZENWSE},
        {CanvasCursor::SizeNESW, IDC_SIZENESW}, {CanvasCursor::SizeWE, IDC_SIZEWE},
        {CanvasCursor::SizeNS, IDC_SIZENS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadCanvasCursor(c.kind, module), ::LoadCursorW(nullptr, c.system));
    }
    const HCURSOR pen = LoadCanvasCursor(CanvasCursor::Pen, module);
    ASSERT_NE(pen, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(pen, &info));
    EXPECT_EQ(info.xHotspot, 0u);  // the red tip at the lower-left corner
    EXPECT_EQ(info.yHotspot, 31u);
    ::DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) {
        ::DeleteObject(info.hbmColor);
    }
    EXPECT_EQ(LoadCanvasCursor(CanvasCursor::None, module), nullptr);
}

TEST(CanvasCursor, PenIsDrawnForEachDisplayScaleWithItsTipOnTheHotSpot) {
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    // The 43 x 32 of 100 % times the scale, at its own size (not the system's cursor size),
    // the tip at the lower-left pixel.
    const struct {
        int scale;
        LONG width;
        LONG height;
    } cases[] = {{125, 54, 40}, {150, 65, 48}, {175, 75, 56}, {200, 86, 64}};
    for (const auto& c : cases) {
        const HCURSOR pen = LoadCanvasCursor(CanvasCursor::Pen, module, c.scale);
        ASSERT_NE(pen, nullptr) << c.scale;
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(pen, &info)) << c.scale;
        BITMAP mask{};
        ::GetObjectW(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, c.width) << c.scale;
        // A cursor without a colour bitmap keeps its AND and XOR masks one above the other.
        EXPECT_EQ(info.hbmColor != nullptr ? mask.bmHeight : mask.bmHeight / 2, c.height)
            << c.scale;
        EXPECT_EQ(info.xHotspot, 0u) << c.scale;
        EXPECT_EQ(info.yHotspot, static_cast<DWORD>(c.height - 1)) << c.scale;
        ::DeleteObject(info.hbmMask);
        if (info.hbmColor != nullptr) {
            ::DeleteObject(info.hbmColor);
        }
    }
}

}  // namespace
