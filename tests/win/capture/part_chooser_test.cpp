// The part chooser driven with the messages the system sends it: what it shows (the frozen
// picture, dimmed outside the selection), what it chooses, and that it leaves nothing behind.
#include "capture/part_chooser_win.h"

#include <gtest/gtest.h>

#include <functional>

#include "capture/monitor_layout_win.h"
#include "core/ui/geometry_print.h"
#include "capture/window_under_point_win.h"
#include "ui/geometry_win.h"
#include "win/capture/capture_fixtures.h"
#include "win/win_pump.h"

namespace {

using namespace capture_test;

constexpr uint32_t kLeftColour = 0x00C04020;
constexpr uint32_t kRightColour = 0x002080C0;
constexpr int kHalf = 640;

constexpr uint32_t Dimmed(uint32_t pixel) {
    return (pixel >> 1) & 0x007F7F7Fu;
}

uint32_t TwoHalves(int x, int) {
    return x < kHalf ? kLeftColour : kRightColour;
}

// A colour for each of the first 2048 rows, told apart also when dimmed.
uint32_t RowColour(int, int y) {
    return (static_cast<uint32_t>((y >> 7) & 0xF) << 20) | (static_cast<uint32_t>(y & 0x7F) << 9) |
           0x80u;
}

LPARAM At(POINT client) {
    return MAKELPARAM(client.x, client.y);
}

class PartChooserTest : public testing::Test {
protected:
    void SetUp() override {
        layout = ReadMonitorLayout();
        ASSERT_FALSE(layout.empty());
        desktop = DesktopBounds(layout);
    }

    // Shows the chooser over a picture of `pattern`: unless told, two colours split at x = kHalf.
    // The system's pointer put where the test says it is, and kept there for a few rounds of
    // messages: a move the window then gets from the system (on appearing under the pointer, or
    // the X event of an earlier test's move arriving late) reports the same point.
    static void PlaceSystemPointer(Point p) {
        const ULONGLONG deadline = ::GetTickCount64() + 10000;
        int agreed = 0;
        while (agreed < 3 && ::GetTickCount64() < deadline) {
            POINT at{};
            ::GetCursorPos(&at);
            if (at.x == p.x && at.y == p.y) {
                ++agreed;
            } else {
                agreed = 0;
                ::SetCursorPos(p.x, p.y);
            }
            win_test::PumpMessages();
            ::Sleep(20);
        }
    }

    void Show(Point pointer, uint32_t (*pattern)(int, int) = TwoHalves) {
        PlaceSystemPointer(pointer);
        DesktopPicture picture = PatternPicture(desktop, pattern);
        ASSERT_TRUE(chooser.Show(layout, std::move(picture), pointer,
                                 [this](std::optional<Rect> rect, DesktopPicture back) {
                                     ++calls;
                                     chosen = rect;
                                     returned = std::move(back);
                                 }));
        window = chooser.Hwnd();
        win_test::PumpMessages();
    }

