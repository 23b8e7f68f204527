#include "ui/history_list.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::wstring>;

constexpr uint32_t kVkBack = 0x08;
constexpr uint32_t kVkDelete = 0x2E;
constexpr uint32_t kVkA = 0x41;

TEST(HistoryList, NewestFirstWithoutDuplicates) {
    HistoryList history;
    EXPECT_EQ(history.AddToHistory(L"one.test"), 0);
    history.AddToHistory(L"two.test");
    EXPECT_EQ(history.AddToHistory(L"ONE.test"), 0);
    // The case-only duplicate keeps one entry, the new spelling at the top.
    EXPECT_EQ(history.Entries(), (Entries{L"ONE.test", L"two.test"}));
}

TEST(HistoryList, TrimsSpacesOnly) {
    HistoryList history;
    history.AddToHistory(L"  spaced.test ");
    history.AddToHistory(L"\ttab.test");
    EXPECT_EQ(history.Entries(), (Entries{L"\ttab.test", L"spaced.test"}));
    history.AddToHistory(L"spaced.test");
    EXPECT_EQ(history.Entries(), (Entries{L"spaced.test", L"\ttab.test"}));
}

TEST(HistoryList, EleventhDropsTheOldest) {
    HistoryList history;
    for (int i = 1; i <= 11; ++i) {
        history.AddToHistory(L"s" + std::to_wstring(i));
    }
    ASSERT_EQ(history.Entries().size(), kHistoryMaxEntries);
    EXPECT_EQ(history.Entries().front(), L"s11");
    EXPECT_EQ(history.Entries().back(), L"s2");

    // Re-adding an entry from the middle of a full list moves it and drops nothing.
    history.AddToHistory(L"S5");
    ASSERT_EQ(history.Entries().size(), kHistoryMaxEntries);
    EXPECT_EQ(history.Entries().front(), L"S5");
    EXPECT_EQ(history.Entries().back(), L"s2");
}

TEST(HistoryList, CharacterFilter) {
    for (wchar_t ch : std::wstring(L"\b,-./:?09azAZ")) {
        EXPECT_TRUE(HistoryCharPasses(ch)) << static_cast<int>(ch);
    }
    // Space, other punctuation, control characters (Ctrl+C, Ctrl+V, Ctrl+X, Enter, Tab, Esc),
    // letters beyond ASCII.
    for (wchar_t ch : std::wstring(L" _@#&=+;!\"'\\\x03\x16\x18\r\t\x1b\x7f\xe9\x410")) {
        EXPECT_FALSE(HistoryCharPasses(ch)) << static_cast<int>(ch);
    }
}

TEST(HistoryCompletion, BackspaceAndDeleteDisarmUntilTheNextKey) {
    HistoryCompletion completion;
    EXPECT_TRUE(completion.ShouldComplete());  // armed from the start
    completion.OnKeyDown(kVkBack);
    EXPECT_FALSE(completion.ShouldComplete());
    completion.OnKeyDown(kVkA);
    EXPECT_TRUE(completion.ShouldComplete());
    completion.OnKeyDown(kVkDelete);
    EXPECT_FALSE(completion.ShouldComplete());
}

TEST(HistoryCompletion, SwitchedOffNeverCompletesAndKeysChangeNothing) {
    HistoryCompletion completion;
    completion.m_autoComplete = false;
    completion.OnKeyDown(kVkBack);
    EXPECT_FALSE(completion.ShouldComplete());
    completion.m_autoComplete = true;
    EXPECT_TRUE(completion.ShouldComplete());  // the Backspace did not disarm it
}

class HistoryCompletionStep : public ::testing::Test {
protected:
    const Entries entries{L"mine.example.test/cr", L"Main.example.test", L"other.test"};
};

TEST_F(HistoryCompletionStep, CompletesWithTheFirstEntryAndSelectsTheRest) {
    // Caret at the end after typing "ma": the list's spelling replaces the typed one.
    EXPECT_EQ(CompleteFromHistory(entries, L"ma", EditSelection{2, 2}),
              (CompletionResult{1, L"Main.example.test", {2, 17}}));
    EXPECT_EQ(CompleteFromHistory(entries, L"MI", EditSelection{2, 2}),
              (CompletionResult{0, L"mine.example.test/cr", {2, 20}}));
}

TEST_F(HistoryCompletionStep, NoMatchKeepsTheTypedText) {
    EXPECT_EQ(CompleteFromHistory(entries, L"new", EditSelection{3, 3}),
              (CompletionResult{std::nullopt, L"new", {3, 3}}));
}

TEST_F(HistoryCompletionStep, SelectionBeforeTheEndIsRestored) {
    // Typing in the middle of the text leaves the caret where it was.
    EXPECT_EQ(CompleteFromHistory(entries, L"oth", EditSelection{1, 1}),
              (CompletionResult{2, L"other.test", {1, 1}}));
    EXPECT_EQ(CompleteFromHistory(entries, L"xyz", EditSelection{0, 2}),
              (CompletionResult{std::nullopt, L"xyz", {0, 2}}));
}

TEST_F(HistoryCompletionStep, WithoutAnOldSelectionTheRestIsSelected) {
    EXPECT_EQ(CompleteFromHistory(entries, L"oth", std::nullopt),
              (CompletionResult{2, L"other.test", {3, 10}}));
    EXPECT_EQ(CompleteFromHistory(entries, L"xyz", std::nullopt),
              (CompletionResult{std::nullopt, L"xyz", {3, 3}}));
}

}  // namespace
