/*
 * Checks the e-mail helpers against the real system: files in the temporary folder, registry keys
 * under a scratch root in HKEY_CURRENT_USER, and mail libraries loaded from disk. The message
 * tests hand FakeSendMail to SendMapiMessage in place of a library's entry point, then read the
 * copy it left in the global g_seen, so the call must come before the checks. The library tests
 * need mapi_recorder.dll built in the e2e folder beside this program. File and key names are
 * fixed, so two runs at the same time under one user would disturb each other.
 */
#include "sharing/email_sender_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sharing/email_files.h"
#include "win32/handles_win.h"

namespace {

std::wstring TempFolder() {
    // Zeroed, so a failed call gives an empty string. The path Windows returns ends in a
    // backslash, which is why callers append a bare file name.
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    return folder;
}

std::wstring ExeFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Cuts before the last backslash: "C:\build\tests.exe" gives "C:\build". Unlike TempFolder,
    // the result has no closing backslash, so callers add one.
    return folder.substr(0, folder.rfind(L'\\'));
}

// The recording mail library of the end-to-end tests, built beside this program.
std::wstring RecorderPath() {
    return ExeFolder() + L"\\e2e\\mapi_recorder.dll";
}

std::string ReadBytes(const std::wstring& path) {
    // Binary mode keeps "\r\n" and zero bytes as they are on disk. A file that can't be opened
    // reads as "", the same as an empty one.
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test reads it back.
    std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc) << bytes;
}

class EmailFiles : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well. Deleting a file that isn't there only fails, and the
    // result is ignored.
    void TearDown() override { ::DeleteFileW(path.c_str()); }
    const std::wstring path = TempFolder() + L"snapwick_email_files_test.htm";
};

TEST_F(EmailFiles, MissingFileIsNothingAndAFolderIsNoFile) {
    ::DeleteFileW(path.c_str());
    // nullopt stands for "no file" and differs from L"", which is what an empty file gives in the
    // next test.
    EXPECT_EQ(ReadAnsiTextFile(path), std::nullopt);
    EXPECT_EQ(ReadAnsiTextFile(TempFolder()), std::nullopt);
}

TEST_F(EmailFiles, TextEndsAtTheFirstZeroByte) {
    // The lengths 5 and 4 are needed: a std::string made from the literal alone would stop at its
    // first zero, and the case would lose the bytes behind it.
    const std::pair<std::string, std::wstring> cases[] = {
        {"", L""},
        {"<p>$$$SCREENSHOT_PATH$$$</p>\r\n", L"<p>$$$SCREENSHOT_PATH$$$</p>\r\n"},
        {std::string("ab\0cd", 5), L"ab"},
        {std::string("\0abc", 4), L""},
    };
    for (const auto& [bytes, text] : cases) {
        WriteBytes(path, bytes);
        // An optional equals a text only when it holds one, so the empty file must give L"" and
        // not nullopt.
        EXPECT_EQ(ReadAnsiTextFile(path), text);
    }
}

TEST_F(EmailFiles, TextBeyondTheBoundGivesAnEmptyPage) {
    // Ten bytes pass a bound of ten. With a bound of nine the result is an empty text, neither the
    // first nine characters nor nullopt.
    WriteBytes(path, "0123456789");
    EXPECT_EQ(ReadAnsiTextFile(path, 10), L"0123456789");
    EXPECT_EQ(ReadAnsiTextFile(path, 9), L"");
    // A binary file: its text ends at the first zero byte, however much follows.
    std::string binary(3 << 20, '\x7f');
    // The zero at index 4 leaves a text of four characters, well under the bound of 10, although
    // the file has 3 MB.
    binary[4] = '\0';
    WriteBytes(path, binary);
    EXPECT_EQ(ReadAnsiTextFile(path, 10), L"\x7f\x7f\x7f\x7f");
    // The bound counts bytes across the pieces the file is read in.
    WriteBytes(path, std::string(200000, 'a'));
    EXPECT_EQ(ReadAnsiTextFile(path, 199999), L"");
    EXPECT_EQ(ReadAnsiTextFile(path, 200000)->size(), 200000u);
}

