/*
 * Checks the steps that turn a saved picture into an e-mail: file paths and the picture's URL, the
 * page filled from a template, the choice of mail library, and the message itself. The client's
 * name decides both of the last two: Thunderbird brings its own library and receives the page as
 * text, while other clients use the system library and receive the page as an attachment. File
 * reading is passed in as a function, so no disk is needed.
 */
#include "sharing/email_page.h"

#include <gtest/gtest.h>

namespace {

// A backslash is added between folder and name only if the folder does not end in one, so both
// spellings of the folder work.
TEST(EmailFiles, PathsAndThePictureUrl) {
    const wchar_t temp[] = L"C:\\Users\\Ann Lee\\AppData\\Local\\Temp\\";
    EXPECT_EQ(TempFilePath(temp, L"glimmora_5.jpg"),
              L"C:\\Users\\Ann Lee\\AppData\\Local\\Temp\\glimmora_5.jpg");
    EXPECT_EQ(TempFilePath(L"C:\\Temp", L"glimmora_5.jpg"), L"C:\\Temp\\glimmora_5.jpg");
    // Only backslashes change; a blank and other characters stay as they are.
    EXPECT_EQ(EmailPictureUrl(temp, L"glimmora_-5.jpg"),
              L"file:///C:/Users/Ann Lee/AppData/Local/Temp/glimmora_-5.jpg");
    // The "#" and "%20" are part of the folder's name and pass through unescaped, as does the
    // accented letter.
    EXPECT_EQ(EmailPictureUrl(L"C:\\T#1%20\u00e9\\", L"glimmora_5.jpg"),
              L"file:///C:/T#1%20\u00e9/glimmora_5.jpg");
}

// The template is read once from left to right. In "$$$$SCREENSHOT_PATH$$$" the match starts at
// the second dollar sign, so the first one stays in the page.
TEST(EmailTemplate, ReplacesEveryPlaceholderOnce) {
    const wchar_t url[] = L"file:///C:/T/glimmora_5.jpg";
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L""},
        {L"<p>no picture</p>", L"<p>no picture</p>"},
        {L"<img src=\"$$$SCREENSHOT_PATH$$$\">", L"<img src=\"file:///C:/T/glimmora_5.jpg\">"},
        {L"$$$SCREENSHOT_PATH$$$<a href=\"$$$SCREENSHOT_PATH$$$\">",
         L"file:///C:/T/glimmora_5.jpg<a href=\"file:///C:/T/glimmora_5.jpg\">"},
        {L"$$$SCREENSHOT_PATH$$$$$$SCREENSHOT_PATH$$$",
         L"file:///C:/T/glimmora_5.jpgfile:///C:/T/glimmora_5.jpg"},
        // Left to right: the first complete placeholder wins.
        {L"$$$$SCREENSHOT_PATH$$$", L"$file:///C:/T/glimmora_5.jpg"},
        {L"$$$SCREENSHOT_PATH$$$$", L"file:///C:/T/glimmora_5.jpg$"},
        // Exact and case-sensitive.
        {L"$$$screenshot_path$$$ $$SCREENSHOT_PATH$$$",
         L"$$$screenshot_path$$$ $$SCREENSHOT_PATH$$$"},
    };
    for (const auto& [text, page] : cases) {
        EXPECT_EQ(FillEmailTemplate(text, url), page) << testing::PrintToString(std::wstring(text));
    }
}

// The search goes on behind the placeholder that was replaced, so a URL which itself contains the
// placeholder text is neither expanded again nor able to keep the loop running.
TEST(EmailTemplate, InsertedTextIsNotSearchedAgain) {
    EXPECT_EQ(FillEmailTemplate(L"[$$$SCREENSHOT_PATH$$$]", L"$$$SCREENSHOT_PATH$$$x"),
              L"[$$$SCREENSHOT_PATH$$$x]");
    // Nor does it join with the text after it into a new placeholder.
    EXPECT_EQ(FillEmailTemplate(L"$$$SCREENSHOT_PATH$$$SCREENSHOT_PATH$$$", L"$$"),
              L"$$SCREENSHOT_PATH$$$");
}

