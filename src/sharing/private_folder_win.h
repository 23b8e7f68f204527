// Folders only the user (and the system's own services) may open: where the program puts
// pictures meant for one person in a place other users can list, such as a temporary folder
// shared between users.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win32/handles_win.h"

// A security descriptor whose access list gives full access to the current user and to
// SYSTEM and to nobody else, inherited by everything made inside, and protected from what the
// parent folder would hand down.
class PrivateFolderSecurity {
public:
    PrivateFolderSecurity();
    PrivateFolderSecurity(const PrivateFolderSecurity&) = delete;
    PrivateFolderSecurity& operator=(const PrivateFolderSecurity&) = delete;

    // False when the user's identity or the list could not be made: then no folder is made.
    explicit operator bool() const { return static_cast<bool>(m_acl); }
    SECURITY_ATTRIBUTES* Attributes() { return &m_attributes; }
    PACL Dacl() const { return static_cast<PACL>(m_acl.get()); }

private:
    std::vector<BYTE> m_user;  // the token's user SID
    std::vector<BYTE> m_system;
    win::UniqueLocalMemory m_acl;
    SECURITY_DESCRIPTOR m_descriptor{};
    SECURITY_ATTRIBUTES m_attributes{};
};

// Creates a new folder with that access list; false when it is there already (whoever made it)
// or cannot be made, with the error as CreateDirectoryW leaves it.
bool CreatePrivateFolder(const std::wstring& path);
