#include "sharing/upload_dialog_win.h"

#include <commctrl.h>
#include <objbase.h>
#include <process.h>

#include "resources/resource.h"
#include "sharing/upload_worker.h"
#include "ui/display_scale.h"
#include "ui/display_scale_win.h"
#include "ui/messages_win.h"
#include "ui/program_icon_win.h"
#include "ui/web_page.h"
#include "win32/random.h"
#include "win32/text_win.h"

namespace {

constexpr COLORREF kBackgroundColor = RGB(62, 114, 170);
constexpr COLORREF kTargetTextColor = RGB(255, 255, 255);
constexpr wchar_t kTargetPrefix[] = L"Uploading to: ";

// The picture stream as the upload reads it: its whole length, read from where it stands.
class StreamPicture : public IUploadPicture {
public:
    explicit StreamPicture(IStream* stream) : m_stream(stream) {
        STATSTG stat{};
        if (m_stream != nullptr && SUCCEEDED(m_stream->Stat(&stat, STATFLAG_NONAME))) {
            m_length = stat.cbSize.QuadPart;
        }
    }

    uint64_t Length() const override { return m_length; }

    size_t Read(uint8_t* buffer, size_t size) override {
        ULONG read = 0;
        if (m_stream == nullptr ||
            FAILED(m_stream->Read(buffer, static_cast<ULONG>(size), &read))) {
            return 0;
        }
        return read;
    }

private:
    IStream* m_stream;
    uint64_t m_length = 0;
};

std::wstring NewBoundary() {
    GUID guid{};
    if (FAILED(::CoCreateGuid(&guid))) {
        return BoundaryFromGuid(std::nullopt);
    }
    UploadGuid fields;
    fields.data1 = guid.Data1;
    fields.data2 = guid.Data2;
    fields.data3 = guid.Data3;
    for (size_t i = 0; i < fields.data4.size(); ++i) {
        fields.data4[i] = guid.Data4[i];
    }
    return BoundaryFromGuid(fields);
}

}  // namespace

UploadDialog::UploadDialog(IStream* picture, bool addToExisting, std::wstring workOrder,
                           const AppSettings& settings, DWORD timeoutMs)
    : Dialog(IDD_UPLOAD),
      m_icon(LoadProgramIcon()),
      m_background(::CreateSolidBrush(kBackgroundColor)),
      m_picture(picture),
      m_workOrder(std::move(workOrder)),
      m_addToExisting(addToExisting),
      m_serverUrl(settings.GetServerUrl()),
      m_postingUrl(settings.GetPostingUrl()),
      m_securityKey(settings.m_securityKey),
      m_transport(timeoutMs) {
    // Only the worker's report ends the dialog.
    IgnoreEnterAndEscape();
    OnCommand(IDC_UPLOAD_CANCEL, [this] { Cancel(); });
    On(UM_UPLOAD_DONE, CrackUploadDone([this](uint32_t, LPARAM token) { OnUploadDone(token); }));
    On(WM_CTLCOLORDLG, win::crack::CtlColor([this](HDC, HWND) { return m_background.get(); }));
    On(WM_DESTROY, win::crack::NoArgs([this] {
           // From here on the bar may be gone; the worker stops sending it the progress.
           m_progressBar.store(nullptr);
           return Default();
       }));
}

UploadDialog::~UploadDialog() {
    StopWorker();
}

INT_PTR UploadDialog::DoModal(HWND owner) {
    const INT_PTR ran = Dialog::DoModal(owner);
    StopWorker();
    if (m_endCode) {
        return *m_endCode;
    }
    // No report: the dialog could not be made, or the thread's quit message ended the modal
    // run first and the upload was cancelled for it.
    return ran == -1 ? kUploadEndFailed : kUploadEndCancelled;
}

