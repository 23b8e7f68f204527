// Replacing a file safely on the real file system: the file written is exactly the new bytes
// whatever was there, and a write or a replace that fails leaves the old file whole and nothing
// of the new one behind.
#include "sharing/safe_file_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
    };
    for (const Case& c : cases) {
        fs::remove(target);
        if (c.oldFile) {
            std::ofstream(target, std::ios::binary) << large;
        }
        EXPECT_EQ(WriteFileReplacing(target.wstring(), c.write), c.succeeds) << c.what;
        EXPECT_EQ(fs::exists(target), c.oldFile || c.succeeds) << c.what;
        EXPECT_TRUE(ReadBytes(target) == c.left) << c.what;
        EXPECT_EQ(Leftovers(), std::vector<std::wstring>()) << c.what;
    }
}

TEST_F(SafeReplace, ATargetThatCannotBeReplacedStaysAsItWas) {
    // A folder where the file should go: the new file is written, the replace fails.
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
    // A failed write leaves nothing.
    EXPECT_FALSE(WriteNewFile(path.wstring(), FailsAfter("part")));
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
