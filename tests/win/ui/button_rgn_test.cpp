// The bitmap button under the mouse, with input injected through the system's input queue: the
// picture of each state (normal, hover, pressed, disabled) against the bitmap it was given,
// the pressed picture following the pointer while the press is held, and a press dragged off
// the button and released elsewhere giving no click.
#include "ui/button_rgn_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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

// Rows of 0x00RRGGBB from a bitmap, top row first.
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

// A top-level window of ours holding the button; it counts the button's clicks and keeps where
// the mouse last moved over it (input is handled in order, so once a move is seen, every input
// before it has been handled).
class Host : public win::Window {
public:
    Host() {
        CreateOwnWindow(L"SnapwickButtonRgnHost", 0, WS_EX_TOPMOST, L"", WS_POPUP | WS_VISIBLE,
                        kHostRect, nullptr, nullptr);
        OnCommand(kButtonId, [this] { ++clicks; });
        On(WM_MOUSEMOVE, win::crack::Mouse([this](UINT, POINT at) { lastMove = at; }));
        On(WM_LBUTTONDOWN, win::crack::Mouse([this](UINT, POINT) { ++ownPresses; }));
    }
    ~Host() override { DestroyWindow(); }

    int clicks = 0;
    int ownPresses = 0;  // presses on the host itself, beside the button
    POINT lastMove{-1, -1};
};

void Inject(DWORD flags, POINT screen = {}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_MOVE) {
        // Absolute coordinates are in 0..65535 across the primary screen.
        input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
        input.mi.dx = ::MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = ::MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    ::SendInput(1, &input, sizeof(input));
}

// Runs the thread's messages until the condition holds, for at most a few seconds.
bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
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
    void SetUp() override {
        ASSERT_TRUE(host.IsWindow());
        SIZE size{};
        for (int id : {kNormal, kPressed, kHover, kDisabled}) {
            faces.push_back(ResourcePixels(id, &size));
        }
        face = size;
        HWND hwnd =
            ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                              kButtonOrigin.x, kButtonOrigin.y, face.cx, face.cy, host.Hwnd(),
                              reinterpret_cast<HMENU>(kButtonId), nullptr, nullptr);
        ASSERT_TRUE(button.Subclass(hwnd));
        button.LoadBitmaps(nullptr, kNormal, kPressed, kHover, kDisabled);
        ::SetForegroundWindow(host.Hwnd());
        // The pointer starts away from the button.
        MoveTo(kOff);
    }

    static constexpr POINT kOnButton{kButtonOrigin.x + 30, kButtonOrigin.y + 12};
    // Two places on the host beside the button.
    static constexpr POINT kOff{kButtonOrigin.x + 150, kButtonOrigin.y + 12};
    static constexpr POINT kAlsoOff{kButtonOrigin.x + 150, kButtonOrigin.y + 60};

    POINT Screen(POINT client) const {
        ::ClientToScreen(host.Hwnd(), &client);
        return client;
    }

    // Moves the pointer to a point of the host's client area and waits until the move (and so
    // all input before it) has been handled. While the button holds the capture, the move goes
    // to the button instead: then it waits for the system's pointer only.
    void MoveTo(POINT client) {
        const POINT screen = Screen(client);
        Inject(MOUSEEVENTF_MOVE, screen);
        const bool captured = ::GetCapture() == button.Hwnd();
        const bool onButton = client.x == kOnButton.x && client.y == kOnButton.y;
        EXPECT_TRUE(PumpUntil([&] {
            POINT at{};
            ::GetCursorPos(&at);
            return at.x == screen.x && at.y == screen.y &&
                   (captured || onButton ||
                    (host.lastMove.x == client.x && host.lastMove.y == client.y));
        }));
    }

    // The button shows the face of the bitmap with this id.
    bool Shows(int id) {
        const int index = id == kNormal ? 0 : id == kPressed ? 1 : id == kHover ? 2 : 3;
        return WindowPixels(button.Hwnd(), face) == faces[static_cast<size_t>(index)];
    }
    bool ShowsSoon(int id) {
        return PumpUntil([&] { return Shows(id); });
    }

    Host host;
    CButtonRgn button;
    std::vector<Pixels> faces;
    SIZE face{};
};