    POINT Client(Point p) const { return {p.x - desktop.left, p.y - desktop.top}; }
    // A mouse message at p, with the system's pointer there, as the system would send it.
    void Send(UINT message, WPARAM wParam, Point p) {
        ::SetCursorPos(p.x, p.y);
        ::SendMessageW(window, message, wParam, At(Client(p)));
        win_test::PumpMessages();
    }
    void Key(UINT key, bool shift = false) {
        BYTE state[256]{};
        ::GetKeyboardState(state);
        state[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(state);
        ::SendMessageW(window, WM_KEYDOWN, key, 0);
        state[VK_SHIFT] = 0;
        ::SetKeyboardState(state);
        win_test::PumpMessages();
    }

    void ExpectGone() {
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_EQ(::FindWindowW(L"SnapwickPartChooser", nullptr), nullptr);
        EXPECT_EQ(::GetCapture(), nullptr);
    }

    MonitorLayout layout;
    Rect desktop;
    PartChooser chooser;
    HWND window = nullptr;
    int calls = 0;
    std::optional<Rect> chosen;
    DesktopPicture returned;
};

TEST_F(PartChooserTest, CoversTheDesktopWithThePictureDimmedOutsideADraggedSelection) {
    Show({100, 100});
    RECT rect{};
    ::GetWindowRect(window, &rect);
    EXPECT_EQ(ToRect(rect), desktop);
    EXPECT_TRUE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    Send(WM_LBUTTONDOWN, MK_LBUTTON, {600, 100});
    Send(WM_MOUSEMOVE, MK_LBUTTON, {700, 300});
    ASSERT_TRUE(chooser.Selection());
    EXPECT_EQ(chooser.Selection()->Selection(), (Rect{600, 100, 701, 301}));
    ::UpdateWindow(window);
    // Inside, the picture as it is, on both sides of its split; outside, dimmed.
    EXPECT_EQ(WaitForScreenPixel(620, 200, kLeftColour), kLeftColour);
    EXPECT_EQ(WaitForScreenPixel(680, 200, kRightColour), kRightColour);
    EXPECT_EQ(WaitForScreenPixel(50, 500, Dimmed(kLeftColour)), Dimmed(kLeftColour));
    EXPECT_EQ(WaitForScreenPixel(1000, 50, Dimmed(kRightColour)), Dimmed(kRightColour));
    // The picture is dimmed as it is painted, a band of rows at a time: rows on both sides of
    // the bands' edges, and the selection's last rows, are as the picture has them.
    for (int y : {127, 128, 255, 256, 299, 300}) {
        EXPECT_EQ(WaitForScreenPixel(1000, y, Dimmed(kRightColour)), Dimmed(kRightColour)) << y;
        EXPECT_EQ(WaitForScreenPixel(680, y, kRightColour), kRightColour) << y;
    }
    EXPECT_EQ(calls, 0);

    // Released further on: the selection follows to the release.
    Send(WM_LBUTTONUP, 0, {720, 310});
    EXPECT_EQ(chosen, (Rect{600, 100, 721, 311}));
    ExpectGone();
    // The picture comes back to be cut from, whole.
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned.area, desktop);
    EXPECT_EQ(PixelAt(returned, 10, 10), kLeftColour);
}

TEST_F(PartChooserTest, EscapeCancelsAndLeavesNothing) {
    // A window of its own colour under the chooser, to see the screen come back.
    constexpr COLORREF kBehind = RGB(10, 200, 220);
    ColourWindow behind({0, 450, 200, 550}, kBehind);
    ASSERT_EQ(WaitForScreenPixel(50, 500, AsPixel(kBehind)), AsPixel(kBehind));
    Show({100, 100});
    ASSERT_EQ(WaitForScreenPixel(50, 500, Dimmed(kLeftColour)), Dimmed(kLeftColour));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, {100, 100});
    Send(WM_MOUSEMOVE, MK_LBUTTON, {400, 300});
    Key(VK_ESCAPE);
    EXPECT_EQ(chosen, std::nullopt);
    ExpectGone();
    // What it showed is gone from the screen too: the window behind shows again.
    EXPECT_EQ(WaitForScreenPixel(50, 500, AsPixel(kBehind)), AsPixel(kBehind));
}

TEST_F(PartChooserTest, AClickChoosesTheWindowUnderThePointerOutlinedWhileHovered) {
    ColourWindow target({200, 150, 500, 400}, RGB(250, 250, 0));
    win_test::PumpMessages();
    // Shown with the system's pointer already where the click comes: a move from anywhere else
    // that the system delivers late (under load, during the press) would make the click a drag.
    Show({300, 200});
    Send(WM_MOUSEMOVE, 0, {300, 200});
    EXPECT_EQ(chooser.Hovered(), VisibleWindowBounds(target.Hwnd()));
    ::UpdateWindow(window);
    // The hovered window is shown lit, the rest dimmed.
    EXPECT_EQ(WaitForScreenPixel(250, 380, kLeftColour), kLeftColour);
    EXPECT_EQ(WaitForScreenPixel(150, 380, Dimmed(kLeftColour)), Dimmed(kLeftColour));

    Send(WM_LBUTTONDOWN, MK_LBUTTON, {300, 200});
    Send(WM_LBUTTONUP, 0, {301, 201});
    EXPECT_EQ(chosen, VisibleWindowBounds(target.Hwnd()));
    ExpectGone();
}

TEST_F(PartChooserTest, KeysMoveThePointerGrowASelectionAndEnterChoosesIt) {
    Show({100, 100});
    Send(WM_MOUSEMOVE, 0, {100, 100});
    Key(VK_RIGHT);
    Key(VK_DOWN);
    EXPECT_EQ(chooser.Selection()->Pointer(), (Point{101, 101}));
    for (int i = 0; i < 3; ++i) {
        Key(VK_RIGHT, true);
    }
    Key(VK_DOWN, true);
    EXPECT_EQ(chooser.Selection()->Selection(), (Rect{101, 101, 105, 103}));
    Key(VK_RETURN);
    EXPECT_EQ(chosen, (Rect{101, 101, 105, 103}));
    ExpectGone();
}