TEST_F(EmailFiles, WrittenPageHasNoByteOrderMarkAndNoTerminatingZero) {
    ASSERT_TRUE(WriteAnsiTextFile(path, L"<html>page</html>"));
    EXPECT_EQ(ReadBytes(path), "<html>page</html>");
    // The page is always a new file: never written through one that is there already, which
    // keeps what it holds; an empty page is an empty file.
    EXPECT_FALSE(WriteAnsiTextFile(path, L"other"));
    EXPECT_EQ(ReadBytes(path), "<html>page</html>");
    ::DeleteFileW(path.c_str());
    ASSERT_TRUE(WriteAnsiTextFile(path, L""));
    EXPECT_EQ(ReadBytes(path), "");
    // The missing folder is not created; the write reports failure.
    EXPECT_FALSE(WriteAnsiTextFile(TempFolder() + L"no such folder\\page.htm", L"x"));
}

// The two roots are keys of the test's own, standing in for HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE.
class MailClientKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kRoot);
        // The tree was deleted first because keys left by a run that was cut short would count as
        // settings here.
        user = Create(L"\\User");
        machine = Create(L"\\Machine");
    }
    void TearDown() override {
        // The handles are closed before the tree is deleted, since Windows keeps a deleted key
        // until its last open handle is closed.
        user.reset();
        machine.reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kRoot);
    }

    static win::UniqueKey Create(const wchar_t* name) {
        // Stays null when the key can't be created. RegCreateKeyExW also makes the missing
        // parents, so kRoot needs no call of its own.
        HKEY key = nullptr;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kRoot) + name).c_str(), 0, nullptr, 0,
                          KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return win::UniqueKey(key);
    }

    // A null name writes the key's default value, and the sub key is created if needed. The size
    // is in bytes and goes to the registry unchecked, which lets tests store values without a
    // terminating zero.
    static void SetDefault(HKEY root, DWORD type, const void* data, DWORD size,
                           const wchar_t* name = nullptr,
                           const wchar_t* subKey = L"SOFTWARE\\Clients\\Mail") {
        HKEY key = nullptr;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(::RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        ::RegCloseKey(key);
    }
    static void SetText(HKEY root, const std::wstring& text, DWORD type = REG_SZ) {
        // Bytes, with the terminating zero: "Outlook" is (7 + 1) * 2 = 16. An empty text is stored
        // as 2 bytes, so the value exists but is empty.
        SetDefault(root, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
    }

    // Reads the registry anew on each call, so a test can change a value and ask again.
    std::wstring Client() { return ReadDefaultMailClient(user.get(), machine.get()); }

    static constexpr wchar_t kRoot[] = L"Software\\SnapwickTests\\MailClientKeys";
    win::UniqueKey user;
    win::UniqueKey machine;
};

TEST_F(MailClientKeys, UserSettingFirstThenTheMachine) {
    EXPECT_EQ(Client(), L"");
    SetText(machine.get(), L"Mozilla Thunderbird");
    EXPECT_EQ(Client(), L"Mozilla Thunderbird");
    // An empty user setting counts as none, and the machine's client is still used.
    SetText(user.get(), L"");
    EXPECT_EQ(Client(), L"Mozilla Thunderbird");
    SetText(user.get(), L"Microsoft Outlook");
    EXPECT_EQ(Client(), L"Microsoft Outlook");
}

TEST_F(MailClientKeys, OnlyTextValuesCountAndAreNotExpanded) {
    SetText(machine.get(), L"Machine Mail");
    const DWORD number = 7;
    // The user value exists here but has the wrong type; it must be passed over for the machine's
    // and not end the search.
    SetDefault(user.get(), REG_DWORD, &number, sizeof(number));
    EXPECT_EQ(Client(), L"Machine Mail");
    const char bytes[] = "Outlook";
    SetDefault(user.get(), REG_BINARY, bytes, sizeof(bytes));
    EXPECT_EQ(Client(), L"Machine Mail");
    // REG_EXPAND_SZ counts as text, yet the percent signs must come back as stored.
    SetText(user.get(), L"%SystemRoot% Outlook", REG_EXPAND_SZ);
    EXPECT_EQ(Client(), L"%SystemRoot% Outlook");
    // A named value is not the default value.
    ::RegDeleteTreeW(user.get(), L"SOFTWARE");
    // The default value of the steps above went with the deleted tree, so only the named one is
    // left. Its size is (10 + 1) * 2 = 22 bytes.
    const std::wstring named = L"Named Mail";
    SetDefault(user.get(), REG_SZ, named.c_str(), 22, L"Name");
    EXPECT_EQ(Client(), L"Machine Mail");
}

TEST_F(MailClientKeys, TextMustFitInTheBuffer) {
    SetText(machine.get(), L"Machine Mail");
    // 65534 units and the terminating zero fill the buffer of 65535 units exactly.
    const std::wstring longest(65534, L'o');
    SetText(user.get(), longest);
    // Compared inside EXPECT_TRUE so that a failure prints the length and not two texts of 65534
    // characters.
    EXPECT_TRUE(Client() == longest) << "read " << Client().size() << " units";
    // One unit more does not fit: the value counts as missing.
    SetText(user.get(), longest + L'o');
    EXPECT_EQ(Client(), L"Machine Mail");
    // A value stored without its terminating zero still ends where it ends.
    SetDefault(user.get(), REG_SZ, L"Outlook", 7 * 2);
    // Only 14 bytes were stored, seven units and no zero, so the end has to come from the value's
    // size.
    EXPECT_EQ(Client(), L"Outlook");
    // A zero inside the value ends the name.
    const wchar_t embedded[] = L"Outlook\0Thunderbird";
    // sizeof covers 7 + 1 + 11 + 1 = 20 units, 40 bytes, so the part behind the inner zero really
    // is in the registry.
    SetDefault(user.get(), REG_SZ, embedded, sizeof(embedded));
    EXPECT_EQ(Client(), L"Outlook");
}

TEST_F(MailClientKeys, ThunderbirdLibraryValue) {
    // The key doesn't exist yet: a missing key gives nullopt, not an empty text.
    EXPECT_EQ(ReadRegistryText(machine.get(), kThunderbirdClientKey, kThunderbirdLibraryValue),
              std::nullopt);
    const std::wstring dll = L"C:\\Program Files\\Mozilla Thunderbird\\mozMapi32.dll";
    SetDefault(machine.get(), REG_EXPAND_SZ, dll.c_str(), static_cast<DWORD>(dll.size() * 2 + 2),
               kThunderbirdLibraryValue, kThunderbirdClientKey);
    EXPECT_EQ(ReadRegistryText(machine.get(), kThunderbirdClientKey, kThunderbirdLibraryValue),
              dll);
}

// What a mail library's MAPISendMail saw, copied while the call runs.
struct SeenCall {
    // The starting values differ from those the tests expect (1 against 0, no flags against
    // MAPI_DIALOG), so a call that never arrived can't pass for a right one.
    LHANDLE session = 1;
    ULONG_PTR uiParam = 1;
    FLAGS flags = 0;
    ULONG reserved = 1;
    // A shallow copy: its pointers belong to the caller and may be compared with null after the
    // call, but not followed. The texts are therefore copied into strings of their own, with flags
    // to tell null from empty.
    MapiMessage message{};
    bool subjectNull = true;
    std::string subject;
    bool noteNull = true;
    std::string note;
    std::vector<MapiFileDesc> files;
    std::vector<std::pair<std::string, std::string>> names;
};
SeenCall g_seen;

ULONG WINAPI FakeSendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags,
                          ULONG reserved) {
    // Replaces the whole record, so files and names of an earlier call are gone before new ones
    // are added.
    g_seen = SeenCall{session, uiParam, flags, reserved, *message};
    g_seen.subjectNull = message->lpszSubject == nullptr;
    g_seen.subject = message->lpszSubject ? message->lpszSubject : "";
    g_seen.noteNull = message->lpszNoteText == nullptr;
    g_seen.note = message->lpszNoteText ? message->lpszNoteText : "";
    for (ULONG i = 0; i < message->nFileCount; ++i) {
        g_seen.files.push_back(message->lpFiles[i]);
        // Both names become std::string here, so neither may be null.
        g_seen.names.emplace_back(message->lpFiles[i].lpszPathName,
                                  message->lpFiles[i].lpszFileName);
    }
    // Not a success code, so a test can see that SendMapiMessage hands back the library's own
    // result.
    return MAPI_E_USER_ABORT;
}

