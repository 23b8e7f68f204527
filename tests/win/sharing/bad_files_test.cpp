// Files that are not what the program expects, and places it cannot write: a page template that
// is huge or not 8-bit text, a temporary folder that takes no files, a save path on a full device
// or in a folder that takes no files. The program must neither crash nor claim a write that did
// not happen. (A read-only file is left to the end-to-end tests: Wine run as root writes files
// that carry only the read-only attribute, so only an immutable file refuses there.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "canvas/canvas_export_win.h"
#include "sharing/picture_file.h"
#include "canvas/canvas.h"
#include "canvas/render_cache_win.h"
#include "core/canvas/canvas_fakes.h"
#include "sharing/email_files.h"
#include "sharing/email_page.h"
#include "win/canvas/gdiplus_support.h"
#include "win32/handles_win.h"
#include "win32/text_win.h"

namespace {

// Places on the Linux side that refuse files whoever asks: /proc takes no new files and
// /dev/full fails every write with "no space left on the device".
constexpr wchar_t kUnwritableFolder[] = L"Z:\\proc\\";
constexpr wchar_t kFullDevice[] = L"Z:\\dev\\full";

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    return folder;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BadFiles : public ::testing::Test {
protected:
    void TearDown() override {
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
    }
    const std::wstring path = TempFolder() + L"snapwick_bad_files_test.tmp";
};

TEST_F(BadFiles, TemplateOfFiftyMegabytesGivesAnEmptyPage) {
    std::string huge(50u << 20, 'x');
    huge.replace(huge.size() - 30, 21, "$$$SCREENSHOT_PATH$$$");
    WriteBytes(path, huge);
    huge = std::string();
    EXPECT_EQ(ReadAnsiTextFile(path), L"");
}

TEST_F(BadFiles, Utf16TemplateIsReadAsEightBitTextUpToItsFirstZeroByte) {
    // "<p>" in UTF-16 with its byte-order mark: the second byte of "<" is a zero byte.
    const std::string utf16("\xFF\xFE<\0p\0>\0$\0$\0$\0", 16);
    WriteBytes(path, utf16);
    const std::optional<std::wstring> text = ReadAnsiTextFile(path);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, win::FromThreadAnsi("\xFF\xFE<"));
    // The page has no placeholder left to fill, and is written as it stands.
    const std::wstring page = BuildEmailPage(*text, L"file:///C:/temp/glimmora_1.jpg");
    EXPECT_EQ(page, *text);
    ASSERT_TRUE(::DeleteFileW(path.c_str()));
    ASSERT_TRUE(WriteAnsiTextFile(path, page));
    EXPECT_EQ(ReadBytes(path), "\xFF\xFE<");
}

TEST_F(BadFiles, PageIntoAFolderThatTakesNoFilesADeviceOrAnExistingFileFails) {
    EXPECT_FALSE(WriteAnsiTextFile(std::wstring(kUnwritableFolder) + L"sendscreenshot_1.htm",
                                   L"<p>page</p>"));
    // A page is always a new file: never written into a device, or through a file or link
    // that is already there, even when it would need no space.
    EXPECT_FALSE(WriteAnsiTextFile(kFullDevice, L"<p>page</p>"));
    EXPECT_FALSE(WriteAnsiTextFile(kFullDevice, L""));
    WriteBytes(path, "someone else's file");
    EXPECT_FALSE(WriteAnsiTextFile(path, L"<p>page</p>"));
    EXPECT_EQ(ReadBytes(path), "someone else's file");
}

class SaveFaults : public BadFiles {
protected:
    void SetUp() override {
        ASSERT_TRUE(canvas_win_test::EnsureGdiplus());
        canvas.SetImage(canvas_win_test::MakePicture(
            640, 480, [](int x, int y) { return static_cast<uint32_t>(x * 7919 ^ y * 104729); }));
    }

    canvas_test::FakeSurface surface;
    canvas_test::FakeHost host;
    Canvas canvas{&surface, &host};
    RenderCache cache;
};

TEST_F(SaveFaults, FullDeviceAndFolderThatTakesNoFilesAreFailures) {
    const auto Save = [this](const std::wstring& target) {
        CanvasExport picture(canvas, cache);
        return WritePictureFile(picture, target, PictureFileMode::Replace);
    };
    EXPECT_FALSE(Save(kFullDevice));
    // What a failed write leaves is taken back only from a disk, never a device.
    EXPECT_TRUE(win::UniqueFile(::CreateFileW(kFullDevice, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, 0, nullptr)));
    EXPECT_FALSE(Save(std::wstring(kUnwritableFolder) + L"shot.jpg"));
}

}  // namespace
