#include "settings/account_server_model.h"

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

AccountServerModel::AccountServerModel(const std::vector<ServerEntry>& servers, int32_t serverIndex)
    : m_servers(servers), m_serverIndex(serverIndex) {
    for (const ServerEntry& entry : m_servers) {
        m_history.AddToHistory(entry.url);
    }
    if (m_serverIndex < 0 || static_cast<size_t>(m_serverIndex) >= m_servers.size()) {
        m_serverIndex = 0;
    }
}

std::wstring AccountServerModel::InitialFieldText() const {
    if (m_servers.empty()) {
        return {};
    }
    return m_servers[static_cast<size_t>(m_serverIndex)].url;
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
        m_servers.begin(), m_servers.end(),
        [&](const ServerEntry& entry) { return EqualsIgnoreCase(entry.url, address); });
    if (stored != m_servers.end()) {
        m_serverIndex = static_cast<int32_t>(stored - m_servers.begin());
        return {AccountSaveOutcome::SelectedStored, std::move(address)};
    }
    m_history.AddToHistory(address);
    m_servers.push_back({address, false});
    m_serverIndex = static_cast<int32_t>(m_servers.size() - 1);
    return {AccountSaveOutcome::Added, std::move(address)};
}

void StoreAccountServers(const AccountServerModel& model, AppSettings& settings) {
    settings.m_serverIndex = model.ServerIndex();
    settings.m_servers = model.Servers();
    TrimServerList(settings.m_servers, settings.m_serverIndex);
}

void TrimServerList(std::vector<ServerEntry>& servers, int32_t& serverIndex) {
    while (servers.size() > kMaxServers) {
        const auto oldest = std::find_if(servers.begin(), servers.end(),
                                         [](const ServerEntry& e) { return !e.isDefault; });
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