TEST(MapiMessage, PageAttachedUnderItsFullPath) {
    const std::wstring page = L"C:\\Temp dir\\sendscreenshot_-5.htm";
    const ULONG result =
        SendMapiMessage(FakeSendMail, 0, MailMessage{L"", std::nullopt, {{page, page}}});
    EXPECT_EQ(result, static_cast<ULONG>(MAPI_E_USER_ABORT));
    EXPECT_EQ(g_seen.session, 0u);
    EXPECT_EQ(g_seen.uiParam, 0u);
    EXPECT_EQ(g_seen.flags, static_cast<FLAGS>(MAPI_DIALOG));
    EXPECT_EQ(g_seen.reserved, 0u);
    EXPECT_FALSE(g_seen.subjectNull);
    EXPECT_EQ(g_seen.subject, "");
    EXPECT_TRUE(g_seen.noteNull);
    EXPECT_EQ(g_seen.message.nRecipCount, 0u);
    EXPECT_EQ(g_seen.message.lpRecips, nullptr);
    EXPECT_EQ(g_seen.message.lpOriginator, nullptr);
    EXPECT_EQ(g_seen.message.lpszMessageType, nullptr);
    EXPECT_EQ(g_seen.message.flFlags, 0u);
    ASSERT_EQ(g_seen.message.nFileCount, 1u);
    EXPECT_EQ(g_seen.files[0].ulReserved, 0u);
    EXPECT_EQ(g_seen.files[0].flFlags, 0u);
    // In Simple MAPI a position of -1 says that the attachment has no place in the note text.
    EXPECT_EQ(g_seen.files[0].nPosition, 0xFFFFFFFFu);
    EXPECT_EQ(g_seen.files[0].lpFileType, nullptr);
    EXPECT_EQ(g_seen.names[0], std::make_pair(std::string("C:\\Temp dir\\sendscreenshot_-5.htm"),
                                              std::string("C:\\Temp dir\\sendscreenshot_-5.htm")));
}

