/*
 * Posts the quit request to the window found by title, then polls the owning process's exit code
 * until it ends or the time runs out.
 */
#include "app/quit_request_win.h"

#include "ui/messages_win.h"
#include "win32/handles_win.h"

void RequestRunningInstanceToQuit(DWORD maxWait) {
    const HWND editor = ::FindWindowW(nullptr, kEditorWindowTitle);
    if (editor == nullptr) {
        return;
    }
    DWORD processId = 0;
    ::GetWindowThreadProcessId(editor, &processId);
    // Opened before the request is posted, so the handle still refers to this process even if it
    // quits at once.
    const win::UniqueKernelHandle process(
        ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    if (!process) {
        return;
    }
    ::PostMessageW(editor, UM_QUIT_REQUEST, 0, 0);

    // A first read that fails leaves the code at 0 and ends the wait.
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.get(), &exitCode);
    const ULONGLONG deadline = ::GetTickCount64() + maxWait;
    while (exitCode == STILL_ACTIVE && ::GetTickCount64() < deadline) {
        if (!::GetExitCodeProcess(process.get(), &exitCode)) {
            break;
        }
        ::Sleep(10);
    }
}
