// The handle owners: exactly one owner closes a handle, moves hand it on, release gives it away,
// and the select guard puts back what was selected.
#include "win32/handles_win.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// GetObjectType answers 0 for a handle that no longer names a GDI object, which is how the tests
// see that an owner has closed one.
bool IsLiveGdiObject(HGDIOBJ object) {
    return ::GetObjectType(object) != 0;
}

// The kernel counterpart: the query fails once the handle is closed. Windows may give the same
// value to a later handle, so ask before opening another.
bool IsLiveKernelHandle(HANDLE handle) {
    DWORD flags = 0;
    return ::GetHandleInformation(handle, &flags) != FALSE;
}

TEST(UniqueHandle, MovesHandTheHandleOnAndOnlyTheLastOwnerClosesIt) {
    HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(IsLiveGdiObject(brush));
    {
        win::UniqueBrush first(brush);
        win::UniqueBrush second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(first.get(), nullptr);
        EXPECT_EQ(second.get(), brush);

        win::UniqueBrush third;
        third = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(third.get(), brush);

        // Moving onto itself keeps the handle.
        win::UniqueBrush& same = third;
        // An assignment that closed its old handle before taking the new one would delete the
        // brush here.
        third = std::move(same);
        EXPECT_EQ(third.get(), brush);
        EXPECT_TRUE(IsLiveGdiObject(brush));
    }
    EXPECT_FALSE(IsLiveGdiObject(brush));
}

TEST(UniqueHandle, AssignmentAndResetCloseWhatWasOwnedBefore) {
    HANDLE a = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE b = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    win::UniqueKernelHandle owner(a);
    win::UniqueKernelHandle other(b);
    // Closes a and takes over b; other no longer owns b, so it is closed once, by the reset below.
    owner = std::move(other);
    EXPECT_FALSE(IsLiveKernelHandle(a));
    EXPECT_TRUE(IsLiveKernelHandle(b));
    owner.reset();
    EXPECT_FALSE(IsLiveKernelHandle(b));
    EXPECT_FALSE(owner);
}

TEST(UniqueHandle, ReleaseGivesTheHandleAwayWithoutClosingIt) {
    HBITMAP bitmap = ::CreateBitmap(4, 4, 1, 32, nullptr);
    {
        win::UniqueBitmap owner(bitmap);
        EXPECT_EQ(owner.release(), bitmap);
        EXPECT_FALSE(owner);
    }
    EXPECT_TRUE(IsLiveGdiObject(bitmap));
    ::DeleteObject(bitmap);
}

TEST(UniqueHandle, FilesKnowBothOfTheirNoHandleValues) {
    // A file owner counts both null and INVALID_HANDLE_VALUE, CreateFileW's failure value, as
    // empty.
    EXPECT_FALSE(win::UniqueFile());
    EXPECT_FALSE(win::UniqueFile(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(win::UniqueFile(nullptr));
    wchar_t folder[MAX_PATH] = {};
    wchar_t path[MAX_PATH] = {};
    ASSERT_NE(::GetTempPathW(MAX_PATH, folder), 0u);
    // With 0 as its number GetTempFileNameW creates the file itself, so CREATE_ALWAYS below
    // truncates an existing one.
    ASSERT_NE(::GetTempFileNameW(folder, L"swk", 0, path), 0u);
    HANDLE handle = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    {
        win::UniqueFile file(handle);
        EXPECT_TRUE(file);
    }
    EXPECT_FALSE(IsLiveKernelHandle(handle));
    // Opened with no sharing, the file could not be deleted while its handle was open.
    EXPECT_TRUE(::DeleteFileW(path));
}

TEST(SelectGuard, PutsBackWhatWasSelectedBefore) {
    win::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    const HGDIOBJ before = ::GetCurrentObject(dc.get(), OBJ_BRUSH);
    win::UniqueBrush brush(::CreateSolidBrush(RGB(9, 9, 9)));
    {
        // The guard ends before the brush's owner does, so the brush is out of the DC when it is
        // deleted.
        win::SelectGuard select(dc.get(), brush.get());
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BRUSH), brush.get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BRUSH), before);
}

}  // namespace
