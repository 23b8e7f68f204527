/*
 * Checks the choice of a server from its opening to the stored settings, without any window. A
 * model is built from a server list and an index, Save changes the model's own list and index, and
 * StoreAccountServers then carries both into the settings and trims the list. TrimServerList is
 * also tested directly, because it must move the index whenever it removes entries before the
 * current one.
 */
#include "settings/account_server_model.h"

#include <gtest/gtest.h>

namespace {

using Urls = std::vector<std::wstring>;

// The default entry goes in first, so the first user server has index 1 and the indices in the
// tests count user servers from 1.
std::vector<ServerEntry> Servers(const Urls& users) {
    std::vector<ServerEntry> servers{{L"cr.example.test", true}};
    for (const std::wstring& url : users) {
        servers.push_back({url, false});
    }
    return servers;
}

Urls UrlsOf(const std::vector<ServerEntry>& servers) {
    Urls urls;
    for (const ServerEntry& entry : servers) {
        urls.push_back(entry.url);
    }
    return urls;
}

// The list keeps its oldest user server first, while the history is the same list reversed. Index
// 1 is therefore a.test, although b.test heads the history.
TEST(AccountServerDialog, OpensOnTheCurrentEntryWithTheNewestFirst) {
    const AccountServerModel dialog(Servers({L"a.test", L"b.test"}), 1);
    EXPECT_EQ(dialog.InitialFieldText(), L"a.test");
    EXPECT_EQ(dialog.History().Entries(), (Urls{L"b.test", L"a.test", L"cr.example.test"}));
    EXPECT_EQ(dialog.Servers(), Servers({L"a.test", L"b.test"}));
}

// The list has three entries, so 3 is the first index past its end. An index that names no entry
// is replaced by 0 on opening, not just ignored when the text is read.
TEST(AccountServerDialog, IndexOutsideTheListOpensOnTheDefault) {
    for (int32_t index : {-1, 3, 100}) {
        const AccountServerModel dialog(Servers({L"a.test", L"b.test"}), index);
        EXPECT_EQ(dialog.ServerIndex(), 0) << index;
        EXPECT_EQ(dialog.InitialFieldText(), L"cr.example.test");
    }
}

// A typed "http://" is how a server without https is kept: dropping it would send the key and
// the pictures over https to a server that has none, or, before, over http to every server.
TEST(AccountServerDialog, AddressIsKeptAsTypedWithItsScheme) {
    for (const wchar_t* typed : {L"http://mine.example.test/cr", L"https://mine.example.test/cr",
                                 L"mine.example.test/cr", L"HTTP://a.test/http://b"}) {
        SCOPED_TRACE(testing::Message() << '"' << typed << '"');
        AccountServerModel dialog(Servers({}), 0);
        const AccountSaveResult result = dialog.Save(typed);
        EXPECT_EQ(result.outcome, AccountSaveOutcome::Added);
        EXPECT_EQ(result.field, typed);
        EXPECT_EQ(dialog.Servers(), Servers({typed}));
        EXPECT_EQ(dialog.ServerIndex(), 1);
        EXPECT_EQ(dialog.History().Entries().front(), typed);
    }
}

// The dialog opens on index 2 and must move to 1. The stored spelling wins over the typed one, and
// the history stays at three entries because nothing is added.
TEST(AccountServerDialog, CaseOnlyDifferenceSelectsTheStoredEntry) {
    AccountServerModel dialog(Servers({L"Mine.Example.test", L"other.test"}), 2);
    const AccountSaveResult result = dialog.Save(L"mine.example.TEST");
    EXPECT_EQ(result.outcome, AccountSaveOutcome::SelectedStored);
    EXPECT_EQ(dialog.ServerIndex(), 1);
    EXPECT_EQ(dialog.Servers(), Servers({L"Mine.Example.test", L"other.test"}));
    EXPECT_EQ(dialog.History().Entries().size(), 3u);
}

// The comparison covers the scheme too, so the bare address counts as a new server and is appended
// as index 2.
TEST(AccountServerDialog, StoredEntryWithSchemeDoesNotMatchTheBareAddress) {
    AccountServerModel dialog(Servers({L"http://mine.test"}), 0);
    EXPECT_EQ(dialog.Save(L"mine.test").outcome, AccountSaveOutcome::Added);
    EXPECT_EQ(UrlsOf(dialog.Servers()),
              (Urls{L"cr.example.test", L"http://mine.test", L"mine.test"}));
    EXPECT_EQ(dialog.ServerIndex(), 2);
}

// A field counts as empty when nothing is left after blanks and a leading scheme in either case.
// The refused text comes back with its blanks, so the field can show what was typed.
TEST(AccountServerDialog, EmptyAddressIsRefusedAndChangesNothing) {
    for (const wchar_t* field :
         {L"", L"   ", L"http://", L" http:// ", L"HTTPS://", L"https:// "}) {
        SCOPED_TRACE(testing::Message() << '"' << field << '"');
        AccountServerModel dialog(Servers({L"a.test"}), 1);
        const AccountSaveResult result = dialog.Save(field);
        EXPECT_EQ(result.outcome, AccountSaveOutcome::RefusedEmpty);
        EXPECT_EQ(result.field, field);
        EXPECT_EQ(dialog.Servers(), Servers({L"a.test"}));
        EXPECT_EQ(dialog.ServerIndex(), 1);
        EXPECT_EQ(dialog.History().Entries().size(), 2u);
    }
}

// The settings stand for the stored record. Changes made in a model opened from them reach them
// through StoreAccountServers, so a test that skips Save plays a cancelled dialog.
class ChooseAccountServer : public ::testing::Test {
protected:
    AppSettings settings{SettingsDefaults{L"cr.example.test", L"key"}};