// The system's own input: the pointer put where it goes, buttons and keys through SendInput, the
// chooser's mouse capture and the key state of Shift as the system keeps them.
TEST_F(PartChooserTest, RealInputDragsASelectionAndGrowsItWithShiftAndArrows) {
    // A move to a point of the primary monitor, with the buttons' changes at that point. (Points
    // whose coordinates 65536 / width and 65536 / height make whole numbers: absolute input is
    // given in 65536ths of the screen.)
    auto mouse = [](Point p, DWORD buttons) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = p.x * 65536 / ::GetSystemMetrics(SM_CXSCREEN);
        input.mi.dy = p.y * 65536 / ::GetSystemMetrics(SM_CYSCREEN);
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
        ASSERT_EQ(::SendInput(1, &input, sizeof input), 1u);
    };
    auto key = [](WORD virtualKey, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ASSERT_EQ(::SendInput(1, &input, sizeof input), 1u);
    };
    auto waitFor = [](const std::function<bool()>& done) {
        const ULONGLONG deadline = ::GetTickCount64() + 5000;
        while (!done() && ::GetTickCount64() < deadline) {
            win_test::PumpMessages();
            ::Sleep(10);
        }
        return done();
    };

    mouse({300, 200}, 0);
    ASSERT_TRUE(waitFor([] {
        POINT cursor{};
        return ::GetCursorPos(&cursor) && cursor.x == 300 && cursor.y == 200;
    }));
    Show({300, 200});
    mouse({300, 200}, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(waitFor([&] { return chooser.Selection() && chooser.Selection()->Dragging(); }));
    mouse({420, 260}, 0);
    ASSERT_TRUE(waitFor([&] { return chooser.Selection()->Pointer() == Point{420, 260}; }));
    mouse({500, 400}, 0);
    ASSERT_TRUE(waitFor([&] { return chooser.Selection()->Pointer() == Point{500, 400}; }));
    mouse({500, 400}, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_EQ(chosen, (Rect{300, 200, 501, 401}));
    ExpectGone();

    calls = 0;
    mouse({700, 500}, 0);
    ASSERT_TRUE(waitFor([&] {
        POINT cursor{};
        return ::GetCursorPos(&cursor) && cursor.x == 700 && cursor.y == 500;
    }));
    Show({700, 500});
    key(VK_SHIFT, false);
    for (int i = 0; i < 3; ++i) {
        key(VK_RIGHT, false);
        key(VK_RIGHT, true);
    }
    key(VK_SHIFT, true);
    key(VK_DOWN, false);
    key(VK_DOWN, true);
    ASSERT_TRUE(waitFor([&] { return chooser.Selection()->Pointer() == Point{703, 501}; }));
    key(VK_RETURN, false);
    key(VK_RETURN, true);
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    EXPECT_EQ(chosen, (Rect{700, 501, 704, 502}));
    ExpectGone();
}

TEST_F(PartChooserTest, APaintOfTheWholeDesktopShowsEveryRowAtItsPlace) {
    // The magnifier at the top-left corner; the rows are read at the right edge.
    Show({desktop.left + 10, desktop.top + 10}, RowColour);
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
    const int x = desktop.right - 20;
    // Both sides of where a paint composed in parts of some rows would join them.
    for (int row : {0, 1, 127, 128, 255, 256, 257, 511, 512, 767, 768, desktop.Height() - 1}) {
        if (row >= desktop.Height()) {
            continue;
        }
        const int y = desktop.top + row;
        EXPECT_EQ(WaitForScreenPixel(x, y, Dimmed(RowColour(x, y))), Dimmed(RowColour(x, y)))
            << "row " << row;
    }
    Key(VK_ESCAPE);
    ExpectGone();
}

TEST_F(PartChooserTest, EnterWithoutASelectionChoosesTheMonitorUnderThePointer) {
    Show({100, 100});
    Key(VK_RETURN);
    EXPECT_EQ(chosen, layout[*MonitorNearest(layout, {100, 100})].bounds);
    ExpectGone();
}

}  // namespace
