// Replacing a file safely on the real file system: the file written is exactly the new bytes
// whatever was there, and a write or a replace that fails leaves the old file whole and nothing
// of the new one behind.
#include "sharing/safe_file_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

namespace {

namespace fs = std::filesystem;

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    return folder;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FileWriter Writes(const std::string& bytes) {
    return [bytes](HANDLE file) { return WriteAllBytes(file, bytes.data(), bytes.size()); };
}

// A writer that gets part of the way and then fails, as a full disk or a failing encoder does.
FileWriter FailsAfter(const std::string& bytes) {
    return [bytes](HANDLE file) {
        WriteAllBytes(file, bytes.data(), bytes.size());
        return false;
    };
}

// A writer that gets part of the way and then throws, as an encoder short of memory for a large
// picture, or a length beyond a 32-bit size, does.
FileWriter ThrowsAfter(const std::string& bytes) {
    return [bytes](HANDLE file) -> bool {
        WriteAllBytes(file, bytes.data(), bytes.size());
        throw std::bad_alloc();
    };
}

// A failed save, thrown or returned, is a false; the exception never reaches the caller.
bool Replace(const fs::path& target, const FileWriter& write, bool& threw) {
    threw = false;
    try {
        return WriteFileReplacing(target.wstring(), write);
    } catch (...) {
        threw = true;
        return false;
    }
}

bool IsDisk(const std::wstring& path) {
    HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    const bool disk = file != INVALID_HANDLE_VALUE && ::GetFileType(file) == FILE_TYPE_DISK;
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
    }
    return disk;
}

class SafeReplace : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(TempFolder()) / L"snapwick-safe-replace-test";
        fs::remove_all(folder);
        fs::create_directories(folder);
        target = folder / L"shot.jpg";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Everything in the folder but the target: what a replace left behind.
    std::vector<std::wstring> Leftovers() const {
        std::vector<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path() != target) {
                names.push_back(entry.path().filename().wstring());
            }
        }
        return names;
    }

    fs::path folder;
    fs::path target;
};

TEST_F(SafeReplace, WritesExactlyTheNewBytesOrKeepsTheOldFileWhole) {
    const std::string large(1 << 20, 'O');  // a much larger old picture
    const std::string small = "new picture";
    struct Case {
        const char* what;
        bool oldFile;
        FileWriter write;
        bool succeeds;
        std::string left;  // the target's bytes afterwards
    };
    const Case cases[] = {
        {"a new file", false, Writes(small), true, small},
        // Nothing of the old file survives past the new picture's end.
        {"a small picture over a large file", true, Writes(small), true, small},
        {"an empty picture over a large file", true, Writes(""), true, ""},
        {"a write that fails part of the way", true, FailsAfter(small), false, large},
        {"a write that fails on a new file", false, FailsAfter(small), false, ""},
        {"a write that throws part of the way", true, ThrowsAfter(small), false, large},
        {"a write that throws on a new file", false, ThrowsAfter(small), false, ""},
    };
    for (const Case& c : cases) {
        fs::remove(target);
        if (c.oldFile) {
            std::ofstream(target, std::ios::binary) << large;
        }
        bool threw = false;
        EXPECT_EQ(Replace(target, c.write, threw), c.succeeds) << c.what;
        EXPECT_FALSE(threw) << c.what;
        EXPECT_EQ(fs::exists(target), c.oldFile || c.succeeds) << c.what;
        EXPECT_TRUE(ReadBytes(target) == c.left) << c.what;
        EXPECT_EQ(Leftovers(), std::vector<std::wstring>()) << c.what;
    }
}

// Saving over a file keeps what the user set on it, as the system's replace does: here its
// attributes and its creation time (its access list and owner too on Windows; Wine keeps none).
TEST_F(SafeReplace, ReplacedFileKeepsItsAttributesAndCreationTime) {
    // Measured: Wine's replace moves the new file over the old one and keeps neither (the
    // README's platform notes); the call itself is the system's, and Windows keeps both.
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) {
        GTEST_SKIP() << "Wine's ReplaceFileW keeps neither attributes nor creation time";
    }
    std::ofstream(target, std::ios::binary) << "old picture";
    const DWORD set = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), set));
    FILETIME created{};
    {
        HANDLE file = ::CreateFileW(target.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // A day in 2001: no new file is made then.
        ULARGE_INTEGER when{};
        when.QuadPart = 126'000'000'000'000'000ULL;
        created = {when.LowPart, when.HighPart};
        EXPECT_TRUE(::SetFileTime(file, &created, nullptr, nullptr));
        ::CloseHandle(file);
    }
    ASSERT_TRUE(WriteFileReplacing(target.wstring(), Writes("new picture")));
    EXPECT_EQ(ReadBytes(target), "new picture");
    EXPECT_EQ(::GetFileAttributesW(target.c_str()) & set, set);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.ftCreationTime.dwLowDateTime, created.dwLowDateTime);
    EXPECT_EQ(data.ftCreationTime.dwHighDateTime, created.dwHighDateTime);
    EXPECT_EQ(Leftovers(), std::vector<std::wstring>());
}

TEST_F(SafeReplace, ATargetThatCannotBeReplacedStaysAsItWas) {
    // A folder where the file should go: nothing is written, the folder keeps what it holds.
    fs::create_directory(target);
    std::ofstream(target / L"inside.txt") << "kept";
    EXPECT_FALSE(WriteFileReplacing(target.wstring(), Writes("new picture")));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(ReadBytes(target / L"inside.txt"), "kept");
    EXPECT_EQ(Leftovers(), std::vector<std::wstring>());
}

TEST_F(SafeReplace, FolderThatTakesNoFilesFails) {
    EXPECT_FALSE(WriteFileReplacing(L"Z:\\proc\\shot.jpg", Writes("new picture")));
}

TEST_F(SafeReplace, DevicesAreWrittenInPlaceAndNeverReplaced) {
    // /dev/null takes everything, /dev/full nothing; either stays the device it was.
    EXPECT_TRUE(WriteFileReplacing(L"Z:\\dev\\null", Writes("new picture")));
    EXPECT_FALSE(WriteFileReplacing(L"Z:\\dev\\full", Writes("new picture")));
    for (const wchar_t* device : {L"Z:\\dev\\null", L"Z:\\dev\\full"}) {
        EXPECT_FALSE(IsDisk(device));
    }
}

TEST(SafeNewFile, NeverWritesThroughWhatIsThere) {
    const fs::path path = fs::path(TempFolder()) / L"snapwick-new-file-test.htm";
    fs::remove(path);
    EXPECT_TRUE(WriteNewFile(path.wstring(), Writes("page")));
    EXPECT_EQ(ReadBytes(path), "page");
    // Whatever is there now, another program's file or a link to one, is left alone.
    EXPECT_FALSE(WriteNewFile(path.wstring(), Writes("other")));
    EXPECT_EQ(ReadBytes(path), "page");
    fs::remove(path);
    // A failed write leaves nothing, also one that throws (the e-mail's files).
    EXPECT_FALSE(WriteNewFile(path.wstring(), FailsAfter("part")));
    EXPECT_FALSE(fs::exists(path));
    bool threw = false;
    try {
        EXPECT_FALSE(WriteNewFile(path.wstring(), ThrowsAfter("part")));
    } catch (...) {
        threw = true;
    }
    EXPECT_FALSE(threw);
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
