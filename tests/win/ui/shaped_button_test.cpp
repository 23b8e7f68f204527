// The bitmap button's pictures against the bitmaps it was given, one distinct face per state:
// normal, hover (the pointer over it), pressed (its pushed state, which a press sets), disabled;
// and a mask that shapes the button, for its picture and for where the pointer hits it.
//
// Presses and drags with real input are tested end to end (the Submit button, with Wine's X
// input): injected input on a bare X display lags the system's pointer position under Wine, so
// here the pointer is only placed and the picture waited for.
#include "ui/shaped_button_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include "resources/resource.h"
#include "win/win_pump.h"
#include "win32/bitmap_win.h"
#include "win32/handles_win.h"

namespace {

using namespace std::chrono_literals;

constexpr int kButtonId = 4711;
constexpr RECT kHostRect{200, 150, 500, 350};
constexpr POINT kButtonOrigin{40, 60};  // in the host's client area
// Four distinct faces of the same size (68 x 26), one per state.
constexpr int kNormal = IDB_SAVE;
constexpr int kPressed = IDB_SAVE_GRAY;
constexpr int kHover = IDB_EMAIL;
constexpr int kDisabled = IDB_EMAIL_GRAY;

using Pixels = std::vector<uint32_t>;

// 0x00RRGGBB pixels of a bitmap, top row first.
Pixels BitmapPixels(HBITMAP bitmap, SIZE* size) {
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof(info), &info);
    *size = {info.bmWidth, info.bmHeight};
    Pixels pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
    BITMAPINFO request = win::TopDown32BitmapInfo(info.bmWidth, info.bmHeight);
    win::WindowDC screen(nullptr);
    ::GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &request,
                DIB_RGB_COLORS);
    for (uint32_t& p : pixels) {
        p &= 0xFFFFFF;
    }
    return pixels;
}

