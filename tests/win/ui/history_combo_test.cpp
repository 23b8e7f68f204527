/*
 * Drives a real combo box by window messages and checks what its list, its field and its selection
 * hold afterwards. The fixture creates a Win32 combo on a host window and attaches the tested
 * object to it; tests then add history entries through the object or send keys straight to the
 * inner edit, a key-down followed by its character. SendMessageW returns only when the message has
 * been handled, so the tests read results at once and run no message loop.
 */
#include "ui/history_combo_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::wstring>;

// A top-level window of ours, so the combo's notifications are handed back to it as they are in
// a dialog.
class Host : public win::Window {
public:
    Host() { Create(m_class, 0, L"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 300}, nullptr); }
    // Destroyed here, while m_class still exists: Windows refuses to unregister a class that still
    // has windows.
    ~Host() override { DestroyWindow(); }

private:
    win::WindowClass m_class{L"SnapwickHistoryComboHost", 0};
};

class HistoryComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.IsWindow());
        // CBS_DROPDOWN gives the combo the edit field that EditHwnd needs, and without CBS_SORT
        // the list keeps the order in which entries are put.
        HWND hwnd = ::CreateWindowExW(0, L"COMBOBOX", L"",
                                      WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, 10,
                                      10, 300, 200, host.Hwnd(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(combo.Attach(hwnd));
        ASSERT_NE(combo.EditHwnd(), nullptr);
    }

    Entries ListEntries() const {
        Entries entries;
        const auto count = ::SendMessageW(combo.Hwnd(), CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // The length excludes the terminator, which CB_GETLBTEXT writes onto the one the
            // string already keeps behind its last character.
            std::wstring text(
                static_cast<size_t>(::SendMessageW(combo.Hwnd(), CB_GETLBTEXTLEN, i, 0)), L'\0');
            ::SendMessageW(combo.Hwnd(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            entries.push_back(text);
        }
        return entries;
    }

    // One key as the keyboard delivers it to the focused field: the key-down, then its
    // character when it has one.
    void Key(UINT virtualKey, wchar_t ch = 0) {
        ::SendMessageW(combo.EditHwnd(), WM_KEYDOWN, virtualKey, 1);
        if (ch != 0) {
            ::SendMessageW(combo.EditHwnd(), WM_CHAR, ch, 1);
        }
    }
    void Type(const std::wstring& text) {
        for (wchar_t ch : text) {
            // The low byte is the virtual key; the shift state in the high byte is dropped, since
            // the character goes along separately.
            const SHORT scan = ::VkKeyScanW(ch);
            Key(static_cast<UINT>(scan & 0xFF), ch);
        }
    }

    std::pair<DWORD, DWORD> Selection() const {
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageW(combo.Hwnd(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    Host host;
    HistoryCombo combo;
};

TEST_F(HistoryComboTest, AddToHistoryKeepsOneEntryPerAddressNewestFirstAndSelected) {
    EXPECT_EQ(combo.AddToHistory(L"one.test"), 0);
    combo.AddToHistory(L"  two.test ");
    // Matching ignores case and the newest spelling wins, so one.test gives way to ONE.test at
    // index 0.
    EXPECT_EQ(combo.AddToHistory(L"ONE.test"), 0);
    EXPECT_EQ(ListEntries(), (Entries{L"ONE.test", L"two.test"}));
    EXPECT_EQ(::SendMessageW(combo.Hwnd(), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(combo.FieldText(), L"ONE.test");
}

TEST_F(HistoryComboTest, AddToHistoryKeepsTenEntries) {
    // One more than the list holds: the eleventh add pushes out s1.test, leaving s11 to s2.
    for (int i = 1; i <= 11; ++i) {
        combo.AddToHistory(L"s" + std::to_wstring(i) + L".test");
    }
    const Entries entries = ListEntries();
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries.front(), L"s11.test");
    EXPECT_EQ(entries.back(), L"s2.test");
}

TEST_F(HistoryComboTest, FilterLetsOnlyAddressCharactersIntoTheField) {
    combo.SetAutoComplete(false);
    Type(L"a b_c.d/e:1?x,y-z");
    EXPECT_EQ(combo.FieldText(), L"abc.d/e:1?x,y-z");
}

TEST_F(HistoryComboTest, ControlCharactersAreSwallowedButPastingFromTheMenuIsNot) {
    combo.SetFieldText(L"host");
    ASSERT_TRUE(::OpenClipboard(host.Hwnd()));
    ::EmptyClipboard();
    const std::wstring clip = L"pasted";
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (clip.size() + 1) * sizeof(wchar_t));
    ASSERT_NE(memory, nullptr);
    memcpy(::GlobalLock(memory), clip.c_str(), (clip.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();

    ::SendMessageW(combo.EditHwnd(), EM_SETSEL, 4, 4);
    // An edit pastes when it gets this character, so the text stays host only if the character is
    // swallowed on its way.
    Key('V', 0x16);  // Ctrl+V
    EXPECT_EQ(combo.FieldText(), L"host");
    ::SendMessageW(combo.EditHwnd(), WM_PASTE, 0, 0);  // the edit's context menu
    EXPECT_EQ(combo.FieldText(), L"hostpasted");
}

TEST_F(HistoryComboTest, TypingCompletesFromTheListUntilBackspace) {
    combo.AddToHistory(L"other.test");
    combo.AddToHistory(L"Mine.example.test/cr");
    combo.SetFieldText(L"");

    Type(L"m");
    EXPECT_EQ(combo.FieldText(), L"Mine.example.test/cr");
    // Only the m was typed; the other 19 of the 20 characters are selected, so the next key would
    // replace them.
    EXPECT_EQ(Selection(), std::make_pair(DWORD{1}, DWORD{20}));

    // Backspace removes the completed rest; the change it makes is not completed again.
    Key(VK_BACK, L'\b');
    EXPECT_EQ(combo.FieldText(), L"M");
    // Delete disarms it the same way.
    Type(L"o");
    EXPECT_EQ(combo.FieldText(), L"Mo");
    ::SendMessageW(combo.EditHwnd(), EM_SETSEL, 1, 1);
    // Deleting the o leaves M, a prefix of Mine.example.test/cr, yet the field must stay as it is.
    Key(VK_DELETE);
    EXPECT_EQ(combo.FieldText(), L"M");

    // The next typed key completes again.
    ::SendMessageW(combo.EditHwnd(), EM_SETSEL, 1, 1);
    Type(L"i");
    EXPECT_EQ(combo.FieldText(), L"Mine.example.test/cr");
}

TEST_F(HistoryComboTest, ProgramsOwnTextIsNotCompleted) {
    combo.AddToHistory(L"a.test/longer");
    combo.SetFieldText(L"a.test");
    EXPECT_EQ(combo.FieldText(), L"a.test");
}

}  // namespace
