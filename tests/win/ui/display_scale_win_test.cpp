// The pictures of each display scale as the program's resources hold them: every bitmap the
// program loads by id exists for every scale at the size the layout gives its control, a
// picture control takes the picture of its scale, and a scaled button shapes itself by the mask
// of its scale.
#include "ui/display_scale_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "resources/resource.h"
#include "ui/shaped_button_win.h"
#include "ui/display_scale.h"
#include "ui/program_icon_win.h"

namespace {

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

TEST(DisplayScaleWin, EveryPictureExistsForEveryScaleAtItsScaledSize) {
    const struct {
        int id;
        SIZE size;  // at 100 %
    } pictures[] = {
        {IDB_ABOUT, {132, 258}},          {IDB_LOGO, {176, 32}},
        {IDB_TOOL_FRAME, {178, 382}},     {IDB_POINTER, {61, 61}},
        {IDB_REDACT_SEL, {62, 62}},       {IDB_REDACT, {62, 62}},
        {IDB_STEP_SEL, {62, 62}},         {IDB_STEP, {62, 62}},
        {IDB_PEN_SEL, {62, 62}},          {IDB_UNDO, {62, 31}},
        {IDB_ZOOM_FIT_ACTIVE, {84, 29}},  {IDB_COLOR_PANEL, {178, 93}},
        {IDB_SUBMIT_PANEL, {178, 190}},   {IDB_SUBMIT, {140, 33}},
        {IDB_EMAIL_GRAY, {68, 26}},       {IDB_CANCEL_BLUE, {86, 25}},
        {IDB_UPLOAD_LOGO, {300, 60}},     {IDB_UPLOAD_CANCEL_MASK, {100, 30}},
        {IDB_ACCOUNT_SERVER, {420, 320}},
    };
    for (int scale : kImageScales) {
        for (const auto& picture : pictures) {
            // Straight from the resource: a missing scaled picture must not hide behind the
            // fallback to 100 %.
            win::UniqueBitmap bitmap(static_cast<HBITMAP>(::LoadImageW(
                ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ScaledImageId(picture.id, scale)),
                IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
            ASSERT_TRUE(bitmap) << picture.id << " at " << scale;
            const SIZE size = BitmapSize(bitmap.get());
            EXPECT_EQ(size.cx, ScalePixels(picture.size.cx, scale)) << picture.id << " " << scale;
            EXPECT_EQ(size.cy, ScalePixels(picture.size.cy, scale)) << picture.id << " " << scale;
        }
    }
}

TEST(DisplayScaleWin, ScaleWithoutPicturesOfItsOwnLoadsThoseOf100) {
    win::UniqueBitmap bitmap = LoadScaledBitmap(IDB_LOGO, 110);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(BitmapSize(bitmap.get()).cx, 176);
    EXPECT_FALSE(LoadScaledBitmap(0, 150));
}

TEST(DisplayScaleWin, PictureControlTakesThePictureOfItsScaleAndItsSize) {
    HWND picture = ::CreateWindowExW(0, L"Static", nullptr, WS_POPUP | SS_BITMAP, 0, 0, 10, 10,
                                     nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(picture, nullptr);
    for (int scale : {150, 100, 200}) {
        ShowScaledPicture(picture, IDB_LOGO, scale);
        auto shown =
            reinterpret_cast<HBITMAP>(::SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(BitmapSize(shown).cx, ScalePixels(176, scale));
        RECT rect{};
        ::GetWindowRect(picture, &rect);
        EXPECT_EQ(rect.right - rect.left, ScalePixels(176, scale)) << scale;
        EXPECT_EQ(rect.bottom - rect.top, ScalePixels(32, scale)) << scale;
    }
    ::DestroyWindow(picture);
}

TEST(DisplayScaleWin, ButtonOfAScaleTakesItsPicturesAndMaskOfThatScale) {
    HWND host = ::CreateWindowExW(0, L"Static", nullptr, WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    HWND child = ::CreateWindowExW(0, L"Button", nullptr, WS_CHILD | BS_OWNERDRAW, 10, 10, 5, 5,
                                   host, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    ShapedButton button;
    ASSERT_TRUE(button.Subclass(child));
    button.SetImageScale(150);
    button.LoadBitmaps(nullptr, IDB_UPLOAD_CANCEL, 0, 0, 0, IDB_UPLOAD_CANCEL_MASK);
    RECT rect{};
    ::GetWindowRect(child, &rect);
    // The mask sizes the button: 100 x 30 at 100 %.
    EXPECT_EQ(rect.right - rect.left, 150);
    EXPECT_EQ(rect.bottom - rect.top, 45);
    // The rounded corners are outside its region, the middle of each edge inside.
    win::UniqueRgn region(::CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(::GetWindowRgn(child, region.get()), ERROR);
    EXPECT_FALSE(::PtInRegion(region.get(), 0, 0));
    EXPECT_TRUE(::PtInRegion(region.get(), 75, 0));
    EXPECT_TRUE(::PtInRegion(region.get(), 0, 22));
    EXPECT_FALSE(::PtInRegion(region.get(), 149, 44));
    ::DestroyWindow(host);
}

TEST(DisplayScaleWin, ProgramIconHoldsAnImageForTheIconSizesOfEveryScale) {
    // The small icon sizes of 100 to 200 % (16 to 32) and the large ones (32 to 64), each an
    // image of its own in the icon's directory, so none is stretched from another size.
    HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(IDI_SNAPWICK), RT_GROUP_ICON);
    ASSERT_NE(found, nullptr);
    const auto* directory = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
    ASSERT_NE(directory, nullptr);
    // The group's header (reserved, type, count: three WORDs), then 14-byte entries that start
    // with the width in a BYTE.
    constexpr size_t kHeader = 6;
    constexpr size_t kEntry = 14;
    const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        sizes.push_back(directory[kHeader + i * kEntry]);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64}));
    for (int size : sizes) {
        win::UniqueIcon icon = LoadProgramIconOfSize(size);
        ASSERT_TRUE(icon) << size;
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon.get(), &info)) << size;
        win::UniqueBitmap mask(info.hbmMask);
        win::UniqueBitmap colour(info.hbmColor);
        ASSERT_TRUE(colour) << size;
        EXPECT_EQ(BitmapSize(colour.get()).cx, size);
    }
}

}  // namespace