    void Store(const Urls& users, int32_t index) {
        settings.m_servers = Servers(users);
        settings.m_serverIndex = index;
    }
    AccountServerModel Open() const {
        return AccountServerModel(settings.m_servers, settings.m_serverIndex);
    }
};

// Five entries plus the new one make six, with the new one at index 5. Trimming removes u1.test,
// and the index must drop to 4 to stay on new.test.
TEST_F(ChooseAccountServer, NewServerOnAFullListReplacesTheOldestUserServer) {
    Store({L"u1.test", L"u2.test", L"u3.test", L"u4.test"}, 2);
    AccountServerModel dialog = Open();
    dialog.Save(L"new.test");
    StoreAccountServers(dialog, settings);
    EXPECT_EQ(UrlsOf(settings.m_servers),
              (Urls{L"cr.example.test", L"u2.test", L"u3.test", L"u4.test", L"new.test"}));
    EXPECT_EQ(settings.m_serverIndex, 4);
    EXPECT_TRUE(settings.m_servers[0].isDefault);
}

// Seven entries shrink to five by losing u1.test and u2.test. Both stood before index 5, so it
// becomes 3 and still names u5.test.
TEST_F(ChooseAccountServer, CancelStillTrimsAndTheIndexFollowsItsEntry) {
    Store({L"u1.test", L"u2.test", L"u3.test", L"u4.test", L"u5.test", L"u6.test"}, 5);
    StoreAccountServers(Open(), settings);  // cancelled: nothing saved
    EXPECT_EQ(UrlsOf(settings.m_servers),
              (Urls{L"cr.example.test", L"u3.test", L"u4.test", L"u5.test", L"u6.test"}));
    EXPECT_EQ(settings.m_serverIndex, 3);
    EXPECT_EQ(settings.GetServerUrl(), L"u5.test");
}

// The model has already turned 7 into 0 on opening, so even a cancelled dialog writes a usable
// index back.
TEST_F(ChooseAccountServer, CancelWithAnOutOfRangeIndexStoresTheDefault) {
    Store({L"u1.test"}, 7);
    StoreAccountServers(Open(), settings);
    EXPECT_EQ(settings.m_serverIndex, 0);
    EXPECT_EQ(settings.m_servers.size(), 2u);
}

// Index 1 is u1.test, one of the two entries removed. There is no entry left to follow, so the
// index becomes 0.
TEST(TrimServerList, RemovedCurrentEntryFallsBackToTheDefault) {
    std::vector<ServerEntry> servers =
        Servers({L"u1.test", L"u2.test", L"u3.test", L"u4.test", L"u5.test", L"u6.test"});
    int32_t index = 1;
    TrimServerList(servers, index);
    EXPECT_EQ(servers.size(), kMaxServers);
    EXPECT_EQ(index, 0);
}

// The default is recognised by its flag, not by its position. The two user servers in front of it
// go, which moves it and the index from 2 to 0.
TEST(TrimServerList, DefaultServerStaysWhereverItStands) {
    std::vector<ServerEntry> servers = {
        {L"u1.test", false}, {L"u2.test", false}, {L"def.test", true}, {L"u3.test", false},
        {L"u4.test", false}, {L"u5.test", false}, {L"u6.test", false}};
    int32_t index = 2;
    TrimServerList(servers, index);
    EXPECT_EQ(UrlsOf(servers), (Urls{L"def.test", L"u3.test", L"u4.test", L"u5.test", L"u6.test"}));
    EXPECT_EQ(index, 0);

    // Nothing left to remove: the loop ends with more than five.
    std::vector<ServerEntry> defaults(7, ServerEntry{L"def.test", true});
    // Seven defaults exceed the limit, but none may be removed, so trimming has to end without
    // reaching five.
    TrimServerList(defaults, index);
    EXPECT_EQ(defaults.size(), 7u);
}

// One default and four user servers are exactly the limit, so even the last index, 4, stays as it
// is.
TEST(TrimServerList, ShortListIsLeftAlone) {
    std::vector<ServerEntry> servers = Servers({L"u1.test", L"u2.test", L"u3.test", L"u4.test"});
    int32_t index = 4;
    TrimServerList(servers, index);
    EXPECT_EQ(servers.size(), 5u);
    EXPECT_EQ(index, 4);
}

}  // namespace