// The limit applies to the finished page and is inclusive. The template has 57 characters, 15 of
// them outside its two 21-character placeholders, so the page has 15 + 2 * 27 = 69. A limit of 68
// refuses it although the template alone would fit.
TEST(EmailTemplate, PageLongerThanTheLimitIsLeftEmpty) {
    const std::wstring url = L"file:///C:/T/glimmora_5.jpg";  // 27 characters
    const std::wstring text = L"<a href=\"$$$SCREENSHOT_PATH$$$\">$$$SCREENSHOT_PATH$$$</a>";
    const std::wstring page = FillEmailTemplate(text, url);
    EXPECT_EQ(BuildEmailPage(text, url, page.size()), page);
    EXPECT_EQ(BuildEmailPage(text, url, page.size() - 1), L"");
    EXPECT_EQ(BuildEmailPage(text, url), page);
    // Without placeholders only the template's own length counts.
    EXPECT_EQ(BuildEmailPage(L"abc", url, 3), L"abc");
    EXPECT_EQ(BuildEmailPage(L"abcd", url, 3), L"");
    // An empty page fits a limit of 0, but the result looks the same as a refusal: both are empty
    // text.
    EXPECT_EQ(BuildEmailPage(L"", url, 0), L"");
}

TEST(EmailTemplate, ManyPlaceholdersTimesALongPathAreRefusedBeforeBuilding) {
    // 200 000 placeholders in a 4 MB template, each turned into a 32 000-character URL, would
    // need 6.4 billion characters: the limit is checked before anything is built.
    std::wstring text;
    for (int i = 0; i < 200000; ++i) {
        text += kScreenshotPlaceholder;
    }
    const std::wstring url(32000, L'x');
    EXPECT_EQ(BuildEmailPage(text, url), L"");
    // The same template passes with a one-character URL, so it is the resulting length that is
    // refused, not the number of placeholders.
    EXPECT_EQ(BuildEmailPage(text, L"u").size(), 200000u);
}

TEST(MailClient, NamesMatchCaseSensitively) {
    EXPECT_TRUE(IsThunderbirdClient(L"Mozilla Thunderbird"));
    EXPECT_FALSE(IsThunderbirdClient(L"mozilla thunderbird"));
    EXPECT_TRUE(IsOutlookClient(L"Microsoft Outlook"));
    EXPECT_FALSE(IsOutlookClient(L"outlook express"));
    EXPECT_FALSE(IsOutlookClient(L""));
}

// For Thunderbird, a missing setting and an empty one differ. Without a setting the system library
// is used; an empty setting gives no library at all, just like a path that is not full.
TEST(MailClient, LibraryChoice) {
    const MailLibraryChoice system{L"MAPI32.DLL", true};
    const std::wstring thunderbirdDll = L"C:\\Program Files\\Mozilla Thunderbird\\mozMapi32.dll";
    EXPECT_EQ(ChooseMailLibrary(L"Mozilla Thunderbird", thunderbirdDll),
              (MailLibraryChoice{thunderbirdDll, false}));
    EXPECT_EQ(ChooseMailLibrary(L"Mozilla Thunderbird", std::nullopt), system);
    EXPECT_EQ(ChooseMailLibrary(L"Mozilla Thunderbird", L""), std::nullopt);
    EXPECT_EQ(ChooseMailLibrary(L"Microsoft Outlook", thunderbirdDll), system);
    EXPECT_EQ(ChooseMailLibrary(L"", std::nullopt), system);
    // The other clients never look at Thunderbird's setting, whatever it holds.
    EXPECT_EQ(ChooseMailLibrary(L"Microsoft Outlook", L"mozMapi32.dll"), system);
}