Pixels ResourcePixels(int id, SIZE* size) {
    win::UniqueBitmap bitmap(static_cast<HBITMAP>(::LoadImageW(
        ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
    return BitmapPixels(bitmap.get(), size);
}

// What a window shows in its top-left area of the given size, as painted.
Pixels WindowPixels(HWND window, SIZE size) {
    win::WindowDC dc(window);
    win::UniqueMemoryDC memory(::CreateCompatibleDC(dc.get()));
    win::UniqueBitmap copy(::CreateCompatibleBitmap(dc.get(), size.cx, size.cy));
    {
        win::SelectGuard select(memory.get(), copy.get());
        ::BitBlt(memory.get(), 0, 0, size.cx, size.cy, dc.get(), 0, 0, SRCCOPY);
    }
    SIZE ignored{};
    return BitmapPixels(copy.get(), &ignored);
}

// A top-level window of ours holding the button.
class Host : public win::Window {
public:
    Host() { Create(m_class, WS_EX_TOPMOST, L"", WS_POPUP | WS_VISIBLE, kHostRect, nullptr); }
    ~Host() override { DestroyWindow(); }

private:
    win::WindowClass m_class{L"SnapwickButtonRgnHost", 0};
};

// Runs the thread's messages until the condition holds. The bound is generous: the pointer's
// move goes through the X server, and the test command runs this layer at a lower priority beside
// the end-to-end tests.
bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (;;) {
        win_test::PumpMessages();
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
}

class ButtonRgn : public ::testing::Test {
protected:
    static constexpr POINT kOnButton{kButtonOrigin.x + 30, kButtonOrigin.y + 12};
    static constexpr POINT kOff{kButtonOrigin.x + 150, kButtonOrigin.y + 12};

    void SetUp() override {
        ASSERT_TRUE(host.IsWindow());
        SIZE size{};
        for (int id : {kNormal, kPressed, kHover, kDisabled}) {
            faces[id] = ResourcePixels(id, &size);
        }
        face = size;
        HWND hwnd =
            ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                              kButtonOrigin.x, kButtonOrigin.y, face.cx, face.cy, host.Hwnd(),
                              reinterpret_cast<HMENU>(kButtonId), nullptr, nullptr);
        ASSERT_TRUE(button.Subclass(hwnd));
        PlacePointer(kOff);
    }

    POINT Screen(POINT client) const {
        ::ClientToScreen(host.Hwnd(), &client);
        return client;
    }

    // The system moves the pointer and the window under it gets the move, as from the mouse.
    void PlacePointer(POINT client) {
        const POINT screen = Screen(client);
        ::SetCursorPos(screen.x, screen.y);
    }

    bool Shows(int id) { return WindowPixels(button.Hwnd(), face) == faces[id]; }
    bool ShowsSoon(int id) {
        return PumpUntil([&] { return Shows(id); });
    }

    Host host;
    ShapedButton button;
    std::map<int, Pixels> faces;
    SIZE face{};
};

TEST_F(ButtonRgn, FacesAreDistinct) {
    // Otherwise the test below could not tell the states apart.
    for (auto a = faces.begin(); a != faces.end(); ++a) {
        for (auto b = std::next(a); b != faces.end(); ++b) {
            EXPECT_NE(a->second, b->second) << a->first << " " << b->first;
        }
    }
}

TEST_F(ButtonRgn, EachStateShowsItsPicture) {
    button.LoadBitmaps(nullptr, kNormal, kPressed, kHover, kDisabled);
    EXPECT_TRUE(ShowsSoon(kNormal));
    PlacePointer(kOnButton);
    EXPECT_TRUE(ShowsSoon(kHover));
    // The pushed state a press sets, and clears when the pointer leaves a held press.
    ::SendMessageW(button.Hwnd(), BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(ShowsSoon(kPressed));
    ::SendMessageW(button.Hwnd(), BM_SETSTATE, FALSE, 0);
    EXPECT_TRUE(ShowsSoon(kHover));
    PlacePointer(kOff);
    EXPECT_TRUE(ShowsSoon(kNormal));

    ::EnableWindow(button.Hwnd(), FALSE);
    EXPECT_TRUE(ShowsSoon(kDisabled));
    // Under the pointer a disabled button keeps its picture; enabled again, it shows the hover
    // picture at once, so the pointer was over it all along.
    PlacePointer(kOnButton);
    EXPECT_TRUE(PumpUntil([&] {
        POINT at{};
        ::GetCursorPos(&at);
        const POINT wanted = Screen(kOnButton);
        return at.x == wanted.x && at.y == wanted.y;
    }));
    EXPECT_TRUE(Shows(kDisabled));
    ::EnableWindow(button.Hwnd(), TRUE);
    PlacePointer({kOnButton.x + 1, kOnButton.y});
    EXPECT_TRUE(ShowsSoon(kHover));
}

TEST_F(ButtonRgn, WithoutItsOwnDisabledBitmapTheNormalOneServes) {
    button.LoadBitmaps(nullptr, kNormal, kPressed, kHover, 0);
    ::EnableWindow(button.Hwnd(), FALSE);
    EXPECT_TRUE(ShowsSoon(kNormal));
}

TEST_F(ButtonRgn, MaskShapesTheButtonForPictureAndPointer) {
    // The upload dialog's Cancel button: its mask cuts the corners off.
    button.LoadBitmaps(nullptr, IDB_UPLOAD_CANCEL, IDB_UPLOAD_CANCEL, IDB_UPLOAD_CANCEL,
                       IDB_UPLOAD_CANCEL, IDB_UPLOAD_CANCEL_MASK);
    SIZE size{};
    const Pixels image = ResourcePixels(IDB_UPLOAD_CANCEL, &size);
    const Pixels mask = ResourcePixels(IDB_UPLOAD_CANCEL_MASK, &size);
    RECT window{};
    ::GetWindowRect(button.Hwnd(), &window);
    ASSERT_EQ(window.right - window.left, size.cx);
    ASSERT_EQ(window.bottom - window.top, size.cy);
    constexpr uint32_t kMagenta = 0xFF00FF;
    ASSERT_EQ(mask[0], kMagenta);  // the top-left corner is outside

    // Inside the shape the image. (Outside it Windows shows what the host painted; Wine does not
    // clip a child window's painting to its window region, so there the corners show the
    // mask's mix of both.)
    EXPECT_TRUE(PumpUntil([&] {
        const Pixels shown = WindowPixels(button.Hwnd(), size);
        for (size_t i = 0; i < mask.size(); ++i) {
            if (mask[i] != kMagenta && shown[i] != image[i]) {
                return false;
            }
        }
        return true;
    }));

    // The pointer hits the button inside its shape only: the cut-off corner is the host's.
    EXPECT_EQ(::WindowFromPoint(Screen(kButtonOrigin)), host.Hwnd());
    EXPECT_EQ(::WindowFromPoint(Screen({kButtonOrigin.x + size.cx / 2, kButtonOrigin.y + 2})),
              button.Hwnd());
    EXPECT_EQ(::WindowFromPoint(Screen({kButtonOrigin.x + size.cx - 1, kButtonOrigin.y})),
              host.Hwnd());
}

}  // namespace
