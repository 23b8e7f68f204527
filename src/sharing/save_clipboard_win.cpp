#include "sharing/save_clipboard_win.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "canvas/canvas_export_win.h"
#include "sharing/picture_file_win.h"

namespace {

// The longest path the save dialog hands back, in UTF-16 units.
constexpr size_t kMaxPathUnits = 32768;

}  // namespace

void SavePictureAs(HWND owner, CCanvasExport& picture) {
    std::vector<wchar_t> path(kMaxPathUnits, L'\0');
    wcscpy(path.data(), L"*.jpg");
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"Image Files (*.jpg)\0*.jpg\0";
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrDefExt = L"jpg";
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (!::GetSaveFileNameW(&dialog)) {
        return;
    }
    const std::wstring chosen(path.data());
    // A screenshot the user believes safe must really be on disk: a failed save is said.
    if (!WritePictureFile(picture, chosen, PictureFileMode::Replace)) {
        const std::wstring text = L"The picture could not be saved to " + chosen + L".";
        ::MessageBoxW(owner, text.c_str(), L"Error", MB_ICONERROR);
    }
}

void CopyPictureToClipboard(HWND owner, CCanvasExport& picture) {
    win::UniqueBitmap bitmap = picture.CreateComposedBitmap();
    if (bitmap && ::OpenClipboard(owner)) {
        if (::EmptyClipboard() && ::SetClipboardData(CF_BITMAP, bitmap.get()) != nullptr) {
            // The clipboard owns the bitmap from now on.
            (void)bitmap.release();
        }
        ::CloseClipboard();
    }
    ::MessageBeep(MB_OK);
}
