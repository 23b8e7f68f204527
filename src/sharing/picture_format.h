// The formats a picture is saved in, and which one a save-dialog answer asks for.
#pragma once

#include <string>

enum class PictureFormat {
    Jpeg,  // quality 90, written strip by strip as the picture is composed
    Png,   // lossless 24-bit
};

// The save dialog's file types, in the order it lists them (its type index counts from 1).
constexpr int kSaveTypeJpeg = 1;
constexpr int kSaveTypePng = 2;

// The format of a file saved at `path` with the dialog's type `typeIndex` chosen: an extension
// the user typed that names a format decides (".png"; ".jpg", ".jpeg", ".jpe", ".jfif", in any
// case); any other name gets the chosen type's format.
PictureFormat SaveFormatFor(const std::wstring& path, int typeIndex);
