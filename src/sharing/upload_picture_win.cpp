#include "sharing/upload_picture_win.h"

#include "win32/trace_win.h"
#include "canvas/canvas_export_win.h"
#include "settings/app_settings.h"
#include "sharing/upload_dialog_win.h"
#include "win32/com_win.h"

namespace {

constexpr wchar_t kTransferFailedText[] = L"There was a problem while uploading. Transfer failed!";

}  // namespace

bool UploadPicture(HWND owner, CanvasExport& picture, bool addToExisting,
                   const std::wstring& workOrder, const AppSettings& settings) {
    trace::Mark("submit");
    // Declared before the dialog, so it outlives the dialog and its worker.
    win::ComPtr<IStream> jpeg;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &jpeg)) || !jpeg) {
        return false;
    }
    int endCode = kUploadEndFailed;
    // Without a picture there is nothing worth sending: an empty file would only make an empty
    // change request on the server.
    if (picture.SaveToStream(jpeg.Get())) {
        const LARGE_INTEGER start{};
        jpeg->Seek(start, STREAM_SEEK_SET, nullptr);
        trace::Mark("upload");
        UploadDialog upload(jpeg.Get(), addToExisting, workOrder, settings);
        endCode = static_cast<int>(upload.DoModal(owner));
        trace::MarkEnd("uploaded");
    }
    switch (endCode) {
        case kUploadEndSucceeded:
            return true;
        case kUploadEndCancelled:
            return false;
        default:
            ::MessageBoxW(owner, kTransferFailedText, L"Error", MB_ICONERROR);
            return false;
    }
}