TEST(MapiMessage, PageAsTheMessageText) {
    // With a text and no files, the page travels as the note, and the file list must be a null
    // pointer with a count of 0.
    SendMapiMessage(FakeSendMail, 0, MailMessage{L"Subject", L"<html>page</html>", {}});
    EXPECT_EQ(g_seen.subject, "Subject");
    EXPECT_FALSE(g_seen.noteNull);
    EXPECT_EQ(g_seen.note, "<html>page</html>");
    EXPECT_EQ(g_seen.message.nFileCount, 0u);
    EXPECT_EQ(g_seen.message.lpFiles, nullptr);
    // An unreadable page is an empty text, not a missing one.
    SendMapiMessage(FakeSendMail, 0, MailMessage{L"", L"", {}});
    EXPECT_FALSE(g_seen.noteNull);
    EXPECT_EQ(g_seen.note, "");
}

TEST(MailLibrary, SystemLibraryComesFromTheSystemFolderOnly) {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const win::UniqueModule mapi = LoadMailLibrary({L"MAPI32.DLL", true});
    ASSERT_TRUE(mapi);
    wchar_t loaded[MAX_PATH] = {};
    ::GetModuleFileNameW(mapi.get(), loaded, MAX_PATH);
    // Compared without regard to case, because the loader may report the path in other letters
    // than those asked for.
    EXPECT_EQ(_wcsicmp(loaded, (std::wstring(system) + L"\\mapi32.dll").c_str()), 0) << loaded;

    // A library of that kind dropped beside the program is not picked up, though a search of
    // the program's folder would find it there.
    const std::wstring planted = ExeFolder() + L"\\snapwick_planted_mail.dll";
    ASSERT_TRUE(::CopyFileW(RecorderPath().c_str(), planted.c_str(), FALSE));
    EXPECT_FALSE(LoadMailLibrary({L"snapwick_planted_mail.dll", true}));
    {
        // Shows that the copy can be loaded, so the refusal above comes from where the library was
        // searched for and not from a bad file. The inner block releases the module before the
        // deletion, as Windows won't delete a library that is loaded.
        const win::UniqueModule plain(::LoadLibraryExW(L"snapwick_planted_mail.dll", nullptr,
                                                       LOAD_LIBRARY_SEARCH_APPLICATION_DIR));
        EXPECT_TRUE(plain);
    }
    ::DeleteFileW(planted.c_str());
}

