#include "settings/app_settings.h"

std::wstring ServerValueName(size_t number) {
    return L"ServerURL_" + std::to_wstring(number);
}

AppSettings::AppSettings(SettingsDefaults defaults) : m_defaults(std::move(defaults)) {}

void AppSettings::Load(ISettingsStore& store, std::wstring_view programPath) {
    const size_t lastBackslash = programPath.rfind(L'\\');
    m_appFolder = lastBackslash == std::wstring_view::npos
                      ? std::wstring()
                      : std::wstring(programPath.substr(0, lastBackslash));

    // Numbers come back as stored: a DWORD above 0x7FFFFFFF is a negative index, which every
    // reader treats as out of range.
    m_serverIndex =
        static_cast<int32_t>(store.ReadInt(kSectionCommon, kValueServerIndex).value_or(0));
    StoredSecret key = store.ReadSecret(kSectionCommon, kValueSecurityKey);
    m_securityKey = key.text ? std::move(*key.text) : m_defaults.securityKey;
    m_keyLocked = key.locked;
    m_enableNotifications =
        static_cast<int32_t>(store.ReadInt(kSectionCommon, kValueEnableNotifications).value_or(1));

    m_servers.clear();
    m_servers.push_back(
        {store.ReadString(kSectionCommon, kValueDefaultServer).value_or(m_defaults.defaultServer),
         true});
    for (size_t n = 1;; ++n) {
        auto url = store.ReadString(kSectionServers, ServerValueName(n));
        if (!url || url->empty()) {
            break;
        }
        m_servers.push_back({std::move(*url), false});
    }
}

void AppSettings::Save(ISettingsStore& store) const {
    store.DeleteSection(kSectionServers);
    store.WriteInt(kSectionCommon, kValueServerIndex, static_cast<uint32_t>(m_serverIndex));
    // A key that cannot be decrypted here is still the user's: it stays as stored, and this run
    // uses the default in its place.
    if (!m_keyLocked) {
        store.WriteSecret(kSectionCommon, kValueSecurityKey, m_securityKey);
    }
    store.WriteInt(kSectionCommon, kValueEnableNotifications,
                   static_cast<uint32_t>(m_enableNotifications));

    // An empty entry would end the list at the next start and lose every server after it, so
    // it is skipped and the numbering stays without gaps.
    size_t number = 0;
    for (size_t i = 1; i < m_servers.size(); ++i) {
        const ServerEntry& entry = m_servers[i];
        if (!entry.isDefault && !entry.url.empty()) {
            store.WriteString(kSectionServers, ServerValueName(++number), entry.url);
        }
    }
}

bool AppSettings::IsServerIndexValid() const {
    return m_serverIndex >= 0 && static_cast<size_t>(m_serverIndex) < m_servers.size();
}

std::wstring AppSettings::GetServerUrl() const {
    return IsServerIndexValid() ? m_servers[static_cast<size_t>(m_serverIndex)].url
                                : m_defaults.defaultServer;
}

std::wstring AppSettings::GetPostingUrl() const {
    if (!IsServerIndexValid()) {
        return m_defaults.defaultServer;
    }
    std::wstring url = m_servers[static_cast<size_t>(m_serverIndex)].url;
    // A server written without a scheme is reached over https: the key and the pictures must
    // not cross the network readable. A server the user wrote with "http://" keeps it.
    if (url.find(L"://") == std::wstring::npos) {
        url.insert(0, L"https://");
    }
    if (url.empty() || url.back() != L'/') {
        url += L'/';
    }
    return url + kPostingPage;
}
