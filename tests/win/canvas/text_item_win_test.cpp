// The text item with its real windows: the hidden window and its open request, the panel over
// the item on the drawing surface, the font, and the text as it lands in the composed picture.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas_export_win.h"
#include "canvas/canvas.h"
#include "canvas/drawing_surface_win.h"
#include "canvas/gdiplus_painter_win.h"
#include "canvas/pointer_item.h"
#include "canvas/text_editor_win.h"
#include "canvas/text_item.h"
#include "core/canvas/canvas_fakes.h"
#include "gdiplus_support.h"
#include "resources/resource.h"
#include "win/win_pump.h"

namespace canvas_win_test {
namespace {

using canvas_test::FakeHost;
using win_test::PumpMessages;

// A COLORREF keeps red in its lowest byte, so this is full red. The composed pixels are ARGB,
// where the same colour reads 0xFFFF0000; the wrap test compares with that form.
constexpr uint32_t kRedRef = 0x000000FF;  // COLORREF

// A drawing surface inside a hidden top-level window, as the editor has it.
class SurfaceWindow {
public:
    SurfaceWindow() {
        m_frame = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                    nullptr, nullptr);
        // SS_NOTIFY lets a static control take mouse input, which it would otherwise pass through
        // to its parent.
        HWND control = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 0,
                                         640, 480, m_frame, nullptr, nullptr, nullptr);
        surface.Subclass(control);
    }
    // Destroying the frame destroys its child control too. This body runs before the members go,
    // so the surface object outlives the window it subclassed.
    ~SurfaceWindow() { ::DestroyWindow(m_frame); }
    SurfaceWindow(const SurfaceWindow&) = delete;
    SurfaceWindow& operator=(const SurfaceWindow&) = delete;

    DrawingSurface surface;

private:
    HWND m_frame = nullptr;
};

// Ties a canvas to a real drawing surface and a fake host. The helpers drive it through the mouse
// handlers, and the tests run the message queue themselves, so they can look at the state before
// and after posted messages arrive.
class TextItemWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureGdiplus());
        ASSERT_TRUE(window.surface.IsWindow());
        host.factory = std::make_unique<TextItemFactory>(&canvas);
        host.color = kRedRef;
    }
    void TearDown() override {
        // The factory can still hold the item last created, as the press without a drag shows, so
        // it is dropped while the canvas and the surface window exist. The pump then empties the
        // queue before the next test.
        host.factory.reset();
        canvas.SetImage(nullptr);
        PumpMessages();
    }

    // Drags a text box on the surface; the panel opens once the queue is run.
    TextItem* Drag(Point from, Point to) {
        canvas.OnLButtonDown(0, from);
        canvas.OnMouseMove(0, to);
        canvas.OnLButtonUp(0, to);
        // The newest item is the last in the list. The list stays empty when the press and release
        // are at one point, hence the null. The cast is unchecked and relies on the text factory
        // being the one installed.
        return canvas.GetItems().empty() ? nullptr
                                         : static_cast<TextItem*>(canvas.GetItems().back().get());
    }

    // Draws a box, types the text into its panel and clicks elsewhere.
    TextItem* Type(Point from, Point to, const wchar_t* text) {
        TextItem* item = Drag(from, to);
        EXPECT_NE(item, nullptr);
        // The drag only posts the request to open the panel, so the queue has to run before there
        // is an open panel to type into.
        PumpMessages();
        TextEditor& editor = Editor(*item);
        EXPECT_TRUE(editor.IsPanelVisible());
        ::SetWindowTextW(editor.Panel().Edit(), text);
        // EndEdit stands in for the click: it takes the text from the edit into the item and
        // closes the panel, with no mouse or focus message involved.
        item->EndEdit();
        PumpMessages();
        return item;
    }

    static TextEditor& Editor(TextItem& item) {
        return *static_cast<TextEditor*>(item.GetEditor());
    }

    // GetWindowRect answers in screen coordinates. Mapping from the null window, which stands for
    // the screen, turns both corners into the parent's client coordinates, the ones the mouse
    // points of the tests are given in.
    static RECT WindowRectIn(HWND window, HWND parent) {
        RECT rect{};
        ::GetWindowRect(window, &rect);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // The order of these members matters: the canvas takes the addresses of the surface and the
    // host, so both are built before it and destroyed after it. The cache is a reference to the
    // surface's own, not a second one.
    SurfaceWindow window;
    FakeHost host;
    Canvas canvas{&window.surface, &host};
    RenderCache& cache = window.surface.Cache();
};