TEST(MailLibrary, OtherLibrariesOnlyByTheirFullPath) {
    EXPECT_TRUE(LoadMailLibrary({RecorderPath(), false}));
    // The same name loads as a system library in the test above; without that flag a bare name is
    // refused.
    EXPECT_FALSE(LoadMailLibrary({L"mapi32.dll", false}));
    EXPECT_FALSE(LoadMailLibrary({TempFolder() + L"no such library.dll", false}));
}

TEST(MailLibrary, RecorderTakesTheCallAsAMailLibraryWould) {
    const std::wstring record = TempFolder() + L"snapwick_mapi_record_test.jsonl";
    ::DeleteFileW(record.c_str());
    ::SetEnvironmentVariableW(L"SNAPWICK_MAPI_RECORD", record.c_str());
    // The variable naming the record file is set before the library is loaded and cleared after
    // the call. The module must stay loaded while sendMail is used, since that pointer leads into
    // it.
    const win::UniqueModule library = LoadMailLibrary({RecorderPath(), false});
    ASSERT_TRUE(library);
    const auto sendMail = reinterpret_cast<LPMAPISENDMAIL>(
        reinterpret_cast<void*>(::GetProcAddress(library.get(), "MAPISendMail")));
    ASSERT_NE(sendMail, nullptr);
    const std::wstring page = L"C:\\T\\sendscreenshot_5.htm";
    EXPECT_EQ(SendMapiMessage(sendMail, 0, MailMessage{L"", std::nullopt, {{page, page}}}),
              static_cast<ULONG>(SUCCESS_SUCCESS));
    ::SetEnvironmentVariableW(L"SNAPWICK_MAPI_RECORD", nullptr);
    const std::string line = ReadBytes(record);
    ::DeleteFileW(record.c_str());
    // 8 is the value of MAPI_DIALOG.
    EXPECT_NE(line.find("\"flags\":8,"), std::string::npos) << line;
    EXPECT_NE(line.find("\"subject\":\"\",\"note_text\":null"), std::string::npos) << line;
    // 4294967295 is 0xFFFFFFFF, the position seen in the fake's test. Four backslashes in the
    // source are two in the record, which is JSON's way of writing one.
    EXPECT_NE(line.find("\"position\":4294967295,"
                        "\"path_name\":\"C:\\\\T\\\\sendscreenshot_5.htm\","
                        "\"file_name\":\"C:\\\\T\\\\sendscreenshot_5.htm\""),
              std::string::npos)
        << line;
}

}  // namespace
