#include "sharing/picture_file.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "canvas/canvas_export_win.h"
#include "sharing/picture_png.h"
#include "sharing/safe_file_win.h"

bool WritePictureFile(CanvasExport& picture, const std::wstring& path, PictureFileMode mode,
                      PictureFormat format) {
    // Without a picture to write no file is touched. The JPEG goes into the new file strip by
    // strip as it is composed; a failure partway leaves the target as it was.
    if (!picture.HasOutput()) {
        return false;
    }
    std::vector<uint8_t> png;
    try {
        if (format == PictureFormat::Png && !EncodePicturePng(picture, png)) {
            return false;
        }
    } catch (...) {
        // The encoder's memory for a large picture: a failed save, said as any other.
        return false;
    }
    const FileWriter write = [&picture, &png, format](HANDLE file) {
        if (format == PictureFormat::Png) {
            return WriteAllBytes(file, png.data(), png.size());
        }
        FileJpegSink sink(file);
        return picture.WriteJpeg(sink);
    };
    return mode == PictureFileMode::Replace ? WriteFileReplacing(path, write)
                                            : WriteNewFile(path, write);
}
