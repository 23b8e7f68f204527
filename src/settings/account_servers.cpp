#include "settings/account_servers.h"

#include <algorithm>

#include "ui/text_case.h"

namespace {

bool IsBlank(std::wstring_view text) {
    return text.find_first_not_of(L' ') == text.npos;
}

// Whether nothing but a scheme and blanks was typed: no server to reach.
bool HasNoAddress(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == text.npos) {
        return true;
    }
    text.remove_prefix(first);
    for (const std::wstring_view scheme : {L"http://", L"https://"}) {
        if (text.size() >= scheme.size() &&
            EqualsIgnoreCase(text.substr(0, scheme.size()), scheme)) {
            return IsBlank(text.substr(scheme.size()));
        }
    }
    return false;
}

}  // namespace

AccountServerModel::AccountServerModel(const std::vector<tagServerEntry>& servers,
                                       int32_t serverIndex)
    : m_arrServers(servers), m_nServerIndex(serverIndex) {
    for (const tagServerEntry& entry : m_arrServers) {
        m_history.AddToHistory(entry.strUrl);
    }
    if (m_nServerIndex < 0 || static_cast<size_t>(m_nServerIndex) >= m_arrServers.size()) {
        m_nServerIndex = 0;
    }
}

std::wstring AccountServerModel::InitialFieldText() const {
    if (m_arrServers.empty()) {
        return {};
    }
    return m_arrServers[static_cast<size_t>(m_nServerIndex)].strUrl;
}

AccountSaveResult AccountServerModel::Save(std::wstring_view fieldText) {
    // The address is kept as typed, its scheme too: "http://" is how a user keeps a server that
    // has no https, and a server without a scheme is reached over https.
    std::wstring address(fieldText);
    // An empty entry would become the upload server, and no upload could reach it.
    if (HasNoAddress(address)) {
        return {AccountSaveOutcome::RefusedEmpty, std::wstring(fieldText)};
    }
    const auto stored = std::find_if(
        m_arrServers.begin(), m_arrServers.end(),
        [&](const tagServerEntry& entry) { return EqualsIgnoreCase(entry.strUrl, address); });
    if (stored != m_arrServers.end()) {
        m_nServerIndex = static_cast<int32_t>(stored - m_arrServers.begin());
        return {AccountSaveOutcome::SelectedStored, std::move(address)};
    }
    m_history.AddToHistory(address);
    m_arrServers.push_back({address, 0});
    m_nServerIndex = static_cast<int32_t>(m_arrServers.size() - 1);
    return {AccountSaveOutcome::Added, std::move(address)};
}

void StoreAccountServers(const AccountServerModel& dialog, AppSettings& settings) {
    settings.m_nServerIndex = dialog.ServerIndex();
    settings.m_arrServers = dialog.Servers();
    TrimServerList(settings.m_arrServers, settings.m_nServerIndex);
}

void TrimServerList(std::vector<tagServerEntry>& servers, int32_t& serverIndex) {
    while (servers.size() > kMaxServers) {
        const auto oldest = std::find_if(servers.begin(), servers.end(),
                                         [](const tagServerEntry& e) { return e.bDefault == 0; });
        if (oldest == servers.end()) {
            return;  // only default entries left, and those stay
        }
        const auto removed = static_cast<int32_t>(oldest - servers.begin());
        servers.erase(oldest);
        if (removed < serverIndex) {
            --serverIndex;
        } else if (removed == serverIndex) {
            serverIndex = 0;
        }
    }
}