TEST_F(TextItemWindows, EachItemHasAHiddenTopLevelWindowThatGoesWithIt) {
    // The item is made directly and never given to the canvas, so the reset below really destroys
    // it and its windows can be checked afterwards.
    auto item = std::make_unique<TextItem>(&canvas);
    HWND hidden = Editor(*item).HiddenWindow();
    ASSERT_NE(hidden, nullptr);
    wchar_t title[64] = {};
    ::GetWindowTextW(hidden, title, 64);
    EXPECT_STREQ(title, L"Text_Item_Hidden_Window");
    EXPECT_EQ(::GetParent(hidden), nullptr);
    EXPECT_FALSE(::IsWindowVisible(hidden));
    // The style is masked first, so every bit of WS_OVERLAPPEDWINDOW must be set while other bits
    // may be set as well.
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrW(hidden, GWL_STYLE)) & WS_OVERLAPPEDWINDOW,
              static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    RECT rect{};
    ::GetWindowRect(hidden, &rect);
    EXPECT_EQ(rect.left, 2000);
    EXPECT_EQ(rect.right - rect.left, 200);

    HWND textPanel = Editor(*item).Panel().Hwnd();
    EXPECT_EQ(::GetParent(textPanel), window.surface.Hwnd());
    EXPECT_FALSE(::IsWindowVisible(textPanel));
    item.reset();
    EXPECT_FALSE(::IsWindow(hidden));
    EXPECT_FALSE(::IsWindow(textPanel));
}

TEST_F(TextItemWindows, FontIsFourteenPointArialAtThePicturesResolution) {
    // 14 points of the picture's screen: 96 pixels an inch at 100 %, 144 at 150 %.
    const std::pair<float, LONG> cases[] = {{1.0f, -19}, {1.25f, -23}, {1.5f, -28}, {2.0f, -37}};
    for (const auto& [scale, height] : cases) {
        const TextFont font = CreateTextItemFont(scale);
        LOGFONTW logFont{};
        ASSERT_NE(::GetObjectW(font.Handle(), sizeof logFont, &logFont), 0);
        // A negative height asks for the character height without internal leading. Points are
        // 1/72 inch, so at 100 % it is 14 * 96 / 72 = 18.67, rounded to 19, and at 125 % it is 14
        // * 120 / 72 = 23.33, rounded to 23.
        EXPECT_EQ(logFont.lfHeight, height) << "scale " << scale;
        EXPECT_STREQ(logFont.lfFaceName, L"Arial");
        EXPECT_EQ(logFont.lfWeight, 0);
    }
}

TEST_F(TextItemWindows, CreatingDragOpensThePanelOnlyWhenTheQueueRunsOneBeforeItsEdges) {
    TextItem* item = Drag({100, 50}, {300, 90});
    ASSERT_NE(item, nullptr);
    TextPanel& textPanel = Editor(*item).Panel();
    EXPECT_FALSE(Editor(*item).IsPanelVisible());  // posted, not yet delivered
    PumpMessages();
    ASSERT_TRUE(Editor(*item).IsPanelVisible());
    const RECT rect = WindowRectIn(textPanel.Hwnd(), window.surface.Hwnd());
    EXPECT_EQ(rect.left, 101);
    EXPECT_EQ(rect.top, 51);
    EXPECT_EQ(rect.right, 299);
    EXPECT_EQ(rect.bottom, 89);
    EXPECT_EQ(::GetFocus(), textPanel.Edit());
    EXPECT_EQ(textPanel.m_textColor, kRedRef);
    // The edit fills the panel and uses the item's font.
    const RECT edit = WindowRectIn(textPanel.Edit(), textPanel.Hwnd());
    // The panel runs from 101 to 299 and from 51 to 89, which leaves 198 x 38 for the edit.
    EXPECT_EQ(edit.right - edit.left, 198);
    EXPECT_EQ(edit.bottom - edit.top, 38);
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(textPanel.Edit(), WM_GETFONT, 0, 0)),
              Editor(*item).GetFont()->Handle());
}

// With no drag the item is not added to the canvas, but the factory still holds it as the current
// one and its open request is still delivered. Taking one pixel off each side of an empty box
// would give a width of -2; the panel must come out with size 0 instead.
TEST_F(TextItemWindows, PressWithoutADragShowsAPanelOfNoSizeAtThePressPoint) {
    EXPECT_EQ(Drag({120, 70}, {120, 70}), nullptr);
    auto* item = static_cast<TextItem*>(host.factory->m_current.get());
    PumpMessages();
    HWND textPanel = Editor(*item).Panel().Hwnd();
    EXPECT_TRUE(Editor(*item).IsPanelVisible());
    const RECT rect = WindowRectIn(textPanel, window.surface.Hwnd());
    EXPECT_EQ(rect.left, 121);
    EXPECT_EQ(rect.top, 71);
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(rect.bottom - rect.top, 0);
}

