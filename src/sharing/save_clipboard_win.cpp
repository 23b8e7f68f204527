// Saving the composed picture to a file the user chooses, and copying it to the clipboard.
#include "editor/snapwick_dlg_win.h"

#include <commdlg.h>

#include <vector>

#include "canvas/canvas_export_win.h"

void CSnapwickDlg::SaveToDisk() {
    std::vector<wchar_t> path(32768, L'\0');
    wcscpy(path.data(), L"*.jpg");
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = m_hWnd;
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
    if (!Export().SaveToFile(chosen)) {
        const std::wstring text = L"The picture could not be saved to " + chosen + L".";
        ::MessageBoxW(m_hWnd, text.c_str(), L"Error", MB_ICONERROR);
    }
}

void CSnapwickDlg::CopyToClipboard() {
    win::UniqueBitmap bitmap = Export().CreateComposedBitmap();
    if (bitmap && ::OpenClipboard(m_hWnd)) {
        if (::EmptyClipboard() && ::SetClipboardData(CF_BITMAP, bitmap.get()) != nullptr) {
            // The clipboard owns the bitmap from now on.
            (void)bitmap.release();
        }
        ::CloseClipboard();
    }
    ::MessageBeep(MB_OK);
}