// A full path is a drive letter, a colon and a slash of either kind, or two backslashes followed
// by something other than a third. Anything else depends on the current folder, the current drive
// or a search for the name.
TEST(MailClient, ThunderbirdLibraryMustBeAFullPath) {
    const struct {
        const wchar_t* path;
        bool full;
    } cases[] = {
        {L"C:\\Program Files\\Mozilla Thunderbird\\mozMapi32.dll", true},
        {L"c:/mail/mapi.dll", true},
        {L"Z:\\x.dll", true},
        {L"\\\\server\\share\\mapi.dll", true},
        {L"\\\\?\\C:\\mail\\mapi.dll", true},
        {L"mozMapi32.dll", false},
        {L"mail\\mozMapi32.dll", false},
        {L"..\\mozMapi32.dll", false},
        {L"\\mozMapi32.dll", false},  // the root of whatever drive is current
        {L"C:mozMapi32.dll", false},  // the current folder of drive C:
        {L"%ProgramFiles%\\Mozilla Thunderbird\\mozMapi32.dll", false},  // never expanded
        {L"1:\\x.dll", false},
        {L"\\\\\\x.dll", false},
        {L"C:", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFullPath(c.path), c.full) << testing::PrintToString(std::wstring(c.path));
        // A path that is not full yields no choice instead of falling back on the system library.
        EXPECT_EQ(ChooseMailLibrary(L"Mozilla Thunderbird", std::wstring(c.path)).has_value(),
                  c.full);
    }
}

// The reader records each path it is asked for, so a test can tell whether the page file was
// opened and not just what the message holds.
class MailMessageShape : public ::testing::Test {
protected:
    std::vector<std::wstring> reads;
    std::optional<std::wstring> fileText = L"<html>page</html>";
    // The lambda looks at fileText when it is called, so a test may change the text or simulate a
    // failed read after the fixture is set up.
    ReadTextFile read = [this](std::wstring_view path) {
        reads.emplace_back(path);
        return fileText;
    };
    const std::wstring page = L"C:\\T\\sendscreenshot_5.htm";
};

// The page becomes the message body and nothing is attached. When the file cannot be read, the
// body is present but empty, which differs from the missing body of the other clients.
TEST_F(MailMessageShape, ThunderbirdGetsThePageAsText) {
    EXPECT_EQ(BuildMailMessage(L"", page, L"Mozilla Thunderbird", read),
              (MailMessage{L"", L"<html>page</html>", {}}));
    EXPECT_EQ(reads, std::vector<std::wstring>{page});

    fileText = std::nullopt;
    EXPECT_EQ(BuildMailMessage(L"", page, L"Mozilla Thunderbird", read),
              (MailMessage{L"", L"", {}}));
}

// The body stays unset, and the page's full path serves as both fields of the attachment. The name
// "thunderbird" does not match and is handled like any other client. The file is not opened here,
// as the empty list of reads shows.
TEST_F(MailMessageShape, OtherClientsGetThePageAttached) {
    for (const wchar_t* client : {L"Microsoft Outlook", L"", L"thunderbird"}) {
        EXPECT_EQ(BuildMailMessage(L"Subject", page, client, read),
                  (MailMessage{L"Subject", std::nullopt, {{page, page, 0xFFFFFFFF}}}));
    }
    EXPECT_TRUE(reads.empty());
}

// An empty path is settled before the client matters: even Thunderbird gets no body, and the
// reader is not called with an empty name.
TEST_F(MailMessageShape, EmptyPathGivesTheSubjectOnly) {
    for (const wchar_t* client : {L"Mozilla Thunderbird", L"Microsoft Outlook"}) {
        EXPECT_EQ(BuildMailMessage(L"s", L"", client, read), (MailMessage{L"s", std::nullopt, {}}));
    }
    EXPECT_TRUE(reads.empty());
}

}  // namespace
