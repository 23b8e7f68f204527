// Settings loaded from a registry that anyone may have edited: every value the program reads,
// replaced in turn by a value of the wrong kind, an empty value, a text of a megabyte or binary
// junk, loads as the rules say (the value's default, or what is readable of it), and the next
// save leaves a clean store that loads back to the same record.
#include <gtest/gtest.h>

#include <windows.h>

#include <wincrypt.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings/app_settings.h"
#include "settings/registry_store_win.h"

namespace {

constexpr wchar_t kProfile[] = L"Software\\SnapwickTests\\Junk";
// The built-in server and key differ from those in the good store, so a fallback to them can be
// told from a value that was read.
constexpr wchar_t kBuiltInServer[] = L"cr.example.test";
constexpr wchar_t kBuiltInKey[] = L"built-in-key";
constexpr wchar_t kProgram[] = L"C:\\apps\\Snapwick.exe";

// The ways a value is spoiled. What is written for one of them can depend on whether the program
// expects a number or a text; see WriteJunk.
enum class Junk { WrongKind, Empty, Megabyte, Binary };

// Both written as junk and expected back, since a text this long must load whole: 524288
// characters.
const std::wstring kMegabyte(1 << 19, L'm');  // 1 MB of UTF-16

// The defaults, REG_NONE and no bytes, stand for a value that is not there.
struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

std::wstring SectionPath(const wchar_t* section) {
    return std::wstring(kProfile) + L"\\" + section;
}

// Writes below kProfile with a size in bytes. A null pointer with size 0 stores an existing value
// without data.
void SetRaw(const wchar_t* section, const wchar_t* name, DWORD type, const void* data,
            size_t size) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath(section).c_str(), 0, nullptr, 0,
                                KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data),
                               static_cast<DWORD>(size)),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
}

RawValue GetRaw(const wchar_t* section, const std::wstring& name) {
    RawValue value;
    DWORD size = 0;
    const std::wstring path = SectionPath(section);
    // Asks for type and size first. RRF_NOEXPAND returns the value as stored, so that a comparison
    // before and after a save sees the real type and bytes.
    if (::RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                       &value.type, nullptr, &size) != ERROR_SUCCESS) {
        return {};
    }
    value.bytes.resize(size);
    ::RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                   &value.type, value.bytes.data(), &size);
    // Trims the buffer to what the second call delivered, so that comparing two results compares
    // stored bytes and no padding.
    value.bytes.resize(size);
    return value;
}

// Gives the names in the order the registry enumerates them, which is not to be relied on; a
// caller that compares must sort. A missing key gives an empty list.
std::vector<std::wstring> ValueNames(const wchar_t* section) {
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(section).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return names;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        // Goes in as the room in the buffer, terminator included, and comes out as the length
        // without it. It must therefore be set again for the next name, or a short name would
        // shrink the room for a longer one.
        DWORD length = 256;
        if (::RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, length);
    }
    ::RegCloseKey(key);
    return names;
}

// Replaces one value of the good store. The numeric flag says which type the program expects
// there, and so which type is wrong.
void WriteJunk(const wchar_t* section, const wchar_t* name, bool numeric, Junk junk) {
    static const BYTE kBinary[] = {0xFF, 0x00, 0xD8, 0x13, 0x37, 0x00, 0x00, 0xA5, 0x5A,
                                   0x01, 0xFE, 0x7F, 0x80, 0x00, 0xC3, 0x28, 0x00};
    const DWORD one = 1;
    const wchar_t oneText[] = L"1";
    switch (junk) {
        case Junk::WrongKind:
            if (numeric) {
                // L"1" with its terminator takes 4 bytes, the size of a DWORD, so a reader that
                // checked the length but not the type would accept it.
                SetRaw(section, name, REG_SZ, oneText, sizeof(oneText));
            } else {
                SetRaw(section, name, REG_DWORD, &one, sizeof(one));
            }
            break;
        case Junk::Empty:
            // Keeps the type the program expects and takes away the data, so here the length is
            // what a number fails on.
            SetRaw(section, name, numeric ? REG_DWORD : REG_SZ, nullptr, 0);
            break;
        case Junk::Megabyte:
            // A text for numbers too, where it is wrong in type as well as in size.
            SetRaw(section, name, REG_SZ, kMegabyte.c_str(),
                   (kMegabyte.size() + 1) * sizeof(wchar_t));
            break;
        case Junk::Binary:
            SetRaw(section, name, REG_BINARY, kBinary, sizeof(kBinary));
            break;
    }
}

