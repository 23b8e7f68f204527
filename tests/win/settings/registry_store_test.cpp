/*
 * Checks RegistryStore against the real registry of the current user, from both sides: what it
 * writes is inspected with plain registry calls, and what it reads is often planted by them. The
 * fixture gives a test its root path, and the stores and the raw helpers build their keys below
 * that same path, so they see the same values. Several tests then use a second store object to
 * show that data lives in the registry and not in the object. Two tests run AppSettings on top,
 * loading first and saving afterwards, because the save depends on what the load found out about
 * the key.
 */
#include "settings/registry_store_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/app_settings.h"
#include "win32/handles_win.h"

namespace {

// Each test works below a key of its own, removed afterwards.
class RegistryStoreTest : public ::testing::Test {
protected:
    // The tree is deleted before the test as well as after it, since a run that was aborted leaves
    // values behind that would make a "missing" value present.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name is widened one char at a time, which suits the plain ASCII of C++
        // identifiers. MissingSecretIsNotLocked works below
        // Software\SnapwickTests\MissingSecretIsNotLocked.
        profile = std::wstring(L"Software\\SnapwickTests\\") +
                  std::wstring(info->name(), info->name() + strlen(info->name()));
        ::RegDeleteTreeW(HKEY_CURRENT_USER, profile.c_str());
    }
    // Removes the common parent, and with it whatever other tests keep below it, not just this
    // test's profile.
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\SnapwickTests"); }

    // Plants a value without going through the store, so that types and lengths the store would
    // not write can be tested. The size is in bytes and must include the terminator if the text is
    // to have one.
    void SetRaw(const wchar_t* section, const wchar_t* name, DWORD type, const void* data,
                DWORD size) {
        HKEY key = nullptr;
        // Creates the missing keys along the path, or opens the key if it exists, so no store has
        // to run first.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (profile + L"\\" + section).c_str(), 0,
                                    nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        ::RegCloseKey(key);
    }

    // Type and bytes of a stored value.
    std::pair<DWORD, std::vector<BYTE>> GetRaw(const wchar_t* section, const wchar_t* name) {
        DWORD type = 0;
        DWORD size = 0;
        const std::wstring path = profile + L"\\" + section;
        // Without a buffer the call reports just type and size. RRF_NOEXPAND keeps a REG_EXPAND_SZ
        // value as it is stored. A missing key or value ends here as REG_NONE with no bytes, which
        // tests use to mean "absent".
        if (::RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type,
                           nullptr, &size) != ERROR_SUCCESS) {
            return {REG_NONE, {}};
        }
        std::vector<BYTE> bytes(size);
        ::RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type,
                       bytes.data(), &size);
        // The second call sets size to the bytes it really delivered, which can be fewer than the
        // first call announced.
        bytes.resize(size);
        return {type, bytes};
    }

    // Opens without creating, so that asking does not change the answer.
    bool KeyExists(const std::wstring& path) {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return false;
        }
        ::RegCloseKey(key);
        return true;
    }

    // Has no backslash at its end; the helpers add one before the section.
    std::wstring profile;
};

