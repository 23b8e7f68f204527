#include "settings/account_servers.h"

#include <algorithm>

#include "ui/text_case.h"

namespace {

constexpr std::wstring_view kScheme = L"http://";

std::wstring RemoveScheme(std::wstring_view text) {
    std::wstring result;
    result.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(kScheme); at != std::wstring_view::npos;
         at = text.find(kScheme, from)) {
        result.append(text.substr(from, at - from));
        from = at + kScheme.size();
    }
    result.append(text.substr(from));
    return result;
}

bool IsBlank(std::wstring_view text) {
    return text.find_first_not_of(L' ') == text.npos;
}

}  // namespace

CAccountServerModel::CAccountServerModel(const std::vector<tagServerEntry>& servers,
                                         int32_t serverIndex)
    : m_arrServers(servers), m_nServerIndex(serverIndex) {
    for (const tagServerEntry& entry : m_arrServers) {
        m_history.AddToHistory(entry.strUrl);
    }
    if (m_nServerIndex < 0 || static_cast<size_t>(m_nServerIndex) >= m_arrServers.size()) {
        m_nServerIndex = 0;
    }
}

std::wstring CAccountServerModel::InitialFieldText() const {
    if (m_arrServers.empty()) {
        return {};
    }
    return m_arrServers[static_cast<size_t>(m_nServerIndex)].strUrl;
}

AccountSaveResult CAccountServerModel::Save(std::wstring_view fieldText) {
    std::wstring address = RemoveScheme(fieldText);
    // An empty entry would become the upload server, and no upload could reach it.
    if (IsBlank(address)) {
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

void StoreAccountServers(const CAccountServerModel& dialog, CAppSettings& settings) {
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
