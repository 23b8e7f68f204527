// The composed picture written to a file as JPEG or PNG, through the safe writers: a save replaces
// the chosen file only once the whole new picture is on the disk; the e-mail's picture is a new
// file.
#pragma once

#include <string>

#include "sharing/picture_format.h"

class CanvasExport;

enum class PictureFileMode {
    Replace,    // the user's chosen file: the old one stays whole until the new one is complete
    CreateNew,  // a file of our own that must not exist yet
};

// False when nothing could be written (no picture, an empty crop, a redaction whose box did not
// hold, a failing encoder, a place that takes no file, a writer that threw); then no cut-off
// picture is left and an old file is unchanged.
bool WritePictureFile(CanvasExport& picture, const std::wstring& path, PictureFileMode mode,
                      PictureFormat format = PictureFormat::Jpeg);