TEST_F(RegistryStoreTest, NumbersAndTextsRoundTrip) {
    RegistryStore store(profile);
    // The largest 32-bit value, which a detour through a signed or narrower number could spoil.
    store.WriteInt(L"Settings\\Common", L"ServerIndex", 0xFFFFFFFF);
    store.WriteString(L"Settings\\Servers", L"ServerURL_1", L"h\u00f6st/p\u00e4th");
    EXPECT_EQ(store.ReadInt(L"Settings\\Common", L"ServerIndex"), 0xFFFFFFFFu);
    EXPECT_EQ(store.ReadString(L"Settings\\Servers", L"ServerURL_1"), L"h\u00f6st/p\u00e4th");
    // A round trip would also pass if both directions agreed on some other type, so the stored
    // types are checked by themselves.
    EXPECT_EQ(GetRaw(L"Settings\\Common", L"ServerIndex").first, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(GetRaw(L"Settings\\Servers", L"ServerURL_1").first, static_cast<DWORD>(REG_SZ));
}

TEST_F(RegistryStoreTest, ReadingASectionCreatesItsKeyButNoValue) {
    RegistryStore store(profile);
    EXPECT_EQ(store.ReadInt(L"Settings\\Common", L"ServerIndex"), std::nullopt);
    EXPECT_TRUE(KeyExists(profile + L"\\Settings\\Common"));
    EXPECT_EQ(GetRaw(L"Settings\\Common", L"ServerIndex").first, static_cast<DWORD>(REG_NONE));
}

TEST_F(RegistryStoreTest, SecretIsStoredProtectedAndReadsBack) {
    const std::wstring key = L"k3y-\u00e9-value";
    RegistryStore store(profile);
    store.WriteSecret(L"Settings\\Common", L"securitykey", key);
    const auto [type, bytes] = GetRaw(L"Settings\\Common", L"securitykey");
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    const std::string stored(bytes.begin(), bytes.end());
    // The UTF-16 bytes of the key without its terminator: 11 characters, 22 bytes. They must not
    // occur anywhere in the stored value.
    const std::string clear(reinterpret_cast<const char*>(key.data()), key.size() * 2);
    EXPECT_EQ(stored.find(clear), std::string::npos) << "the key is stored in clear";
    // Another store object (as a later run would) reads it back.
    RegistryStore later(profile);
    EXPECT_TRUE(later.ReadSecret(L"Settings\\Common", L"securitykey").text == key);
}

TEST_F(RegistryStoreTest, SecretLeftInClearByAnOlderVersionIsRead) {
    const wchar_t legacy[] = L"plain-old-key";
    // sizeof of the array counts the terminator: 14 characters, 28 bytes.
    SetRaw(L"Settings\\Common", L"securitykey", REG_SZ, legacy, sizeof(legacy));
    RegistryStore store(profile);
    EXPECT_TRUE(store.ReadSecret(L"Settings\\Common", L"securitykey").text == legacy);
}

TEST_F(RegistryStoreTest, BinaryJunkInTheSecretReadsAsLocked) {
    const BYTE junk[] = {1, 2, 3, 4, 5, 6, 7};
    SetRaw(L"Settings\\Common", L"securitykey", REG_BINARY, junk, sizeof(junk));
    RegistryStore store(profile);
    const StoredSecret secret = store.ReadSecret(L"Settings\\Common", L"securitykey");
    // No text, yet locked: something is stored that could not be read. A value that does not exist
    // gives no text either, and the flag alone tells the two apart.
    EXPECT_EQ(secret.text, std::nullopt);
    EXPECT_TRUE(secret.locked);
}

TEST_F(RegistryStoreTest, MissingSecretIsNotLocked) {
    RegistryStore store(profile);
    const StoredSecret secret = store.ReadSecret(L"Settings\\Common", L"securitykey");
    EXPECT_EQ(secret.text, std::nullopt);
    EXPECT_FALSE(secret.locked);
}

// The store's decryption fails once (a profile service not ready yet, memory short) and works
// afterwards. Loading reads the key once: it is locked for this run, and the save leaves the
// user's key as it is instead of writing the built-in one over it.
class FirstReadFailsStore : public RegistryStore {
public:
    using RegistryStore::RegistryStore;
    // Counts before it decides, so just the first call fails. A second call would succeed, and the
    // count would show it.
    StoredSecret ReadSecret(std::wstring_view section, std::wstring_view name) override {
        ++reads;
        if (reads == 1) {
            return {std::nullopt, true};
        }
        return RegistryStore::ReadSecret(section, name);
    }
    int reads = 0;
};

TEST_F(RegistryStoreTest, KeyWhoseFirstReadFailsIsKeptByTheSave) {
    RegistryStore(profile).WriteSecret(kSectionCommon, kValueSecurityKey, L"the-user's-key");
    // Compared as raw bytes later on. Protecting the same key again yields different bytes, so
    // equality shows that the value was not rewritten, even with the same text.
    const auto stored = GetRaw(kSectionCommon, kValueSecurityKey);
    FirstReadFailsStore store(profile);
    AppSettings settings({L"cr.example.test", L"built-in-key"});
    settings.Load(store, L"C:\\apps\\Snapwick.exe");
    EXPECT_EQ(store.reads, 1);
    EXPECT_EQ(settings.m_securityKey, L"built-in-key");
    EXPECT_TRUE(settings.m_keyLocked);
    settings.Save(store);
    EXPECT_EQ(GetRaw(kSectionCommon, kValueSecurityKey), stored);
    EXPECT_TRUE(RegistryStore(profile).ReadSecret(kSectionCommon, kValueSecurityKey).text ==
                L"the-user's-key");
}

TEST_F(RegistryStoreTest, ValuesOfTheWrongKindReadAsMissing) {
    const wchar_t text[] = L"12";
    const DWORD number = 12;
    const BYTE shortNumber[] = {1, 2};
    SetRaw(L"Settings\\Common", L"TextNotNumber", REG_SZ, text, sizeof(text));
    // Two bytes under a type that needs four: the type is right, but the length makes it
    // unreadable as a number.
    SetRaw(L"Settings\\Common", L"ShortNumber", REG_DWORD, shortNumber, sizeof(shortNumber));
    SetRaw(L"Settings\\Common", L"NumberNotText", REG_DWORD, &number, sizeof(number));
    // The text holds nothing to expand; it is the type that makes ReadString refuse it.
    SetRaw(L"Settings\\Common", L"Expandable", REG_EXPAND_SZ, text, sizeof(text));
    RegistryStore store(profile);
    EXPECT_EQ(store.ReadInt(L"Settings\\Common", L"TextNotNumber"), std::nullopt);
    EXPECT_EQ(store.ReadInt(L"Settings\\Common", L"ShortNumber"), std::nullopt);
    EXPECT_EQ(store.ReadString(L"Settings\\Common", L"NumberNotText"), std::nullopt);
    EXPECT_EQ(store.ReadString(L"Settings\\Common", L"Expandable"), std::nullopt);
    // A key of a kind the program never writes is someone's on purpose: locked, kept.
    EXPECT_EQ(store.ReadSecret(L"Settings\\Common", L"NumberNotText").text, std::nullopt);
    EXPECT_TRUE(store.ReadSecret(L"Settings\\Common", L"NumberNotText").locked);
    EXPECT_TRUE(store.ReadSecret(L"Settings\\Common", L"Expandable").locked);
}

TEST_F(RegistryStoreTest, TextsWithoutTerminatorOrWithOddLengthAreRead) {
    const wchar_t unterminated[] = {L'a', L'b', L'c'};
    SetRaw(L"Settings\\Common", L"Unterminated", REG_SZ, unterminated, sizeof(unterminated));
    // Five bytes are two UTF-16 characters and half of a third. The half is dropped, leaving "xy".
    const BYTE odd[] = {'x', 0, 'y', 0, 'z'};
    SetRaw(L"Settings\\Common", L"Odd", REG_SZ, odd, sizeof(odd));
    // A value that exists with zero bytes reads as an empty text, not as missing.
    SetRaw(L"Settings\\Common", L"Empty", REG_SZ, nullptr, 0);
    RegistryStore store(profile);
    EXPECT_EQ(store.ReadString(L"Settings\\Common", L"Unterminated"), L"abc");
    EXPECT_EQ(store.ReadString(L"Settings\\Common", L"Odd"), L"xy");
    EXPECT_EQ(store.ReadString(L"Settings\\Common", L"Empty"), L"");
}

TEST_F(RegistryStoreTest, OverlongTextIsReadWhole) {
    const std::wstring big(1 << 19, L'w');  // 1 MB of UTF-16
    // 524288 characters and the terminator make 1048578 bytes. The length read back must be
    // 524288, so neither cut short nor counting the terminator.
    SetRaw(L"Settings\\Servers", L"ServerURL_1", REG_SZ, big.c_str(),
           static_cast<DWORD>((big.size() + 1) * sizeof(wchar_t)));
    RegistryStore store(profile);
    const auto read = store.ReadString(L"Settings\\Servers", L"ServerURL_1");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), big.size());
}

