// The text panel and its growing edit, on real windows.
#include "panels/text_panel_win.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/resource.h"
#include "win/win_pump.h"
#include "win32/handles_win.h"

namespace {

using win_test::PumpMessages;

// Counts the panel's calls, so that a test can tell one commit from two; assigning {} sets both
// counts back to zero while the panel keeps the same listener.
class CountingListener : public ITextPanelListener {
public:
    virtual ~CountingListener() = default;
    void OnTextCommitted() override { ++commits; }
    void OnPanelResized() override { ++resizes; }

    int commits = 0;
    int resizes = 0;
};

// Holds 511 characters and the terminator; longer text would come back cut.
std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return text;
}

RECT ClientOf(HWND window) {
    RECT rect{};
    ::GetClientRect(window, &rect);
    return rect;
}

// A panel inside a shown top-level window, the way the editor's surface holds it.
class TextPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                    nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        // An edit outside the panel's area, there to take the focus away from the panel.
        m_other = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 300, 250, 50, 20,
                                    m_frame, nullptr, nullptr, nullptr);
        ::SetForegroundWindow(m_frame);
    }
    void TearDown() override {
        // The panel goes before the frame that holds it. Some tests have destroyed it already, so
        // DestroySilently must also work on a panel without a window.
        panel.DestroySilently();
        ::DestroyWindow(m_frame);
        PumpMessages();
    }

    void Create() {
        ASSERT_TRUE(panel.Create(m_frame));
        // Whatever the panel reported while it was being created is not counted.
        listener = {};
    }

    // Lays the panel out as the item does and shows it.
    void Open(int left, int top, int width, int height) {
        ::MoveWindow(panel.Hwnd(), left, top, width, height, TRUE);
        ::ShowWindow(panel.Hwnd(), SW_SHOW);
    }

    // A key as the keyboard delivers it to the focused edit.
    void Key(wchar_t c) {
        HWND edit = panel.Edit();
        // The low byte of VkKeyScanW is the virtual key, the high byte the shift state, which is
        // dropped. The messages are sent straight to the edit, so no TranslateMessage makes the
        // WM_CHAR; Key sends it itself.
        const UINT key = c == L'\r' ? VK_RETURN : ::VkKeyScanW(c) & 0xFF;
        ::SendMessageW(edit, WM_KEYDOWN, key, 1);
        ::SendMessageW(edit, WM_CHAR, c, 1);
        ::SendMessageW(edit, WM_KEYUP, key, 0xC0000001);
    }
    void Type(const std::wstring& text) {
        for (wchar_t c : text) {
            Key(c);
        }
    }

    HWND m_frame = nullptr;
    HWND m_other = nullptr;
    // Declared before the panel, which is built on it: members are destroyed in reverse order, so
    // the listener outlives the panel.
    CountingListener listener;
    TextPanel panel{listener};
};

TEST_F(TextPanelTest, StartsHiddenWithAnEditWithoutScrollingThatWantsReturn) {
    Create();
    EXPECT_FALSE(::IsWindowVisible(panel.Hwnd()));
    HWND edit = panel.Edit();
    ASSERT_EQ(edit, ::GetDlgItem(panel.Hwnd(), IDC_TEXT_EDIT));
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(edit, GWL_STYLE));
    EXPECT_NE(style & ES_MULTILINE, 0u);
    EXPECT_NE(style & ES_WANTRETURN, 0u);
    // Without ES_AUTOHSCROLL a multiline edit wraps its lines, and without ES_AUTOVSCROLL it does
    // not scroll to make room, so longer text needs a higher panel.
    EXPECT_EQ(style & (ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP), 0u);
    EXPECT_EQ(::GetWindowLongPtrW(edit, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY, 0);
}

TEST_F(TextPanelTest, ShowingFocusesTheEditAndEveryHideCommitsOnce) {
    Create();
    Open(10, 10, 200, 60);
    EXPECT_EQ(::GetFocus(), panel.Edit());
    EXPECT_EQ(listener.commits, 0);

    ::SetWindowTextW(panel.Edit(), L"abc");
    // Hiding also takes the focus from the edit, a second occasion to commit; the count must still
    // be one.
    panel.CommitAndHide();
    EXPECT_EQ(listener.commits, 1);
    EXPECT_EQ(panel.m_text, L"abc");
    // The focus left the hidden edit; that copies the same text and tells nobody.
    ::SetFocus(m_other);
    PumpMessages();
    EXPECT_EQ(listener.commits, 1);
    EXPECT_EQ(panel.m_text, L"abc");
}

