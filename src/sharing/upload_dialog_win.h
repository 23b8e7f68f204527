// The upload dialog: it shows where the picture goes and how far the upload is, runs the upload
// on a worker thread and lets the user cancel. Only the worker's report ends it, so the user
// cannot close it by Enter, Escape or the close box.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <atomic>
#include <optional>
#include <string>

#include "settings/app_settings.h"
#include "sharing/upload_request.h"
#include "sharing/wininet_transport_win.h"
#include "ui/shaped_button_win.h"
#include "ui/color_static_win.h"
#include "win32/dialog_win.h"
#include "win32/handles_win.h"

class UploadDialog : public win::Dialog {
public:
    // The picture stays the caller's, positioned at its start; the settings are read here.
    // The caller keeps the picture alive until the dialog object is gone: DoModal and the
    // destructor both wait for the worker.
    UploadDialog(IStream* picture, bool addToExisting, std::wstring workOrder,
                 const AppSettings& settings,
                 DWORD timeoutMs = WinInetTransport::kDefaultTimeoutMs);
    ~UploadDialog() override;

    // Runs the upload to its end: kUploadEndSucceeded, kUploadEndFailed or kUploadEndCancelled.
    // When the thread's quit message ends the modal run first, the upload is cancelled, the
    // worker is waited for and the result is kUploadEndCancelled; the quit message stays
    // queued for the loops further out.
    INT_PTR DoModal(HWND owner) override;

protected:
    BOOL OnInitDialog() override;

    // Hands the server's page (an http or https URL) to the browser. Runs on the dialog's
    // thread, once the worker has reported success.
    virtual void OpenPage(const std::wstring& url);

private:
    static unsigned __stdcall WorkerMain(void* param);
    uint32_t RunWorker();
    // On the worker (or in place of one that could not start): the result, left for the dialog
    // and announced to it.
    void Report(uint32_t result);
    void OnUploadDone(LPARAM token);
    // On the worker: a synchronous message to the bar, served by the dialog's modal loop.
    void ShowProgress(int percent);
    // Raises the cancel flag and cuts the connection, so that a call blocked on a silent
    // server returns where the platform allows it.
    void Cancel();
    // Cancels unless the worker has reported, then waits for it to end.
    void StopWorker();

    win::UniqueIcon m_icon;
    win::UniqueBrush m_background;
    IStream* m_picture;
    // Kept until the worker has ended, which may be after the window is gone.
    win::UniqueKernelHandle m_thread;
    std::wstring m_workOrder;
    bool m_addToExisting;
    std::atomic<bool> m_cancelled{false};
    // The progress bar while the dialog window lives; the worker sends it the progress.
    std::atomic<HWND> m_progressBar{nullptr};
    // The position the worker last sent the bar; only the worker touches it.
    int m_shownPercent = -1;
    ColorStatic m_targetLabel;
    ShapedButton m_cancelButton;

    // What the worker reads, copied before it starts.
    std::wstring m_serverUrl;
    std::wstring m_postingUrl;
    std::wstring m_securityKey;
    HWND m_reportTo = nullptr;
    LPARAM m_reportToken = 0;
    WinInetTransport m_transport;

    // What the worker leaves for the dialog: written before m_reported is raised, read after.
    std::wstring m_page;
    uint32_t m_workerResult = kUploadFailed;
    std::atomic<bool> m_reported{false};

    std::optional<INT_PTR> m_endCode;  // set when the worker's report ended the dialog
};
