#include "sharing/picture_format.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const wchar_t* path;
    int typeIndex;
    PictureFormat expected;
};

const FormatCase kCases[] = {
    // The chosen type decides a name whose extension names no format.
    {L"C:\\shots\\shot", kSaveTypeJpeg, PictureFormat::Jpeg},
    {L"C:\\shots\\shot", kSaveTypePng, PictureFormat::Png},
    {L"C:\\shots\\shot.bmp", kSaveTypePng, PictureFormat::Png},
    {L"C:\\shots\\shot.", kSaveTypePng, PictureFormat::Png},
    // A typed extension decides over the chosen type, in any case.
    {L"C:\\shots\\shot.png", kSaveTypeJpeg, PictureFormat::Png},
    {L"C:\\shots\\shot.PnG", kSaveTypeJpeg, PictureFormat::Png},
    {L"C:\\shots\\shot.jpg", kSaveTypePng, PictureFormat::Jpeg},
    {L"C:\\shots\\shot.JPEG", kSaveTypePng, PictureFormat::Jpeg},
    {L"C:\\shots\\shot.jfif", kSaveTypePng, PictureFormat::Jpeg},
    // Only the last dot of the file's own name counts.
    {L"C:\\shots.png\\shot", kSaveTypeJpeg, PictureFormat::Jpeg},
    {L"C:\\shots.jpg\\shot", kSaveTypePng, PictureFormat::Png},
    {L"C:\\shots\\shot.png.jpg", kSaveTypePng, PictureFormat::Jpeg},
    {L"C:/shots.jpg/shot", kSaveTypePng, PictureFormat::Png},
    // An index the dialog should never give falls back to the first type.
    {L"C:\\shots\\shot", 0, PictureFormat::Jpeg},
    {L"C:\\shots\\shot", 7, PictureFormat::Jpeg},
};

TEST(SaveFormat, TypedExtensionDecidesElseTheChosenType) {
    for (const FormatCase& c : kCases) {
        EXPECT_EQ(SaveFormatFor(c.path, c.typeIndex), c.expected)
            << "path " << testing::PrintToString(std::wstring(c.path)) << " type " << c.typeIndex;
    }
}

}  // namespace
