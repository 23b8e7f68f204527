/*
 * Checks how settings are read from a store, written back and turned into the address that
 * pictures are posted to. Most tests fill an in-memory store, call Load, change the public fields
 * where needed, call Save, and then look at the store or load it into a second object. The server
 * list and its index belong together: entry 0 is the default after Load, user servers follow in
 * the order of their numbers, and the URL methods read the entry that the index names.
 */
#include "settings/app_settings.h"

#include <gtest/gtest.h>

#include "core/support/memory_store.h"

namespace {

// The host and key that Load falls back on when the store has no usable value for them.
const SettingsDefaults kDefaults{L"cr.example.test", L"built-in-key"};
constexpr wchar_t kProgram[] = L"C:\\Program Files\\Snapwick\\Snapwick.exe";

// The store starts empty and Load is not called by the fixture, so a test can write its values
// first.
class AppSettingsTest : public ::testing::Test {
protected:
    MemoryStore store;
    AppSettings settings{kDefaults};

    void Load() { settings.Load(store, kProgram); }
    // Numbers start at 1, because the default server is not kept in this section.
    void AddServerValue(int n, std::wstring url) {
        store.WriteString(kSectionServers, ServerValueName(static_cast<size_t>(n)), url);
    }
    std::vector<std::wstring> Urls() const {
        std::vector<std::wstring> urls;
        for (const auto& entry : settings.m_servers) {
            urls.push_back(entry.url);
        }
        return urls;
    }
};

// The folder is the program path up to its last backslash, without that backslash.
TEST_F(AppSettingsTest, EmptyStoreGivesTheDefaults) {
    Load();
    ASSERT_EQ(settings.m_servers.size(), 1u);
    EXPECT_EQ(settings.m_servers[0], (ServerEntry{L"cr.example.test", true}));
    EXPECT_EQ(settings.m_serverIndex, 0);
    EXPECT_EQ(settings.m_securityKey, L"built-in-key");
    EXPECT_EQ(settings.m_enableNotifications, 1);
    EXPECT_EQ(settings.m_appFolder, L"C:\\Program Files\\Snapwick");
}

// A stored default server replaces the built-in host but still becomes entry 0, so index 1 means
// the first numbered server.
TEST_F(AppSettingsTest, StoredValuesReplaceTheDefaults) {
    store.WriteInt(kSectionCommon, kValueServerIndex, 1);
    store.WriteSecret(kSectionCommon, kValueSecurityKey, L"user-key");
    store.WriteInt(kSectionCommon, kValueEnableNotifications, 0);
    store.WriteString(kSectionCommon, kValueDefaultServer, L"other.example.test");
    AddServerValue(1, L"mine.example.test/cr");
    Load();
    EXPECT_EQ(Urls(), (std::vector<std::wstring>{L"other.example.test", L"mine.example.test/cr"}));
    EXPECT_FALSE(settings.m_servers[1].isDefault);
    EXPECT_EQ(settings.m_serverIndex, 1);
    EXPECT_EQ(settings.m_securityKey, L"user-key");
    EXPECT_EQ(settings.m_enableNotifications, 0);
}

TEST_F(AppSettingsTest, KeyLeftInClearByAnOlderVersionIsStillRead) {
    // Stored as an ordinary string instead of a secret, which Load accepts as a fallback.
    store.WriteString(kSectionCommon, kValueSecurityKey, L"legacy-key");
    Load();
    EXPECT_EQ(settings.m_securityKey, L"legacy-key");
    settings.Save(store);
    // Written back protected.
    EXPECT_TRUE(std::holds_alternative<MemoryStore::Secret>(
        store.sections[kSectionCommon][kValueSecurityKey]));
}

// One read decides both the key and whether it is locked: a second could answer otherwise, and a
// locked key must never be written over.
TEST_F(AppSettingsTest, KeyIsReadOnceAndALockedOneIsKeptBySave) {
    // The true flag marks the secret as locked. Load then works with the built-in key and sets
    // m_keyLocked, and Save has to leave the stored secret alone; otherwise the built-in key would
    // replace it.
    store.sections[kSectionCommon][kValueSecurityKey] = MemoryStore::Secret{L"theirs", true};
    Load();
    EXPECT_EQ(store.secretReads, 1);
    EXPECT_EQ(settings.m_securityKey, L"built-in-key");
    EXPECT_TRUE(settings.m_keyLocked);
    settings.Save(store);
    EXPECT_TRUE(std::get<MemoryStore::Secret>(store.sections[kSectionCommon][kValueSecurityKey]) ==
                (MemoryStore::Secret{L"theirs", true}));
}

// Number 2 is missing, so reading ends there and number 3 is not reached.
TEST_F(AppSettingsTest, ServersStopAtTheFirstMissingOrEmptyNumber) {
    AddServerValue(1, L"one.test");
    AddServerValue(3, L"three.test");
    Load();
    EXPECT_EQ(Urls(), (std::vector<std::wstring>{L"cr.example.test", L"one.test"}));

    // The old values must go first, or the second half would not start from known contents. This
    // time number 2 exists but is empty, which ends the list just as a gap does.
    store.sections.clear();
    AddServerValue(1, L"one.test");
    AddServerValue(2, L"");
    AddServerValue(3, L"three.test");
    Load();
    EXPECT_EQ(Urls(), (std::vector<std::wstring>{L"cr.example.test", L"one.test"}));
}

// Values are not converted between kinds: the text "3" does not become index 3, and the number 1
// in place of the first server ends the list at once.
TEST_F(AppSettingsTest, ValuesOfTheWrongKindReadAsTheirDefaults) {
    store.WriteString(kSectionCommon, kValueServerIndex, L"3");
    store.WriteInt(kSectionCommon, kValueSecurityKey, 5);
    store.WriteString(kSectionCommon, kValueEnableNotifications, L"no");
    store.WriteInt(kSectionCommon, kValueDefaultServer, 9);
    store.WriteInt(kSectionServers, ServerValueName(1), 1);
    Load();
    EXPECT_EQ(settings.m_serverIndex, 0);
    EXPECT_EQ(settings.m_securityKey, L"built-in-key");
    EXPECT_EQ(settings.m_enableNotifications, 1);
    EXPECT_EQ(Urls(), (std::vector<std::wstring>{L"cr.example.test"}));
}

// Load builds the list anew, so the second call gives the default and one.test again, not three
// entries.
TEST_F(AppSettingsTest, LoadingTwiceDoesNotDuplicateServers) {
    AddServerValue(1, L"one.test");
    Load();
    Load();
    EXPECT_EQ(settings.m_servers.size(), 2u);
}

TEST_F(AppSettingsTest, SaveRewritesTheServersSectionFromScratch) {
    for (int n = 1; n <= 7; ++n) {
        AddServerValue(n, L"s" + std::to_wstring(n) + L".test");
    }
    Load();
    // The default entry plus the seven numbered ones.
    ASSERT_EQ(settings.m_servers.size(), 8u);
    // The account server dialog trims the list; what remains is numbered anew from 1.
    settings.m_servers.erase(settings.m_servers.begin() + 1, settings.m_servers.begin() + 4);
    settings.Save(store);
    // The whole section is compared, so this also shows that the old values 5 to 7 are gone. If
    // they stayed, the next Load would read them as further servers.
    const MemoryStore::Section expected{{L"ServerURL_1", std::wstring(L"s4.test")},
                                        {L"ServerURL_2", std::wstring(L"s5.test")},
                                        {L"ServerURL_3", std::wstring(L"s6.test")},
                                        {L"ServerURL_4", std::wstring(L"s7.test")}};
    EXPECT_EQ(store.sections[kSectionServers], expected);
}

// The default server's value belongs to whoever set it, so Save leaves it unchanged. The servers
// section is cleared even though there is no user server to write.
TEST_F(AppSettingsTest, SaveWritesCommonValuesButNeverTheDefaultServer) {
    store.WriteString(kSectionCommon, kValueDefaultServer, L"set-by-admin.test");
    Load();
    // The store holds unsigned 32-bit numbers, so -1 is expected back as 0xFFFFFFFF.
    settings.m_serverIndex = -1;
    settings.Save(store);
    auto& common = store.sections[kSectionCommon];
    EXPECT_EQ(std::get<uint32_t>(common[kValueServerIndex]), 0xFFFFFFFFu);
    EXPECT_EQ(std::get<MemoryStore::Secret>(common[kValueSecurityKey]).text, L"built-in-key");
    EXPECT_EQ(std::get<uint32_t>(common[kValueEnableNotifications]), 1u);
    EXPECT_EQ(std::get<std::wstring>(common[kValueDefaultServer]), L"set-by-admin.test");
    EXPECT_TRUE(store.sections[kSectionServers].empty());
    EXPECT_EQ(store.deletedSections, 1);
}

// The empty entry must not use up a number. If b.test were written as number 3 behind a gap at 2,
// Load would stop at the gap and lose it.
TEST_F(AppSettingsTest, SaveSkipsEmptyEntriesAndKeepsTheNumberingWithoutGaps) {
    Load();
    settings.m_servers.push_back({L"a.test", false});
    settings.m_servers.push_back({L"", false});
    settings.m_servers.push_back({L"b.test", false});
    settings.Save(store);
    AppSettings reloaded(kDefaults);
    reloaded.Load(store, kProgram);
    ASSERT_EQ(reloaded.m_servers.size(), 3u);
    EXPECT_EQ(reloaded.m_servers[1].url, L"a.test");
    EXPECT_EQ(reloaded.m_servers[2].url, L"b.test");
}

// The lists are compared as whole entries, default flags included. The second user server shows
// that a scheme and a trailing slash are stored as typed.
TEST_F(AppSettingsTest, SaveThenLoadRebuildsTheSameRecord) {
    Load();
    settings.m_servers.push_back({L"a.test", false});
    settings.m_servers.push_back({L"https://b.test/x/", false});
    settings.m_serverIndex = 2;
    settings.m_securityKey = L"k";
    settings.m_enableNotifications = 0;
    settings.Save(store);
    AppSettings reloaded(kDefaults);
    reloaded.Load(store, kProgram);
    EXPECT_EQ(reloaded.m_servers, settings.m_servers);
    EXPECT_EQ(reloaded.m_serverIndex, 2);
    EXPECT_EQ(reloaded.m_securityKey, L"k");
    EXPECT_EQ(reloaded.m_enableNotifications, 0);
}

// With no backslash there is no folder part to keep. For a program in the root of a drive, cutting
// at the backslash leaves just "C:".
TEST(AppSettingsFolder, ProgramPathWithoutBackslashLeavesTheFolderEmpty) {
    MemoryStore store;
    AppSettings settings(kDefaults);
    settings.Load(store, L"Snapwick.exe");
    EXPECT_EQ(settings.m_appFolder, L"");
    settings.Load(store, L"C:\\Snapwick.exe");
    EXPECT_EQ(settings.m_appFolder, L"C:");
}

// The text of a server entry and the address expected from it.
struct UrlCase {
    const wchar_t* stored;
    const wchar_t* posting;
};

class AppSettings_PostingUrl : public ::testing::TestWithParam<UrlCase> {};

// The tested server is placed at index 1 and made current, so a result built from the default
// entry would fail. GetServerUrl must return the stored text unchanged; the scheme and page name
// are added in GetPostingUrl alone.
TEST_P(AppSettings_PostingUrl, IsBuiltFromTheCurrentServer) {
    AppSettings settings(kDefaults);
    settings.m_servers = {{L"cr.example.test", true}, {GetParam().stored, false}};
    settings.m_serverIndex = 1;
    EXPECT_EQ(settings.GetServerUrl(), GetParam().stored);
    EXPECT_EQ(settings.GetPostingUrl(), GetParam().posting);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppSettings_PostingUrl,
    // Without a scheme the server is reached over https; a typed "http://" stays.
    ::testing::Values(UrlCase{L"host/dir", L"https://host/dir/Korvel.php"},
                      UrlCase{L"host", L"https://host/Korvel.php"},
                      UrlCase{L"host:8080", L"https://host:8080/Korvel.php"},
                      UrlCase{L"http://host/dir/", L"http://host/dir/Korvel.php"},
                      UrlCase{L"https://Host/Dir", L"https://Host/Dir/Korvel.php"},
                      UrlCase{L"host/?q=1", L"https://host/?q=1/Korvel.php"},
                      UrlCase{L"ftp://x", L"ftp://x/Korvel.php"},
                      UrlCase{L"", L"https://Korvel.php"}));

TEST(AppSettingsUrl, DefaultServerWithTrailingSlashGetsOnlyThePageName) {
    AppSettings settings({L"http://cr.example.test/base/", L"k"});
    MemoryStore store;
    settings.Load(store, kProgram);
    EXPECT_EQ(settings.GetPostingUrl(), L"http://cr.example.test/base/Korvel.php");
}

// With two entries, 2 is the first index outside the list. The posting address then has neither
// scheme nor page name, and ParseHttpUrl refuses such text, so nothing can be posted to it.
TEST(AppSettingsUrl, IndexOutOfRangeGivesTheBareDefaultHost) {
    AppSettings settings(kDefaults);
    settings.m_servers = {{L"cr.example.test", true}, {L"mine.test", false}};
    for (int index : {2, 7, -1, INT32_MIN, INT32_MAX}) {
        settings.m_serverIndex = index;
        EXPECT_EQ(settings.GetServerUrl(), L"cr.example.test") << index;
        EXPECT_EQ(settings.GetPostingUrl(), L"cr.example.test") << index;
    }
}

}  // namespace