TEST_F(TextItemWindows, BeginEditOpensThePanelBeforeItReturns) {
    TextItem* item = Type({100, 50}, {300, 90}, L"hello");
    EXPECT_FALSE(Editor(*item).IsPanelVisible());
    EXPECT_EQ(item->m_text, L"hello");
    // No messages are pumped between this call and the check, so a request that was merely posted
    // would fail here, unlike after a creating drag.
    item->BeginEdit();
    EXPECT_TRUE(Editor(*item).IsPanelVisible());
}

TEST_F(TextItemWindows, FocusLeavingTheEditCommitsTheText) {
    TextItem* item = Drag({100, 50}, {300, 90});
    PumpMessages();
    ::SetWindowTextW(Editor(*item).Panel().Edit(), L"typed");
    ::SetFocus(window.surface.Hwnd());
    // The test does not call EndEdit: losing the focus has to commit the text and hide the panel,
    // at the latest once the queue has run.
    PumpMessages();
    EXPECT_FALSE(Editor(*item).IsPanelVisible());
    EXPECT_EQ(item->m_text, L"typed");
}

TEST_F(TextItemWindows, PanelGrowingMakesTheItemFollowDownwards) {
    canvas.SetZoom(2.0f, 2.0f);
    TextItem* item = Drag({100, 60}, {300, 120});  // picture (50, 30)-(150, 60)
    PumpMessages();
    ::SetWindowPos(Editor(*item).Panel().Hwnd(), nullptr, 0, 0, 198, 100,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The panel starts at y 61, so a height of 100 puts its bottom at 161 and the item's at 162,
    // one pixel beyond. At zoom 2 that is 162 / 2 = 81 in the picture. The top and the sides stay
    // where they were.
    EXPECT_EQ(item->GetWndRect(), (Rect{100, 60, 300, 162}));
    EXPECT_EQ(item->GetRect(), (Rect{50, 30, 150, 81}));
}

TEST_F(TextItemWindows, TypingPastTheLastLineGrowsPanelAndItem) {
    TextItem* item = Drag({100, 50}, {300, 90});
    PumpMessages();
    HWND edit = Editor(*item).Panel().Edit();
    const RECT before = WindowRectIn(Editor(*item).Panel().Hwnd(), window.surface.Hwnd());
    for (const wchar_t* line : {L"one", L"two", L"three", L"four"}) {
        // Messages sent straight to the window bypass TranslateMessage, which normally makes
        // WM_CHAR out of a key press, so each character needs both messages. The low byte of
        // VkKeyScanW is the virtual key; the mask removes the shift state.
        for (const wchar_t* c = line; *c != 0; ++c) {
            ::SendMessageW(edit, WM_KEYDOWN, ::VkKeyScanW(*c) & 0xFF, 1);
            ::SendMessageW(edit, WM_CHAR, *c, 1);
        }
        ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
        ::SendMessageW(edit, WM_CHAR, L'\r', 1);
    }
    // Each of the four words ends with Return, so the caret stands on a fifth, empty line.
    EXPECT_EQ(::SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 5);
    const RECT after = WindowRectIn(Editor(*item).Panel().Hwnd(), window.surface.Hwnd());
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_GT(after.bottom, before.bottom);
    // The item's bottom edge stays one pixel below the panel's, as it was after the drag.
    EXPECT_EQ(item->GetWndRect().bottom, after.bottom + 1);
    item->EndEdit();
    EXPECT_EQ(item->m_text, L"one\r\ntwo\r\nthree\r\nfour\r\n");
}

// --- The text in the composed picture ---

// Where the composed picture shows text: red enough against the white box.
bool IsInk(uint32_t argb) {
    // White has red and green both at 255, and red text pulls green down towards 0 while red stays
    // high. A green value under 128 therefore means a pixel at least about half covered by text.
    return Channel(argb, 8) < 128 && Channel(argb, 16) > 200;
}

// The lines a greedy word wrap makes of the words within the width, measured with the font.
std::vector<std::wstring> WrapAtSpaces(HDC dc, const std::wstring& text, int width) {
    std::vector<std::wstring> lines;
    std::wstring line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L' ', start);
        // The last word has no space after it. Its end becomes the text's size, and the start then
        // moves one past that, which ends the loop.
        if (end == std::wstring::npos) {
            end = text.size();
        }
        const std::wstring word = text.substr(start, end - start);
        const std::wstring longer = line.empty() ? word : line + L" " + word;
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, longer.c_str(), static_cast<int>(longer.size()), &extent);
        // The whole candidate line is measured, not the sum of its words. If "one two" fits and
        // "one two three" does not, "one two" is stored and "three" starts the next line. A single
        // word wider than the width stays on a line of its own, as the empty check keeps an empty
        // line from being stored.
        if (extent.cx > width && !line.empty()) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(TextItemWindows, TextTwoHundredWideWrapsAtWordBoundariesWithin198Pixels) {
    auto picture = MakeSolidPicture(400, 300, 0xFFFFFF);
    ASSERT_NE(picture, nullptr);
    canvas.SetImage(std::move(picture));
    const std::wstring text =
        L"Snapwick marks pictures with words that wrap neatly between them, never inside";
    TextItem* item = Type({50, 40}, {250, 260}, text.c_str());
    // The reference below assumes the box as it was drawn. Had the text not fitted, the panel
    // would have grown and taken the item's bottom edge with it.
    ASSERT_EQ(item->GetRect(), (Rect{50, 40, 250, 260}));
    ASSERT_EQ(item->m_text, text);

    auto output = CanvasExport(canvas, cache).Compose();
    ASSERT_NE(output, nullptr);

    // What the text should look like: each line of a word wrap at 198 pixels, drawn with the
    // item's font in black on white, one font height below the other.
    constexpr int kWidth = 198;
    // The text area is the box less one pixel on each side: 51 to 249 is 198 wide and 41 to 259 is
    // 218 high.
    constexpr int kHeight = 218;
    const BITMAPINFO info = win::TopDown32BitmapInfo(kWidth, kHeight);
    void* bits = nullptr;
    win::UniqueBitmap reference(
        ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    win::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(reference && dc);
    auto* pixels = static_cast<uint32_t*>(bits);
    std::fill(pixels, pixels + kWidth * kHeight, 0x00FFFFFFu);
    std::vector<std::wstring> lines;
    {
        // The item's own font must be selected before the wrap is measured, since the line breaks
        // depend on its widths. GDI may batch its drawing, so the flush at the end of this block
        // has to come before the bitmap's memory is read below.
        win::SelectGuard selectBitmap(dc.get(), reference.get());
        win::SelectGuard selectFont(dc.get(), Editor(*item).GetFont()->Handle());
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc.get(), &metrics);
        ::SetBkMode(dc.get(), TRANSPARENT);
        ::SetTextColor(dc.get(), RGB(0, 0, 0));
        lines = WrapAtSpaces(dc.get(), text, kWidth);
        for (size_t i = 0; i < lines.size(); ++i) {
            ::TextOutW(dc.get(), 0, static_cast<int>(i) * metrics.tmHeight, lines[i].c_str(),
                       static_cast<int>(lines[i].size()));
        }
        ::GdiFlush();
    }
    // With fewer lines the comparison would say little about wrapping.
    ASSERT_GE(lines.size(), 3u);

    int ink = 0;
    int mismatches = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            const uint32_t pixel = PixelAt(*output, x, y);
            const bool inBox = x >= 51 && x < 249 && y >= 41 && y < 259;
            if (!inBox) {
                ASSERT_FALSE(IsInk(pixel)) << "text outside its box at " << x << "," << y;
                continue;
            }
            // The reference starts at the text area's corner and its rows run from the top down.
            // Picture pixel (60, 43) is column 9 of row 2, index 2 * 198 + 9 = 405.
            const uint32_t expected = pixels[(y - 41) * kWidth + (x - 51)];
            const bool expectedInk = Channel(expected, 8) < 128;
            ink += IsInk(pixel) ? 1 : 0;
            mismatches += IsInk(pixel) != expectedInk ? 1 : 0;
            // Pixels at the edges of letters blend with the white box, so the exact colour is
            // checked just where green is nearly gone.
            if (IsInk(pixel) && Channel(pixel, 8) < 16) {
                ASSERT_TRUE(Near(pixel, 0xFFFF0000u, 16))
                    << "fully covered text at " << x << "," << y << ": " << HexColor(pixel);
            }
        }
    }
    EXPECT_GT(ink, 300);
    // Smoothing may differ a little between the two ways of drawing, so one pixel in fifty may
    // disagree: 1000 text pixels allow 20. A line broken at another word would shift far more than
    // that.
    EXPECT_LE(mismatches, ink / 50) << "of " << ink << " text pixels";
}

TEST_F(TextItemWindows, ExportWhileThePanelIsOpenLeavesTheTextOut) {
    auto picture = MakeSolidPicture(400, 300, 0xFFFFFF);
    ASSERT_NE(picture, nullptr);
    canvas.SetImage(std::move(picture));
    TextItem* item = Type({50, 40}, {250, 100}, L"words words words");
    // The text is committed first and the panel then opened again, so the item has words that the
    // export could draw.
    item->BeginEdit();
    auto output = CanvasExport(canvas, cache).Compose();
    ASSERT_NE(output, nullptr);
    for (int y = 40; y < 100; ++y) {
        for (int x = 50; x < 250; ++x) {
            // Exact white over the whole box means that neither the text nor any outline of the
            // item reached the export.
            ASSERT_EQ(PixelAt(*output, x, y), 0xFFFFFFFFu) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace canvas_win_test