TEST_F(ButtonRgn, FacesAreDistinct) {
    // Otherwise the tests below could not tell the states apart.
    for (size_t i = 0; i < faces.size(); ++i) {
        for (size_t j = i + 1; j < faces.size(); ++j) {
            EXPECT_NE(faces[i], faces[j]) << i << " " << j;
        }
    }
}

TEST_F(ButtonRgn, EachStateShowsItsPicture) {
    EXPECT_TRUE(ShowsSoon(kNormal));
    MoveTo(kOnButton);
    EXPECT_TRUE(ShowsSoon(kHover));
    Inject(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(ShowsSoon(kPressed));
    Inject(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return host.clicks == 1; }));
    MoveTo(kOff);
    EXPECT_TRUE(ShowsSoon(kNormal));

    ::EnableWindow(button.Hwnd(), FALSE);
    EXPECT_TRUE(ShowsSoon(kDisabled));
    // A disabled button keeps its picture under the mouse and takes no clicks.
    MoveTo(kOnButton);
    Inject(MOUSEEVENTF_LEFTDOWN);
    Inject(MOUSEEVENTF_LEFTUP);
    MoveTo(kAlsoOff);
    EXPECT_TRUE(Shows(kDisabled));
    EXPECT_EQ(host.clicks, 1);
}

TEST_F(ButtonRgn, PressDraggedOffAndReleasedElsewhereGivesNoClick) {
    MoveTo(kOnButton);
    Inject(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(ShowsSoon(kPressed));
    // While held, the picture follows the pointer: off, back on, off again.
    MoveTo(kOff);
    EXPECT_TRUE(ShowsSoon(kNormal));
    MoveTo(kOnButton);
    EXPECT_TRUE(ShowsSoon(kPressed));
    MoveTo(kOff);
    EXPECT_TRUE(ShowsSoon(kNormal));
    Inject(MOUSEEVENTF_LEFTUP);
    MoveTo(kAlsoOff);
    EXPECT_EQ(host.clicks, 0);
    EXPECT_TRUE(Shows(kNormal));

    // A whole click afterwards is counted.
    MoveTo(kOnButton);
    Inject(MOUSEEVENTF_LEFTDOWN);
    Inject(MOUSEEVENTF_LEFTUP);
    MoveTo(kAlsoOff);
    EXPECT_EQ(host.clicks, 1);
}

TEST_F(ButtonRgn, MaskShapesTheButtonForPictureAndClicks) {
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
        const SIZE area{kButtonOrigin.x + size.cx, kButtonOrigin.y + size.cy};
        const Pixels shown = WindowPixels(host.Hwnd(), area);
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                const size_t at = static_cast<size_t>(y * size.cx + x);
                const size_t screen =
                    static_cast<size_t>((kButtonOrigin.y + y) * area.cx + kButtonOrigin.x + x);
                if (mask[at] != kMagenta && shown[screen] != image[at]) {
                    return false;
                }
            }
        }
        return true;
    }));

    // A click on the cut-off corner is the host's, not the button's.
    MoveTo(kButtonOrigin);
    Inject(MOUSEEVENTF_LEFTDOWN);
    Inject(MOUSEEVENTF_LEFTUP);
    MoveTo(kAlsoOff);
    EXPECT_EQ(host.ownPresses, 1);
    EXPECT_EQ(host.clicks, 0);
    MoveTo(kOnButton);
    Inject(MOUSEEVENTF_LEFTDOWN);
    Inject(MOUSEEVENTF_LEFTUP);
    MoveTo(kAlsoOff);
    EXPECT_EQ(host.clicks, 1);
    EXPECT_EQ(host.ownPresses, 1);
}

}  // namespace
