// Submitting the composed picture to the change-request server.
#include "editor/snapwick_dlg_win.h"

#include <objbase.h>

#include <memory>

#include "app/trace_win.h"
#include "canvas/canvas_export_win.h"
#include "sharing/dlg_upload_win.h"

namespace {

constexpr wchar_t kTransferFailedText[] = L"There was a problem while uploading. Transfer failed!";

struct ReleaseStream {
    void operator()(IStream* stream) const noexcept { stream->Release(); }
};

}  // namespace

void CSnapwickDlg::SubmitToServer() {
    trace::Mark("submit");
    IStream* created = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &created)) || created == nullptr) {
        return;
    }
    // Declared before the dialog, so it outlives the dialog and its worker.
    const std::unique_ptr<IStream, ReleaseStream> picture(created);

    int endCode = kUploadEndFailed;
    // Without a picture there is nothing worth sending: an empty file would only make an empty
    // change request on the server.
    if (Export().SaveToStream(picture.get())) {
        const LARGE_INTEGER start{};
        picture->Seek(start, STREAM_SEEK_SET, nullptr);
        const BOOL addToExisting = m_dlgSubmit.IsCreateCrChecked() ? FALSE : TRUE;
        trace::Mark("upload");
        CDlgUpload upload(picture.get(), addToExisting, m_dlgSubmit.WorkOrderText(), m_settings);
        endCode = static_cast<int>(upload.DoModal(m_hWnd));
        trace::MarkEnd("uploaded");
    }

    switch (endCode) {
        case kUploadEndSucceeded:
            // The page is open in the browser; the program goes back to the notification area.
            ::ShowWindow(m_hWnd, SW_HIDE);
            break;
        case kUploadEndCancelled:
            break;
        default:
            ::MessageBoxW(m_hWnd, kTransferFailedText, L"Error", MB_ICONERROR);
            break;
    }
}