// What the program holds after loading.
struct Record {
    // The defaults describe the good store. They differ from what loading falls back to (index 0,
    // notifications 1, the built-in key and server), so a lost value shows up in the comparison.
    int32_t index = 1;
    std::wstring key = L"good-key";
    int32_t notifications = 0;
    std::vector<ServerEntry> servers{
        {L"default.test", true}, {L"one.test", false}, {L"two.test", false}};
    // The stored key cannot be read: the built-in one is used, the stored one kept as it is.
    bool keyLocked = false;
};

// One value to spoil and the whole record expected after loading. The name becomes part of the
// test name, so it must be unique and made of letters, digits or underscores.
struct JunkCase {
    const char* name;
    const wchar_t* section;
    const wchar_t* value;
    bool numeric;
    Junk junk;
    Record expected;
};

// Starts from the good record and changes what the junk should affect. The rest stays as it was,
// so a case also proves that one bad value does not disturb its neighbours. The lambdas must
// capture nothing, or they would not convert to the function pointer.
Record With(void (*change)(Record&)) {
    Record record;
    change(record);
    return record;
}

// Four kinds of junk for five values give 20 cases. A number falls back to its default in all
// four. A text survives being empty or a megabyte long, with one exception: an empty numbered
// server ends the list.
std::vector<JunkCase> JunkCases() {
    const auto index0 = With([](Record& r) { r.index = 0; });
    const auto notifications1 = With([](Record& r) { r.notifications = 1; });
    const auto builtInKey = With([](Record& r) {
        r.key = kBuiltInKey;
        r.keyLocked = true;
    });
    const auto builtInServer = With([](Record& r) { r.servers[0].url = kBuiltInServer; });
    // The list ends at the first server that cannot be read.
    const auto noUserServers = With([](Record& r) { r.servers.resize(1); });
    // With ServerURL_1 unreadable, two.test goes as well, although its own value is intact. The
    // expected index stays 1 even though just entry 0 is left: loading does not pull it back into
    // range.
    return {
        {"IndexOfTheWrongKind", kSectionCommon, kValueServerIndex, true, Junk::WrongKind, index0},
        {"EmptyIndex", kSectionCommon, kValueServerIndex, true, Junk::Empty, index0},
        {"IndexOfAMegabyte", kSectionCommon, kValueServerIndex, true, Junk::Megabyte, index0},
        {"BinaryIndex", kSectionCommon, kValueServerIndex, true, Junk::Binary, index0},
        {"NotificationsOfTheWrongKind", kSectionCommon, kValueEnableNotifications, true,
         Junk::WrongKind, notifications1},
        {"EmptyNotifications", kSectionCommon, kValueEnableNotifications, true, Junk::Empty,
         notifications1},
        {"NotificationsOfAMegabyte", kSectionCommon, kValueEnableNotifications, true,
         Junk::Megabyte, notifications1},
        {"BinaryNotifications", kSectionCommon, kValueEnableNotifications, true, Junk::Binary,
         notifications1},
        {"KeyOfTheWrongKind", kSectionCommon, kValueSecurityKey, false, Junk::WrongKind,
         builtInKey},
        // An empty text is a readable (plain, older) key: it is sent as it is.
        {"EmptyKey", kSectionCommon, kValueSecurityKey, false, Junk::Empty,
         With([](Record& r) { r.key.clear(); })},
        {"KeyOfAMegabyte", kSectionCommon, kValueSecurityKey, false, Junk::Megabyte,
         With([](Record& r) { r.key = kMegabyte; })},
        {"BinaryJunkKey", kSectionCommon, kValueSecurityKey, false, Junk::Binary, builtInKey},
        {"DefaultServerOfTheWrongKind", kSectionCommon, kValueDefaultServer, false, Junk::WrongKind,
         builtInServer},
        // Present, so it replaces the built-in server, even empty.
        {"EmptyDefaultServer", kSectionCommon, kValueDefaultServer, false, Junk::Empty,
         With([](Record& r) { r.servers[0].url.clear(); })},
        {"DefaultServerOfAMegabyte", kSectionCommon, kValueDefaultServer, false, Junk::Megabyte,
         With([](Record& r) { r.servers[0].url = kMegabyte; })},
        {"BinaryDefaultServer", kSectionCommon, kValueDefaultServer, false, Junk::Binary,
         builtInServer},
        {"ServerOfTheWrongKind", kSectionServers, L"ServerURL_1", false, Junk::WrongKind,
         noUserServers},
        {"EmptyServer", kSectionServers, L"ServerURL_1", false, Junk::Empty, noUserServers},
        {"ServerOfAMegabyte", kSectionServers, L"ServerURL_1", false, Junk::Megabyte,
         With([](Record& r) { r.servers[1].url = kMegabyte; })},
        {"BinaryServer", kSectionServers, L"ServerURL_1", false, Junk::Binary, noUserServers},
    };
}

