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

}  // namespace
