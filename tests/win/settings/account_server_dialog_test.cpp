#include "settings/account_server_dialog_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "resources/resource.h"

namespace {

using Urls = std::vector<std::wstring>;

std::vector<ServerEntry> Servers(const Urls& users) {
    std::vector<ServerEntry> servers{{L"cr.example.test", true}};
    for (const std::wstring& url : users) {
        servers.push_back({url, false});
    }
    return servers;
}

// The dialog of the running test and what the test does inside its modal loop.
AccountServerDialog* g_running = nullptr;
std::function<void(HWND)> g_pending;

void CALLBACK ActOnDialog(HWND, UINT, UINT_PTR id, DWORD) {
    // The dialog shows itself once its loop has nothing else to do.
    if (g_running->Hwnd() == nullptr || !::IsWindowVisible(g_running->Hwnd())) {
        return;
    }
    ::KillTimer(nullptr, id);
    auto act = std::move(g_pending);
    g_pending = nullptr;
    HWND dialog = g_running->Hwnd();
    act(dialog);
    // A dialog the test left open would hold the run forever.
    if (::IsWindowVisible(dialog)) {
        ADD_FAILURE() << "the test left the dialog open";
        ::EndDialog(dialog, -2);
    }
}

// Runs the dialog modally; once it is shown, `act` gets its window, inside the dialog's own loop.
INT_PTR RunModal(AccountServerDialog& dialog, std::function<void(HWND)> act) {
    g_running = &dialog;
    g_pending = std::move(act);
    ::SetTimer(nullptr, 0, 20, &ActOnDialog);
    const INT_PTR code = dialog.DoModal(nullptr);
    g_running = nullptr;
    return code;
}

std::wstring Text(HWND window) {
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

Urls ListOf(HWND combo) {
    Urls entries;
    const auto count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring text(static_cast<size_t>(::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)), L'\0');
        ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        entries.push_back(text);
    }
    return entries;
}

RECT ClientRectOf(HWND control, HWND dialog) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void Press(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
    if (::EqualRect(&actual, &expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.left << ", " << actual.top << ")-(" << actual.right << ", "
           << actual.bottom << ") instead of (" << expected.left << ", " << expected.top << ")-("
           << expected.right << ", " << expected.bottom << ")";
}

TEST(AccountServerDialog, OpensOnTheCurrentServerWithTheControlsOnThePicture) {
    AccountServerDialog dialog(Servers({L"a.test", L"b.test/cr"}), 1);
    const INT_PTR code = RunModal(dialog, [](HWND hwnd) {
        HWND combo = ::GetDlgItem(hwnd, IDC_SERVER_COMBO);
        EXPECT_EQ(Text(combo), L"a.test");
        EXPECT_EQ(ListOf(combo), (Urls{L"b.test/cr", L"a.test", L"cr.example.test"}));
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
        EXPECT_EQ(::SendMessageW(info.hwndItem, EM_GETLIMITTEXT, 0, 0), 255);
        // The field is where the picture draws it, right after its "http://".
        EXPECT_TRUE(SameRect(ClientRectOf(combo, hwnd), RECT{74, 242, 404, 266}));
        const std::pair<int, int> buttons[] = {
            {IDC_MORE_INFO, 16}, {IDC_SERVER_SAVE, 167}, {IDC_SERVER_CANCEL, 318}};
        for (const auto& [id, left] : buttons) {
            EXPECT_TRUE(SameRect(ClientRectOf(::GetDlgItem(hwnd, id), hwnd),
                                 RECT{left, 287, left + 86, 287 + 25}))
                << id;
        }
        RECT client{};
        ::GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, 420);
        EXPECT_EQ(client.bottom, 320);
        // The user starts in the field.
        EXPECT_EQ(::GetFocus(), info.hwndItem);
        Press(hwnd, IDC_SERVER_CANCEL);
    });
    EXPECT_EQ(code, IDCANCEL);
}

TEST(AccountServerDialog, IndexOutsideTheListOpensOnTheDefaultServer) {
    AccountServerDialog dialog(Servers({L"a.test"}), 5);
    RunModal(dialog, [](HWND hwnd) {
        EXPECT_EQ(Text(::GetDlgItem(hwnd, IDC_SERVER_COMBO)), L"cr.example.test");
        Press(hwnd, IDC_SERVER_CANCEL);
    });
    EXPECT_EQ(dialog.Result().ServerIndex(), 0);
}

// A typed http:// is kept: it is how a server that speaks only http is reached, while an address
// without a scheme means https.
TEST(AccountServerDialog, SaveMakesTheTypedServerCurrentWithItsSchemeAsTyped) {
    AccountServerDialog dialog(Servers({L"a.test"}), 0);
    const INT_PTR code = RunModal(dialog, [](HWND hwnd) {
        ::SetWindowTextW(::GetDlgItem(hwnd, IDC_SERVER_COMBO), L"http://mine.test/cr");
        Press(hwnd, IDC_SERVER_SAVE);
        EXPECT_EQ(Text(::GetDlgItem(hwnd, IDC_SERVER_COMBO)), L"http://mine.test/cr");
        EXPECT_EQ(ListOf(::GetDlgItem(hwnd, IDC_SERVER_COMBO)).front(), L"http://mine.test/cr");
    });
    EXPECT_EQ(code, IDOK);
    EXPECT_EQ(dialog.Result().Servers(), Servers({L"a.test", L"http://mine.test/cr"}));
    EXPECT_EQ(dialog.Result().ServerIndex(), 2);
}

TEST(AccountServerDialog, EnterAndAnEmptyAddressKeepTheDialogOpen) {
    AccountServerDialog dialog(Servers({L"a.test"}), 1);
    const INT_PTR code = RunModal(dialog, [](HWND hwnd) {
        HWND combo = ::GetDlgItem(hwnd, IDC_SERVER_COMBO);
        ::SetWindowTextW(combo, L" http:// ");
        ::SetFocus(::GetDlgItem(hwnd, IDC_MORE_INFO));
        Press(hwnd, IDC_SERVER_SAVE);
        Press(hwnd, IDOK);
        // Still open, back in the field, which is left as it was.
        EXPECT_TRUE(::IsWindowVisible(hwnd));
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        ::GetComboBoxInfo(combo, &info);
        EXPECT_EQ(::GetFocus(), info.hwndItem);
        EXPECT_EQ(Text(combo), L" http:// ");
        // Escape and the close box come as IDCANCEL.
        Press(hwnd, IDCANCEL);
    });
    EXPECT_EQ(code, IDCANCEL);
    EXPECT_EQ(dialog.Result().Servers(), Servers({L"a.test"}));
    EXPECT_EQ(dialog.Result().ServerIndex(), 1);
}

}  // namespace
