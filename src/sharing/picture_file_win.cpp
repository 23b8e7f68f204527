#include "sharing/picture_file_win.h"

#include <windows.h>

#include "canvas/canvas_export_win.h"
#include "sharing/safe_file_win.h"

bool WritePictureFile(CCanvasExport& picture, const std::wstring& path, PictureFileMode mode) {
    // Without a picture to write no file is touched. The JPEG goes into the new file strip by
    // strip as it is composed; a failure partway leaves the target as it was.
    if (!picture.HasOutput()) {
        return false;
    }
    const FileWriter write = [&picture](HANDLE file) {
        CFileJpegSink sink(file);
        return picture.WriteJpeg(sink);
    };
    return mode == PictureFileMode::Replace ? WriteFileReplacing(path, write)
                                            : WriteNewFile(path, write);
}
