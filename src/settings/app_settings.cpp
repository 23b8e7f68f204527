#include "settings/app_settings.h"

std::wstring ServerValueName(size_t number) {
    return L"ServerURL_" + std::to_wstring(number);
}

AppSettings::AppSettings(SettingsDefaults defaults) : m_defaults(std::move(defaults)) {}

void AppSettings::Load(ISettingsStore& store, std::wstring_view programPath) {
    const size_t lastBackslash = programPath.rfind(L'\\');
    m_strAppFolder = lastBackslash == std::wstring_view::npos
                         ? std::wstring()
                         : std::wstring(programPath.substr(0, lastBackslash));

    // Numbers come back as stored: a DWORD above 0x7FFFFFFF is a negative index, which every
    // reader treats as out of range.
    m_nServerIndex =
        static_cast<int32_t>(store.ReadInt(kSectionCommon, kValueServerIndex).value_or(0));
    StoredSecret key = store.ReadSecret(kSectionCommon, kValueSecurityKey);
    m_strSecurityKey = key.text ? std::move(*key.text) : m_defaults.securityKey;
    m_bKeyLocked = key.locked;
    m_bEnableNotifications =
        static_cast<int32_t>(store.ReadInt(kSectionCommon, kValueEnableNotifications).value_or(1));

    m_arrServers.clear();
    m_arrServers.push_back(
        {store.ReadString(kSectionCommon, kValueDefaultServer).value_or(m_defaults.defaultServer),
         1});
    for (size_t n = 1;; ++n) {
        auto url = store.ReadString(kSectionServers, ServerValueName(n));
        if (!url || url->empty()) {
            break;
        }
        m_arrServers.push_back({std::move(*url), 0});
    }
}

void AppSettings::Save(ISettingsStore& store) const {
    store.DeleteSection(kSectionServers);
    store.WriteInt(kSectionCommon, kValueServerIndex, static_cast<uint32_t>(m_nServerIndex));
    // A key that cannot be decrypted here is still the user's: it stays as stored, and this run
    // uses the default in its place.
    if (!m_bKeyLocked) {
        store.WriteSecret(kSectionCommon, kValueSecurityKey, m_strSecurityKey);
    }
    store.WriteInt(kSectionCommon, kValueEnableNotifications,
                   static_cast<uint32_t>(m_bEnableNotifications));

    // An empty entry would end the list at the next start and lose every server after it, so
    // it is skipped and the numbering stays without gaps.
    size_t number = 0;
    for (size_t i = 1; i < m_arrServers.size(); ++i) {
        const tagServerEntry& entry = m_arrServers[i];
        if (entry.bDefault == 0 && !entry.strUrl.empty()) {
            store.WriteString(kSectionServers, ServerValueName(++number), entry.strUrl);
        }
    }
}

bool AppSettings::IsServerIndexValid() const {
    return m_nServerIndex >= 0 && static_cast<size_t>(m_nServerIndex) < m_arrServers.size();
}

std::wstring AppSettings::GetServerUrl() const {
    return IsServerIndexValid() ? m_arrServers[static_cast<size_t>(m_nServerIndex)].strUrl
                                : m_defaults.defaultServer;
}

std::wstring AppSettings::GetPostingUrl() const {
    if (!IsServerIndexValid()) {
        return m_defaults.defaultServer;
    }
    std::wstring url = m_arrServers[static_cast<size_t>(m_nServerIndex)].strUrl;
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
