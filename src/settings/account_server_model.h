// The logic of the account server dialog (AccountServerDialog) and of handing its result back to
// the settings: the user picks a stored server or adds one by typing its address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/app_settings.h"
#include "ui/history_list.h"

// The most servers the settings keep after the dialog; the default server always stays.
inline constexpr size_t kMaxServers = 5;

enum class AccountSaveOutcome {
    SelectedStored,  // an entry equal to the address (ignoring case) became current
    Added,           // a new user entry was appended and became current
    RefusedEmpty,    // nothing but a scheme and spaces: nothing changed, the dialog stays open
};

struct AccountSaveResult {
    AccountSaveOutcome outcome;
    std::wstring field;  // what the field shows afterwards
};

class AccountServerModel {
public:
    // Copies the entries; an index outside the list becomes 0.
    AccountServerModel(const std::vector<ServerEntry>& servers, int32_t serverIndex);

    // The field's text when the dialog opens: the current entry's address.
    std::wstring InitialFieldText() const;
    // The drop-down list, newest entries first.
    const HistoryList& History() const { return m_history; }

    // The address, as typed with or without its scheme, is made current: a stored one if equal
    // ignoring case, else a new entry that is also added to the history. On RefusedEmpty the UI
    // keeps the dialog open on the field.
    AccountSaveResult Save(std::wstring_view fieldText);

    const std::vector<ServerEntry>& Servers() const { return m_servers; }
    int32_t ServerIndex() const { return m_serverIndex; }

private:
    std::vector<ServerEntry> m_servers;
    int32_t m_serverIndex = 0;
    HistoryList m_history;
};

// After the dialog, whether saved or cancelled: its list and index replace the settings' ones,
// then the list is trimmed.
void StoreAccountServers(const AccountServerModel& model, AppSettings& settings);

// While there are more than kMaxServers entries, removes the first that is not the default
// server. The index follows its entry, or becomes 0 (the default server) when it is removed.
void TrimServerList(std::vector<ServerEntry>& servers, int32_t& serverIndex);
