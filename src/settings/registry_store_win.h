// The settings store over the per-user registry: sections are keys below
// HKEY_CURRENT_USER\<profile path>. Reading a section creates its key, as the framework's
// profile functions always have; values are created only by writing.
#pragma once

#include <windows.h>

#include <string>

#include "settings/settings_store.h"

class RegistryStore : public ISettingsStore {
public:
    // profilePath is relative to HKEY_CURRENT_USER, e.g. Software\Korvel_Glimmora\Snapwick.
    explicit RegistryStore(std::wstring profilePath, HKEY root = HKEY_CURRENT_USER);

    std::optional<uint32_t> ReadInt(std::wstring_view section, std::wstring_view name) override;
    std::optional<std::wstring> ReadString(std::wstring_view section,
                                           std::wstring_view name) override;
    // Read back from a value protected for the current user; a plain text value left by an
    // older version is still accepted. Binary that does not decrypt, and a value of any other
    // kind, is locked.
    StoredSecret ReadSecret(std::wstring_view section, std::wstring_view name) override;

    void WriteInt(std::wstring_view section, std::wstring_view name, uint32_t value) override;
    void WriteString(std::wstring_view section, std::wstring_view name,
                     std::wstring_view value) override;
    // Stored protected with the user's data protection key (REG_BINARY), never in clear.
    void WriteSecret(std::wstring_view section, std::wstring_view name,
                     std::wstring_view value) override;

    void DeleteSection(std::wstring_view section) override;

private:
    std::wstring SectionPath(std::wstring_view section) const;

    std::wstring m_profilePath;
    HKEY m_root;
};
