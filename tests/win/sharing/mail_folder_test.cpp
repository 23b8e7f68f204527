// The e-mail's run folders: made private to the user, and swept through handles, so that a link
// or junction named like a run's folder (or swapped in for one after the listing) never makes
// the sweep delete what it points at.
#include "sharing/mail_folder_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sharing/private_folder_win.h"
#include "win32/handles_win.h"

namespace {

namespace fs = std::filesystem;

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    return folder;
}

std::vector<BYTE> Sid(WELL_KNOWN_SID_TYPE type) {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    ::CreateWellKnownSid(type, nullptr, sid.data(), &size);
    sid.resize(size);
    return sid;
}

std::vector<BYTE> UserSid() {
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    const win::UniqueKernelHandle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const auto* first = static_cast<const BYTE*>(sid);
    return {first, first + ::GetLengthSid(sid)};
}

// The list a new run folder gets: the user and SYSTEM with full access, inherited by what is
// made inside, and nothing the temporary folder would hand down. (Wine keeps no access list on
// a folder, so the list is read here from the descriptor the folder is created with.)
TEST(PrivateFolder, AccessListHoldsTheUserAndSystemOnly) {
    CPrivateFolderSecurity security;
    ASSERT_TRUE(security);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(::GetSecurityDescriptorControl(security.Attributes()->lpSecurityDescriptor,
                                               &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PRESENT);
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "the parent's entries would be inherited";
    ACL_SIZE_INFORMATION size{};
    ASSERT_TRUE(::GetAclInformation(security.Dacl(), &size, sizeof(size), AclSizeInformation));
    ASSERT_EQ(size.AceCount, 2u);
    const std::vector<std::vector<BYTE>> expected = {UserSid(), Sid(WinLocalSystemSid)};
    for (DWORD i = 0; i < size.AceCount; ++i) {
        SCOPED_TRACE(i);
        void* entry = nullptr;
        ASSERT_TRUE(::GetAce(security.Dacl(), i, &entry));
        const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
                  OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
        const auto sid = const_cast<DWORD*>(&ace->SidStart);
        EXPECT_TRUE(::EqualSid(sid, const_cast<BYTE*>(expected[i].data())));
        // GENERIC_ALL is stored as the file system's full access.
        EXPECT_TRUE(ace->Mask == FILE_ALL_ACCESS || ace->Mask == GENERIC_ALL) << ace->Mask;
    }
}

TEST(PrivateFolder, IsMadeNewNeverTakenOver) {
    const std::wstring path = TempFolder() + L"snapwick-private-folder-test";
    fs::remove_all(path);
    EXPECT_TRUE(CreatePrivateFolder(path));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(CreatePrivateFolder(path));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    fs::remove_all(path);
}

// A link at `link` to the folder or file `target`, as another program of the user could make
// one: a symbolic link where the system makes them; under Wine, which answers that call without
// making anything, a Unix symbolic link, which Wine lists as a reparse point and follows when it
// opens it. False when neither can be made.
bool MakeLink(const std::wstring& link, const std::wstring& target, bool directory) {
    const DWORD flags = (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) &&
        ::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    if (unixName == nullptr) {
        return false;
    }
    const auto parent = fs::path(link).parent_path().wstring();
    char* unixTarget = unixName(target.c_str());
    char* unixParent = unixName(parent.c_str());
    if (unixTarget == nullptr || unixParent == nullptr) {
        return false;
    }
    std::wstring command = L"/bin/ln -s \"";
    for (const char* c = unixTarget; *c != 0; ++c) {
        command += static_cast<wchar_t>(*c);
    }
    command += L"\" \"";
    for (const char* c = unixParent; *c != 0; ++c) {
        command += static_cast<wchar_t>(*c);
    }
    command += L"/" + fs::path(link).filename().wstring() + L"\"";
    ::HeapFree(::GetProcessHeap(), 0, unixTarget);
    ::HeapFree(::GetProcessHeap(), 0, unixParent);
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(L"/bin/ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        return false;
    }
    ::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return ::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class MailFolderSweep : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(TempFolder()) / L"snapwick-sweep-test";
        fs::remove_all(root);
        fs::create_directories(root / L"decoy");
        std::ofstream(root / L"decoy" / L"run.lock") << "the user's";
        std::ofstream(root / L"decoy" / L"holiday.jpg") << "the user's";
    }
    void TearDown() override { fs::remove_all(root); }

    // The folder's path as the sweep takes it.
    static std::wstring Swept(const fs::path& folder) { return folder.wstring() + L"\\"; }

    void ExpectDecoyWhole() {
        EXPECT_TRUE(fs::exists(root / L"decoy" / L"run.lock"));
        EXPECT_TRUE(fs::exists(root / L"decoy" / L"holiday.jpg"));
    }

    fs::path root;
};

TEST_F(MailFolderSweep, FolderOfACrashedRunGoesWithItsFiles) {
    const fs::path run = root / (L"Snapwick-" + std::wstring(32, L'a'));
    fs::create_directory(run);
    for (const wchar_t* name : {L"run.lock", L"glimmora_1.jpg", L"sendscreenshot_1.htm"}) {
        std::ofstream(run / name) << "left behind";
    }
    CMailFolder::SweepRunFolder(Swept(run));
    EXPECT_FALSE(fs::exists(run));
}

// The listing saw a folder; by the time it is swept a link to the user's folder stands there.
TEST_F(MailFolderSweep, LinkInPlaceOfTheFolderIsNotFollowed) {
    const fs::path run = root / (L"Snapwick-" + std::wstring(32, L'b'));
    if (!MakeLink(run.wstring(), (root / L"decoy").wstring(), true)) {
        GTEST_SKIP() << "no link could be made here";
    }
    CMailFolder::SweepRunFolder(Swept(run));
    ExpectDecoyWhole();
}

TEST_F(MailFolderSweep, LinkInsideTheFolderIsNotFollowed) {
    const fs::path run = root / (L"Snapwick-" + std::wstring(32, L'c'));
    fs::create_directory(run);
    std::ofstream(run / L"run.lock") << "left behind";
    if (!MakeLink((run / L"glimmora_1.jpg").wstring(), (root / L"decoy" / L"holiday.jpg").wstring(),
                  false)) {
        GTEST_SKIP() << "no link could be made here";
    }
    CMailFolder::SweepRunFolder(Swept(run));
    ExpectDecoyWhole();
    EXPECT_FALSE(fs::exists(run / L"run.lock"));
}

TEST_F(MailFolderSweep, FolderOfARunningInstanceStays) {
    CMailFolder running;
    const std::optional<std::wstring> folder = running.Folder();
    ASSERT_TRUE(folder);
    std::ofstream(fs::path(*folder) / L"glimmora_1.jpg") << "being mailed";
    CMailFolder::SweepRunFolder(*folder);
    EXPECT_TRUE(fs::exists(fs::path(*folder) / L"glimmora_1.jpg"));
    running.DeleteAll();
    EXPECT_FALSE(fs::exists(*folder));
}

}  // namespace
