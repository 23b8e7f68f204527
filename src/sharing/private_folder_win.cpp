/*
 * Builds the security attributes for a folder open to two accounts, the current user and SYSTEM,
 * and creates folders with them. The constructor fetches both SIDs, makes an access list from them
 * and ties it to a descriptor; m_acl is set last and so marks the whole as usable.
 * CreatePrivateFolder checks that mark before it creates anything.
 */
#include "sharing/private_folder_win.h"

#include <aclapi.h>

namespace {

std::vector<BYTE> CurrentUserSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    const win::UniqueKernelHandle owned(token);
    // The first call has no buffer and serves only to learn the size; a size still zero means that
    // it failed otherwise.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        return {};
    }
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    const auto* first = static_cast<const BYTE*>(sid);
    // The SID lies inside the token buffer, which ends with this function, so its bytes are copied
    // out.
    return std::vector<BYTE>(first, first + ::GetLengthSid(sid));
}

std::vector<BYTE> SystemSid() {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!::CreateWellKnownSid(WinLocalSystemSid, nullptr, sid.data(), &size)) {
        return {};
    }
    sid.resize(size);
    return sid;
}

EXPLICIT_ACCESS_W FullAccessFor(std::vector<BYTE>& sid) {
    EXPLICIT_ACCESS_W access{};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = SET_ACCESS;
    // The files the mail flow writes inside take the same list.
    access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
    // With TRUSTEE_IS_SID this field is read as a SID, not as text. It points into the caller's
    // vector, which must stay alive and unchanged while the entry is in use.
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid.data());
    return access;
}

}  // namespace

PrivateFolderSecurity::PrivateFolderSecurity() : m_user(CurrentUserSid()), m_system(SystemSid()) {
    if (m_user.empty() || m_system.empty()) {
        return;
    }
    EXPLICIT_ACCESS_W entries[] = {FullAccessFor(m_user), FullAccessFor(m_system)};
    PACL acl = nullptr;
    if (::SetEntriesInAclW(2, entries, nullptr, &acl) != ERROR_SUCCESS) {
        return;
    }
    win::UniqueLocalMemory owned(acl);
    // Protected: nothing the temporary folder grants others (its creator-owner and everyone
    // entries on a shared one) is inherited.
    if (!::InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE) ||
        !::SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
        return;
    }
    m_attributes.nLength = sizeof(m_attributes);
    m_attributes.lpSecurityDescriptor = &m_descriptor;
    m_attributes.bInheritHandle = FALSE;
    // The descriptor holds only a pointer to the list, so the object keeps the list for as long as
    // the attributes are used. An early return above leaves m_acl empty.
    m_acl = std::move(owned);
}

bool CreatePrivateFolder(const std::wstring& path) {
    PrivateFolderSecurity security;
    // No fallback to default attributes, which would let the folder inherit its parent's access
    // list.
    if (!security) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return ::CreateDirectoryW(path.c_str(), security.Attributes()) != FALSE;
}
