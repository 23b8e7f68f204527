// The e-mail's run folders: made private to the user, and swept through handles. (Links and
// junctions named like a run's folder are planted by the end-to-end test of the e-mail: inside
// Wine a program cannot make one.)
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
    PrivateFolderSecurity security;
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

class MailFolderSweep : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(TempFolder()) / L"snapwick-sweep-test";
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // The folder's path as the sweep takes it.
    static std::wstring Swept(const fs::path& folder) { return folder.wstring() + L"\\"; }

    fs::path root;
};

TEST_F(MailFolderSweep, FolderOfACrashedRunGoesWithItsFiles) {
    const fs::path run = root / (L"Snapwick-" + std::wstring(32, L'a'));
    fs::create_directory(run);
    for (const wchar_t* name : {L"run.lock", L"glimmora_1.jpg", L"sendscreenshot_1.htm"}) {
        std::ofstream(run / name) << "left behind";
    }
    MailFolder::SweepRunFolder(Swept(run));
    EXPECT_FALSE(fs::exists(run));
    if (fs::exists(run)) {
        for (const auto& entry : fs::directory_iterator(run)) {
            ADD_FAILURE() << entry.path().filename().string();
        }
    }
}

TEST_F(MailFolderSweep, FolderOfARunningInstanceStays) {
    MailFolder running;
    const std::optional<std::wstring> folder = running.Folder();
    ASSERT_TRUE(folder);
    std::ofstream(fs::path(*folder) / L"glimmora_1.jpg") << "being mailed";
    MailFolder::SweepRunFolder(*folder);
    EXPECT_TRUE(fs::exists(fs::path(*folder) / L"glimmora_1.jpg"));
    running.DeleteAll();
    EXPECT_FALSE(fs::exists(*folder));
}

}  // namespace