// A good store, as a previous run wrote it, plus the administrator's default server.
class JunkStore : public ::testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\SnapwickTests");
        RegistryStore store(kProfile);
        AppSettings good({kBuiltInServer, kBuiltInKey});
        const Record record;
        good.m_servers = record.servers;
        good.m_serverIndex = record.index;
        good.m_securityKey = record.key;
        good.m_enableNotifications = record.notifications;
        // Writes the numbered servers, the numbers and the protected key in the form the program
        // itself leaves.
        good.Save(store);
        // Once this value exists, loading takes entry 0 from it instead of from the built-in
        // server.
        store.WriteString(kSectionCommon, kValueDefaultServer, record.servers[0].url);
    }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\SnapwickTests"); }
};

// Adds the parameter to the fixture here and not in JunkStore, so that plain TEST_F tests can use
// the same good store.
class SettingsJunk : public JunkStore, public ::testing::WithParamInterface<JunkCase> {};

// Compares the complete record. The folder is a constant because it follows from kProgram and no
// junk can change it.
void ExpectRecord(const AppSettings& settings, const Record& expected) {
    EXPECT_EQ(settings.m_serverIndex, expected.index);
    EXPECT_TRUE(settings.m_securityKey == expected.key) << "the key differs";
    EXPECT_EQ(settings.m_enableNotifications, expected.notifications);
    EXPECT_EQ(settings.m_servers, expected.servers);
    EXPECT_EQ(settings.m_appFolder, L"C:\\apps");
    EXPECT_EQ(settings.m_keyLocked, expected.keyLocked);
}

