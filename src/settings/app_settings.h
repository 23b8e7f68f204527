// The in-memory record of Snapwick's settings: upload servers, the current one, the security key
// sent with every upload, the notifications switch and the program's folder. Read from the
// per-user store once at start-up, written back when the program ends or the session ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings_store.h"

struct ServerEntry {
    std::wstring url;        // as the user entered it: a full URL, or host and path without scheme
    bool isDefault = false;  // only the built-in default server, which is never removed

    bool operator==(const ServerEntry&) const = default;
};

// Built-in values that come from the build settings.
struct SettingsDefaults {
    std::wstring defaultServer;  // bare host name of the service
    std::wstring securityKey;
};

inline constexpr wchar_t kSectionCommon[] = L"Settings\\Common";
inline constexpr wchar_t kSectionServers[] = L"Settings\\Servers";
inline constexpr wchar_t kValueServerIndex[] = L"ServerIndex";
inline constexpr wchar_t kValueSecurityKey[] = L"securitykey";
inline constexpr wchar_t kValueEnableNotifications[] = L"EnableNotifications";
inline constexpr wchar_t kValueDefaultServer[] = L"DefaultServer";
inline constexpr wchar_t kPostingPage[] = L"Korvel.php";

// "ServerURL_1", "ServerURL_2", ...
std::wstring ServerValueName(size_t number);

class AppSettings {
public:
    explicit AppSettings(SettingsDefaults defaults);

    // programPath is the full path of the running program file.
    void Load(ISettingsStore& store, std::wstring_view programPath);
    void Save(ISettingsStore& store) const;

    // The current server as stored, or the default host when the index is out of range.
    std::wstring GetServerUrl() const;
    // The URL uploads are posted to; the default host text unchanged when the index is out of
    // range (which no upload can reach).
    std::wstring GetPostingUrl() const;

    bool IsServerIndexValid() const;
    const SettingsDefaults& Defaults() const { return m_defaults; }

    std::vector<ServerEntry> m_servers;
    int32_t m_serverIndex = 0;
    std::wstring m_appFolder;
    std::wstring m_securityKey;
    int32_t m_enableNotifications = 1;
    // The stored key is protected for another account or machine and cannot be read: the
    // default is used for this run, the stored value is never overwritten, and the user is told.
    bool m_keyLocked = false;

private:
    SettingsDefaults m_defaults;
};
