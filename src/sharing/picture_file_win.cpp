#include "sharing/picture_file_win.h"

#include <windows.h>
#include <objidl.h>

#include "canvas/canvas_export_win.h"
#include "sharing/safe_file_win.h"
#include "win32/com_win.h"

bool WritePictureFile(CCanvasExport& picture, const std::wstring& path, PictureFileMode mode) {
    // Encoded in memory first, so a picture that cannot be made touches no file.
    win::ComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) {
        return false;
    }
    HGLOBAL memory = nullptr;
    STATSTG stat{};
    if (!picture.SaveToStream(stream.Get()) ||
        FAILED(::GetHGlobalFromStream(stream.Get(), &memory)) ||
        FAILED(stream->Stat(&stat, STATFLAG_NONAME))) {
        return false;
    }
    const size_t size = static_cast<size_t>(stat.cbSize.QuadPart);
    const void* bytes = ::GlobalLock(memory);
    if (bytes == nullptr) {
        return false;
    }
    const FileWriter write = [&](HANDLE file) { return WriteAllBytes(file, bytes, size); };
    const bool written = mode == PictureFileMode::Replace ? WriteFileReplacing(path, write)
                                                          : WriteNewFile(path, write);
    ::GlobalUnlock(memory);
    return written;
}