TEST_F(TextPanelTest, FocusLossHidesAndCommitsTheTypedText) {
    Create();
    Open(10, 10, 200, 60);
    ::SetWindowTextW(panel.Edit(), L"typed");
    ::SetFocus(m_other);
    PumpMessages();
    EXPECT_FALSE(::IsWindowVisible(panel.Hwnd()));
    EXPECT_EQ(listener.commits, 1);
    EXPECT_EQ(panel.m_text, L"typed");

    // Emptied on the next showing: an empty commit.
    Open(10, 10, 200, 60);
    ::SetWindowTextW(panel.Edit(), L"");
    ::SetFocus(m_other);
    // Read without pumping: SetFocus sends WM_KILLFOCUS directly, so the commit has to be done by
    // the time it returns.
    EXPECT_EQ(listener.commits, 2);
    EXPECT_TRUE(panel.m_text.empty());
}

TEST_F(TextPanelTest, ResizeFitsTheEditWithoutMarginsAndTellsTheItemEvenWhileHidden) {
    Create();
    ::SetWindowPos(panel.Hwnd(), nullptr, 0, 0, 150, 70, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(listener.resizes, 1);
    RECT edit{};
    ::GetWindowRect(panel.Edit(), &edit);
    ::MapWindowPoints(nullptr, panel.Hwnd(), reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_EQ(edit.left, 0);
    EXPECT_EQ(edit.top, 0);
    EXPECT_EQ(edit.right, 150);
    EXPECT_EQ(edit.bottom, 70);
    // The low word is the left margin and the high word the right, so 0 means neither is there.
    EXPECT_EQ(::SendMessageW(panel.Edit(), EM_GETMARGINS, 0, 0), 0);
}

TEST_F(TextPanelTest, DestroyedSilentlyTheOpenPanelTellsTheItemNothing) {
    Create();
    Open(10, 10, 200, 60);
    ::SetWindowTextW(panel.Edit(), L"typed");
    // Open has resized the panel, so the counts are cleared for the destruction alone.
    listener = {};
    // The item is going: destroying hides the open panel and takes the focus from its edit,
    // which would otherwise commit.
    panel.DestroySilently();
    PumpMessages();
    EXPECT_EQ(panel.Hwnd(), nullptr);
    EXPECT_EQ(listener.commits, 0);
    EXPECT_EQ(listener.resizes, 0);
}

TEST_F(TextPanelTest, EditTakesTheItemsFontOrKeepsTheDialogFont) {
    // A second panel with no m_font shows which font the edit has by itself; its own listener
    // keeps the fixture's counts out of it.
    const HFONT dialogFont = [this] {
        CountingListener quiet;
        TextPanel plain(quiet);
        plain.Create(m_frame);
        const auto font = reinterpret_cast<HFONT>(::SendMessageW(plain.Edit(), WM_GETFONT, 0, 0));
        plain.DestroySilently();
        return font;
    }();
    // WM_GETFONT answers null for a control left in the system font, so a handle means that a font
    // was set.
    EXPECT_NE(dialogFont, nullptr);

    win::UniqueFont font(::CreateFontW(-30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial"));
    panel.m_font = font.get();
    Create();
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(panel.Edit(), WM_GETFONT, 0, 0)), font.get());
    // The edit uses this very handle, not a copy. The local font is deleted when the test body
    // ends, before TearDown runs, so the window must go here.
    panel.DestroyWindow();  // before the font goes
}

TEST_F(TextPanelTest, EditTextIsDrawnInThePanelsColor) {
    panel.m_textColor = RGB(12, 200, 34);
    Create();
    // The message is sent by hand, as the edit sends it when it paints. The DC is set to black
    // first, so the colour read back can only come from the panel's answer.
    win::WindowDC dc(panel.Edit());
    ::SetTextColor(dc.get(), RGB(0, 0, 0));
    const auto brush =
        ::SendMessageW(panel.Hwnd(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()),
                       reinterpret_cast<LPARAM>(panel.Edit()));
    EXPECT_NE(brush, 0);
    EXPECT_EQ(::GetTextColor(dc.get()), RGB(12, 200, 34));
}

TEST_F(TextPanelTest, EscapeEnterCloseAndCancelLeaveThePanelOpen) {
    Create();
    Open(10, 10, 200, 60);
    Type(L"ab");
    // A dialog manager first asks the edit what it wants, which puts it in dialog mode.
    MSG escape{};
    escape.hwnd = panel.Edit();
    escape.message = WM_KEYDOWN;
    escape.wParam = VK_ESCAPE;
    ::SendMessageW(panel.Edit(), WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(&escape));
    Key(L'\x1b');
    // In dialog mode a multiline edit answers Escape by posting WM_CLOSE to its parent, so the
    // queue has to run before the checks mean anything.
    PumpMessages();
    // IDOK and IDCANCEL are what a dialog manager sends for Enter and Escape.
    for (WPARAM command : {IDOK, IDCANCEL}) {
        ::SendMessageW(panel.Hwnd(), WM_COMMAND, command, 0);
    }
    ::SendMessageW(panel.Hwnd(), WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_TRUE(::IsWindow(panel.Hwnd()));
    EXPECT_TRUE(::IsWindowVisible(panel.Hwnd()));
    EXPECT_EQ(::GetFocus(), panel.Edit());
    EXPECT_EQ(listener.commits, 0);
    EXPECT_EQ(TextOf(panel.Edit()), L"ab");
}

// --- Growing while typing ---

TEST_F(TextPanelTest, TextThatFitsMovesNothing) {
    Create();
    Open(10, 10, 200, 60);
    // Open itself resizes the panel; only what typing does is counted.
    listener.resizes = 0;
    Type(L"short");
    EXPECT_EQ(listener.resizes, 0);
    EXPECT_EQ(ClientOf(panel.Hwnd()).bottom, 60);
}

TEST_F(TextPanelTest, WrappedTextGrowsPanelAndEditByAtLeastAThirdAndKeepsTheWidth) {
    Create();
    Open(10, 10, 80, 20);
    Type(L"many words that keep wrapping");
    const RECT client = ClientOf(panel.Hwnd());
    EXPECT_EQ(client.right, 80);
    // The division is whole: 20 / 3 is 6, so one step gives at least 26. More steps may follow as
    // the text wraps on, hence no exact height.
    EXPECT_GE(client.bottom, 26);  // 20 + 20 / 3
    EXPECT_EQ(ClientOf(panel.Edit()).bottom, client.bottom);
    EXPECT_EQ(TextOf(panel.Edit()), L"many words that keep wrapping");
    // Never smaller again, whatever is erased.
    ::SetWindowTextW(panel.Edit(), L"");
    // Typing gives the panel its chance to fit the height again, now with one letter of text, and
    // it must keep the height it had.
    Key(L'x');
    EXPECT_EQ(ClientOf(panel.Hwnd()).bottom, client.bottom);
}

// The panel is made exactly one line high, so the first Enter already needs more room than there
// is, and each new line must bring its own.
TEST_F(TextPanelTest, EnterOnTheLastLineMakesRoomForTheNewLine) {
    Create();
    HWND edit = panel.Edit();
    Open(10, 10, 200, 10);
    ::SetWindowTextW(edit, L"");
    // As high as one line of the font.
    TEXTMETRICW metrics{};
    {
        win::WindowDC dc(edit);
        // A fresh DC has the system font selected; without the edit's own font in it, tmHeight
        // would be the line height of another font.
        win::SelectGuard select(dc.get(),
                                reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0)));
        ::GetTextMetricsW(dc.get(), &metrics);
    }
    ::SetWindowPos(panel.Hwnd(), nullptr, 0, 0, 200, metrics.tmHeight, SWP_NOMOVE | SWP_NOZORDER);
    Type(L"one\rtwo\rthree");
    // The edit stores each Enter as a carriage return and a line feed.
    EXPECT_EQ(TextOf(edit), L"one\r\ntwo\r\nthree");
    EXPECT_GE(ClientOf(panel.Hwnd()).bottom, 3 * metrics.tmHeight);
}

}  // namespace
