#include "sharing/save_picture_win.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "canvas/canvas_export_win.h"
#include "sharing/picture_file.h"

namespace {

// The longest path the save dialog hands back, in UTF-16 units.
constexpr size_t kMaxPathUnits = 32768;

}  // namespace

void SavePictureAs(HWND owner, CanvasExport& picture) {
    std::vector<wchar_t> path(kMaxPathUnits, L'\0');
    wcscpy(path.data(), L"*.jpg");
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    // The dialog adds the chosen type's extension to a name typed without one; "jpg" is the
    // first type's and stands where a type has none of its own.
    dialog.lpstrFilter = L"JPEG (*.jpg)\0*.jpg\0PNG (*.png)\0*.png\0";
    dialog.nFilterIndex = kSaveTypeJpeg;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrDefExt = L"jpg";
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (!::GetSaveFileNameW(&dialog)) {
        return;
    }
    const std::wstring chosen(path.data());
    const PictureFormat format = SaveFormatFor(chosen, static_cast<int>(dialog.nFilterIndex));
    // A screenshot the user believes safe must really be on disk: a failed save is said.
    if (!WritePictureFile(picture, chosen, PictureFileMode::Replace, format)) {
        const std::wstring text = L"The picture could not be saved to " + chosen + L".";
        ::MessageBoxW(owner, text.c_str(), L"Error", MB_ICONERROR);
    }
}