// What a save leaves is clean: numbers as numbers, the key protected, the servers numbered from
// 1 without gaps, nothing else in their section.
void ExpectCleanStore(const AppSettings& saved) {
    const RawValue index = GetRaw(kSectionCommon, kValueServerIndex);
    // Type and length are both needed: EmptyIndex plants a REG_DWORD without data, which would
    // pass a check of the type alone.
    ASSERT_EQ(index.type, static_cast<DWORD>(REG_DWORD));
    ASSERT_EQ(index.bytes.size(), sizeof(DWORD));
    const RawValue notifications = GetRaw(kSectionCommon, kValueEnableNotifications);
    ASSERT_EQ(notifications.type, static_cast<DWORD>(REG_DWORD));
    ASSERT_EQ(notifications.bytes.size(), sizeof(DWORD));
    // A locked key keeps whatever was planted, such as a REG_DWORD for KeyOfTheWrongKind, so its
    // type says nothing about the save.
    if (!saved.m_keyLocked) {
        EXPECT_EQ(GetRaw(kSectionCommon, kValueSecurityKey).type, static_cast<DWORD>(REG_BINARY));
    }

    std::vector<std::wstring> expectedNames;
    // Starts at 1 because entry 0 is the default server, which has no numbered value. Three
    // entries give two names, those for 1 and 2.
    for (size_t i = 1; i < saved.m_servers.size(); ++i) {
        const std::wstring name = ServerValueName(i);
        expectedNames.push_back(name);
        EXPECT_EQ(GetRaw(kSectionServers, name).type, static_cast<DWORD>(REG_SZ));
    }
    std::vector<std::wstring> names = ValueNames(kSectionServers);
    // Sorted as text, the name for 10 comes before the name for 2. That does no harm, as both
    // lists are sorted by the same rule.
    std::sort(names.begin(), names.end());
    std::sort(expectedNames.begin(), expectedNames.end());
    // A mismatch reports the two counts instead of printing the lists, which can hold thousands of
    // names.
    EXPECT_TRUE(names == expectedNames)
        << names.size() << " values, expected " << expectedNames.size();

    RegistryStore store(kProfile);
    // A new model has nothing but the built-in defaults, so what matches below came from the
    // store. With a locked key both sides hold the built-in one, because the stored key is still
    // unreadable.
    AppSettings reloaded({kBuiltInServer, kBuiltInKey});
    reloaded.Load(store, kProgram);
    EXPECT_EQ(reloaded.m_serverIndex, saved.m_serverIndex);
    EXPECT_TRUE(reloaded.m_securityKey == saved.m_securityKey) << "the key differs";
    EXPECT_EQ(reloaded.m_enableNotifications, saved.m_enableNotifications);
    EXPECT_EQ(reloaded.m_servers, saved.m_servers);
}

TEST_P(SettingsJunk, LoadsAsTheRulesSayAndTheNextSaveIsClean) {
    const JunkCase& c = GetParam();
    WriteJunk(c.section, c.value, c.numeric, c.junk);
    // Taken after the junk is planted, so in the key cases this is the junk itself, which the save
    // must leave alone.
    const RawValue keyBefore = GetRaw(kSectionCommon, kValueSecurityKey);

    RegistryStore store(kProfile);
    AppSettings settings({kBuiltInServer, kBuiltInKey});
    settings.Load(store, kProgram);
    // Checked before the save, so that a wrong load is not mistaken for a wrong save.
    ExpectRecord(settings, c.expected);
    // Reading the URLs of whatever was loaded is safe.
    (void)settings.GetServerUrl();
    (void)settings.GetPostingUrl();

    settings.Save(store);
    ExpectCleanStore(settings);
    // Compares against the expected flag, not the loaded one, so a load that failed to notice the
    // lock does not skip this check.
    if (c.expected.keyLocked) {
        const RawValue keyAfter = GetRaw(kSectionCommon, kValueSecurityKey);
        EXPECT_EQ(keyAfter.type, keyBefore.type);
        EXPECT_TRUE(keyAfter.bytes == keyBefore.bytes) << "the unreadable key was overwritten";
    }
}