TEST_F(RegistryStoreTest, DeleteSectionRemovesItWithEverythingBelow) {
    RegistryStore store(profile);
    store.WriteString(L"Settings\\Servers", L"ServerURL_1", L"a");
    // A key below the section, because a plain key deletion fails while subkeys exist.
    store.WriteString(L"Settings\\Servers\\Nested", L"x", L"b");
    store.WriteInt(L"Settings\\Common", L"ServerIndex", 1);
    store.DeleteSection(L"Settings\\Servers");
    EXPECT_FALSE(KeyExists(profile + L"\\Settings\\Servers"));
    EXPECT_EQ(store.ReadInt(L"Settings\\Common", L"ServerIndex"), 1u);
}

TEST_F(RegistryStoreTest, SettingsModelRoundTripsThroughTheRegistry) {
    RegistryStore store(profile);
    AppSettings settings({L"cr.example.test", L"built-in"});
    settings.Load(store, L"C:\\apps\\Snapwick.exe");
    settings.m_servers.push_back({L"one.test", false});
    settings.m_servers.push_back({L"two.test/x", false});
    // The two servers follow the default one at position 0, so 2 selects two.test/x, the last
    // entry.
    settings.m_serverIndex = 2;
    settings.m_securityKey = L"user-key";
    settings.Save(store);

    AppSettings reloaded({L"cr.example.test", L"built-in"});
    reloaded.Load(store, L"C:\\apps\\Snapwick.exe");
    EXPECT_EQ(reloaded.m_servers, settings.m_servers);
    EXPECT_EQ(reloaded.m_serverIndex, 2);
    EXPECT_TRUE(reloaded.m_securityKey == L"user-key");
    // Comes from the program path given to Load, with the file name cut off, and not from the
    // registry.
    EXPECT_EQ(reloaded.m_appFolder, L"C:\\apps");
}

}  // namespace