BOOL UploadDialog::OnInitDialog() {
    ::SendMessageW(m_handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon.get()));
    ::SendMessageW(m_handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon.get()));

    HWND bar = Item(IDC_UPLOAD_PROGRESS);
    ::SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));

    ShowScaledPicture(Item(IDC_PANEL_PICTURE), IDB_UPLOAD_LOGO,
                      ImageScaleForDpi(WindowDpi(m_handle)));
    m_cancelButton.SubclassDlgItem(IDC_UPLOAD_CANCEL, m_handle);
    m_cancelButton.LoadBitmaps(nullptr, IDB_UPLOAD_CANCEL, IDB_UPLOAD_CANCEL, IDB_UPLOAD_CANCEL,
                               IDB_UPLOAD_CANCEL, IDB_UPLOAD_CANCEL_MASK);
    m_cancelButton.SetCursor(::LoadCursorW(nullptr, IDC_HAND));

    m_targetLabel.SubclassDlgItem(IDC_UPLOAD_TARGET, m_handle);
    const std::wstring target = kTargetPrefix + UploadTargetText(m_serverUrl, m_postingUrl);
    ::SetWindowTextW(m_targetLabel.Hwnd(), target.c_str());
    m_targetLabel.SetTextColor(kTargetTextColor);
    m_targetLabel.SetBkColor(kBackgroundColor);

    // The worker's only ways to the dialog: progress sent to the bar, the end posted here.
    m_progressBar.store(bar);
    m_reportTo = m_handle;
    // A value of this upload alone, which no other process knows: its report carries it.
    m_reportToken = static_cast<LPARAM>(win::Random64());
    m_thread.reset(reinterpret_cast<HANDLE>(
        ::_beginthreadex(nullptr, 0, &UploadDialog::WorkerMain, this, 0, nullptr)));
    if (!m_thread) {
        Report(kUploadFailed);
    }
    return TRUE;
}

unsigned __stdcall UploadDialog::WorkerMain(void* param) {
    auto* self = static_cast<UploadDialog*>(param);
    self->Report(self->RunWorker());
    return 0;
}

void UploadDialog::Report(uint32_t result) {
    m_workerResult = result;
    m_reported.store(true, std::memory_order_release);
    // Posted, so the worker never waits for the dialog; a dialog already gone drops it.
    ::PostMessageW(m_reportTo, UM_UPLOAD_DONE, result, m_reportToken);
}

void UploadDialog::OnUploadDone(LPARAM token) {
    // Any program can post this message number: only this upload's own report, and only once
    // the worker has made it, ends the dialog, and with the result the worker left, not with
    // whatever the message says.
    if (token != m_reportToken || !m_reported.load(std::memory_order_acquire) || m_endCode) {
        return;
    }
    if (m_workerResult == kUploadSucceeded && !m_page.empty()) {
        // From this thread, which lives on: the shell may hand the page to the browser through
        // DDE or COM after the call returns, which a thread about to end would cut short.
        OpenPage(m_page);
    }
    m_endCode = UploadDialogEndCode(m_workerResult);
    EndDialog(*m_endCode);
}

uint32_t UploadDialog::RunWorker() {
    StreamPicture picture(m_picture);
    const UploadJob job{m_postingUrl, m_securityKey, WorkOrderFor(m_addToExisting, m_workOrder),
                        NewBoundary()};
    // The page is opened by the dialog's thread once the report has arrived.
    const UploadCallbacks callbacks{[this](int percent) { ShowProgress(percent); },
                                    [this] { return m_cancelled.load(std::memory_order_relaxed); },
                                    [this](const std::wstring& url) { m_page = url; }};
    return RunUpload(job, picture, m_transport, win::ToThreadAnsi, callbacks);
}

void UploadDialog::ShowProgress(int percent) {
    // A block moves the bar by far less than a percent, and each send waits for the dialog's
    // thread: sending only new positions keeps a picture of megabytes from waiting thousands of
    // times for a bar that does not move.
    if (percent == m_shownPercent) {
        return;
    }
    if (HWND bar = m_progressBar.load()) {
        ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
        m_shownPercent = percent;
    }
}

void UploadDialog::OpenPage(const std::wstring& url) {
    OpenWebPage(url, SW_HIDE);
}

void UploadDialog::Cancel() {
    m_cancelled.store(true, std::memory_order_relaxed);
    m_transport.Abort();
}

void UploadDialog::StopWorker() {
    if (!m_thread) {
        return;
    }
    if (!m_endCode) {
        Cancel();
    }
    // The worker may be sending the progress to a window of this thread: serve sent messages
    // while waiting, and leave posted ones (the quit message among them) in the queue.
    HANDLE thread = m_thread.get();
    constexpr DWORD kRecheckMs = 100;
    for (;;) {
        const DWORD woke =
            ::MsgWaitForMultipleObjects(1, &thread, FALSE, kRecheckMs, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0) {
            break;
        }
        if (woke == WAIT_FAILED) {
            ::WaitForSingleObject(thread, INFINITE);
            break;
        }
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    m_thread.reset();
}