// Uses the name of the case instead of a number, so a failing test ends in, for example,
// /EmptyIndex.
INSTANTIATE_TEST_SUITE_P(EveryValue, SettingsJunk, ::testing::ValuesIn(JunkCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(JunkStore, ThousandsOfServersLoadAndSaveInOrder) {
    constexpr size_t kServers = 5000;
    ::RegDeleteTreeW(HKEY_CURRENT_USER, SectionPath(kSectionServers).c_str());
    // Numbered from 1 without a gap, since the list ends at the first number that cannot be read.
    for (size_t n = 1; n <= kServers; ++n) {
        const std::wstring url = L"server" + std::to_wstring(n) + L".test/p";
        SetRaw(kSectionServers, ServerValueName(n).c_str(), REG_SZ, url.c_str(),
               (url.size() + 1) * sizeof(wchar_t));
    }
    RegistryStore store(kProfile);
    AppSettings settings({kBuiltInServer, kBuiltInKey});
    settings.Load(store, kProgram);
    // The default server at position 0 comes on top, so entry n is the server numbered n and the
    // last one sits at 5000.
    ASSERT_EQ(settings.m_servers.size(), kServers + 1);
    EXPECT_EQ(settings.m_servers[kServers].url, L"server5000.test/p");
    settings.Save(store);
    ExpectCleanStore(settings);
}

}  // namespace

namespace {

// A key protected by data protection where this account cannot decrypt it: what a profile moved
// to another machine, or a password reset by an administrator, leaves. (Made here with an
// entropy the store does not pass, which data protection refuses in the same way.)
TEST_F(JunkStore, KeyProtectedElsewhereIsKeptWhileTheDefaultIsUsed) {
    const std::wstring key = L"the user's own key";
    const char entropyText[] = "another machine";
    // The length is in bytes and leaves out the terminator: 18 characters, 36 bytes. The casts are
    // there because DATA_BLOB has a non-const pointer; the call just reads the input.
    DATA_BLOB in{static_cast<DWORD>(key.size() * sizeof(wchar_t)),
                 reinterpret_cast<BYTE*>(const_cast<wchar_t*>(key.data()))};
    DATA_BLOB entropy{sizeof(entropyText), reinterpret_cast<BYTE*>(const_cast<char*>(entropyText))};
    DATA_BLOB out{};
    // The flag makes the call fail rather than show a prompt. On success it allocates the output,
    // which the caller must release with LocalFree.
    ASSERT_TRUE(::CryptProtectData(&in, L"Snapwick security key", &entropy, nullptr, nullptr,
                                   CRYPTPROTECT_UI_FORBIDDEN, &out));
    // Copied before the release below, since the bytes are needed to plant the value and again to
    // compare it after the saves.
    const std::vector<BYTE> locked(out.pbData, out.pbData + out.cbData);
    ::LocalFree(out.pbData);
    SetRaw(kSectionCommon, kValueSecurityKey, REG_BINARY, locked.data(),
           static_cast<DWORD>(locked.size()));

    RegistryStore store(kProfile);
    AppSettings settings({kBuiltInServer, kBuiltInKey});
    settings.Load(store, kProgram);
    EXPECT_TRUE(settings.m_keyLocked);
    EXPECT_TRUE(settings.m_securityKey == kBuiltInKey) << "the default is used this run";

    // Saved twice, as the end of a session and the exit do: the rest is written, the key never.
    settings.m_serverIndex = 2;
    settings.Save(store);
    // The second save would overwrite the key if the first one had cleared the locked state.
    settings.Save(store);
    const RawValue stored = GetRaw(kSectionCommon, kValueSecurityKey);
    EXPECT_EQ(stored.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_TRUE(stored.bytes == locked) << "the user's key was overwritten";
    // The good store had 1 here, so 2 shows that a locked key holds back its own value and not the
    // rest of the save.
    EXPECT_EQ(RegistryStore(kProfile).ReadInt(kSectionCommon, kValueServerIndex), 2u);

    // A key this account can read is no locked key.
    AppSettings readable({kBuiltInServer, kBuiltInKey});
    RegistryStore fresh(kProfile);
    // Replaces the locked value with one this account protected. The model loaded next must then
    // take the key from the store and leave the flag unset.
    fresh.WriteSecret(kSectionCommon, kValueSecurityKey, key);
    readable.Load(fresh, kProgram);
    EXPECT_FALSE(readable.m_keyLocked);
    EXPECT_TRUE(readable.m_securityKey == key);
}

}  // namespace
