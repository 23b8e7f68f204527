// The upload dialog run modally against a loopback server: how it ends, what it shows, and
// that neither Cancel nor the thread's quit message leaves its worker behind.
#include "sharing/upload_dialog_win.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "resources/resource.h"
#include "ui/messages_win.h"
#include "win/sharing/loopback_http_server.h"

namespace sharing_win_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Mode = LoopbackHttpServer::Mode;

constexpr wchar_t kCaption[] = L"Uploading to Korvelnet";

// Records the pages the dialog would hand to the browser instead of opening them.
class RecordingUpload : public UploadDialog {
public:
    using UploadDialog::UploadDialog;

    std::vector<std::wstring> Pages() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_pages;
    }
    std::vector<DWORD> PageThreads() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_threads;
    }

protected:
    void OpenPage(const std::wstring& url) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pages.push_back(url);
        m_threads.push_back(::GetCurrentThreadId());
    }

private:
    std::mutex m_lock;
    std::vector<std::wstring> m_pages;
    std::vector<DWORD> m_threads;
};

struct ReleaseStream {
    void operator()(IStream* stream) const { stream->Release(); }
};
using StreamPtr = std::unique_ptr<IStream, ReleaseStream>;

StreamPtr PictureStream(size_t size) {
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
        return nullptr;
    }
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 29 + 5) & 0xFF);
    }
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return StreamPtr(stream);
}

HWND FindUploadDialog() {
    HWND dialog = ::FindWindowW(L"#32770", kCaption);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(dialog, &pid);
    return dialog != nullptr && pid == ::GetCurrentProcessId() ? dialog : nullptr;
}

HWND WaitForUploadDialog() {
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
        if (HWND dialog = FindUploadDialog()) {
            return dialog;
        }
        std::this_thread::sleep_for(20ms);
    }
    return nullptr;
}

// Waits until `window` has handled every message posted to its thread before this call: a message
// posted after them (a progress bar's range, which nothing else changes while the upload runs)
// is seen handled. False when the window went away or the time ran out.
bool HandledWhatWasPosted(HWND progressBar) {
    constexpr int kMarker = 1000;
    if (!::PostMessageW(progressBar, PBM_SETRANGE32, 0, kMarker)) {
        return false;
    }
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline && ::IsWindow(progressBar)) {
        if (::SendMessageW(progressBar, PBM_GETRANGE, FALSE, 0) == kMarker) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return text;
}

class UploadDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
        settings.m_servers = {{L"default.test", true}, {ServerText(), false}};
        settings.m_serverIndex = 1;
        settings.m_securityKey = L"KEY-1";
        DropQuitMessages();
    }
    void TearDown() override { DropQuitMessages(); }

    std::wstring ServerText() const {
        // A loopback server that speaks http, written with its scheme as a user keeps one.
        return L"http://127.0.0.1:" + std::to_wstring(server.Port()) + L"/dir";
    }

    static bool DropQuitMessages() {
        MSG msg;
        bool any = false;
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
            any = true;
        }
        return any;
    }

    // Runs the dialog modally on this thread while `drive` runs on another one.
    INT_PTR Run(RecordingUpload& dialog, std::function<void()> drive = {}) {
        std::thread driver;
        if (drive) {
            driver = std::thread(std::move(drive));
        }
        const INT_PTR code = dialog.DoModal(nullptr);
        if (driver.joinable()) {
            driver.join();
        }
        return code;
    }

    LoopbackHttpServer server;
    AppSettings settings{SettingsDefaults{L"default.test", L"DEFAULT-KEY"}};
};

TEST_F(UploadDialogTest, AcceptedUploadEndsWithOneAndHandsThePageOn) {
    server.SetScript({Mode::Answer,
                      "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1/cr/7\r\n"
                      "Content-Length: 0\r\n\r\n"});
    const StreamPtr picture = PictureStream(5000);
    RecordingUpload dialog(picture.get(), true, L" 42 ", settings);
    EXPECT_EQ(Run(dialog), kUploadEndSucceeded);
    EXPECT_EQ(dialog.Pages(), (std::vector<std::wstring>{L"http://127.0.0.1/cr/7"}));
    // Opened by the thread that lives on, not by the worker that ends right after.
    EXPECT_EQ(dialog.PageThreads(), (std::vector<DWORD>{::GetCurrentThreadId()}));

    ASSERT_TRUE(server.WaitForRequests(1, 5s));
    const LoopbackHttpServer::Request request = server.Requests().at(0);
    EXPECT_EQ(request.head.substr(0, request.head.find("\r\n")), "POST /dir/Korvel.php HTTP/1.1");
    EXPECT_NE(request.body.find("name=\"security_key\"\r\n\r\nKEY-1\r\n"), std::string::npos);
    EXPECT_NE(request.body.find("name=\"workorder_id\"\r\n\r\n 42 \r\n"), std::string::npos);
    EXPECT_EQ(request.body.size(), request.contentLength);
    // The boundary is a fresh GUID without its dashes.
    const std::string type = HeaderValue(request.head, "Content-Type").value_or("");
    const std::string boundary = type.substr(type.find("boundary=") + 9);
    EXPECT_EQ(boundary.size(), 32u);
    EXPECT_EQ(boundary.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(UploadDialogTest, RefusedUploadEndsWithTwoAndOpensNothing) {
    server.SetScript({Mode::Answer,
                      "HTTP/1.1 404 Not Found\r\nLocation: http://127.0.0.1/cr/7\r\n"
                      "Content-Length: 0\r\n\r\n"});
    const StreamPtr picture = PictureStream(5000);
    RecordingUpload dialog(picture.get(), false, L"42", settings);
    EXPECT_EQ(Run(dialog), kUploadEndFailed);
    EXPECT_TRUE(dialog.Pages().empty());
    ASSERT_TRUE(server.WaitForRequests(1, 5s));
    EXPECT_NE(server.Requests().at(0).body.find("name=\"workorder_id\"\r\n\r\n0\r\n"),
              std::string::npos);
}

TEST_F(UploadDialogTest, CancelEndsAStalledUploadWithThreeAndNoTrailer) {
    server.SetScript({Mode::StallBody, {}, 2000});
    const StreamPtr picture = PictureStream(16 * 1024 * 1024);
    RecordingUpload dialog(picture.get(), false, L"", settings, 3000);
    std::wstring target;
    int position = -1;
    bool stayedOpen = false;
    const INT_PTR code = Run(dialog, [&] {
        HWND window = WaitForUploadDialog();
        if (window == nullptr || !server.WaitForBodyBytes(2000, 10s)) {
            return;
        }
        target = WindowText(::GetDlgItem(window, IDC_UPLOAD_TARGET));
        position = static_cast<int>(
            ::SendMessageW(::GetDlgItem(window, IDC_UPLOAD_PROGRESS), PBM_GETPOS, 0, 0));
        // Enter, Escape and the close box leave the dialog alone.
        ::PostMessageW(window, WM_COMMAND, IDOK, 0);
        ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        stayedOpen = HandledWhatWasPosted(::GetDlgItem(window, IDC_UPLOAD_PROGRESS)) &&
                     FindUploadDialog() == window;
        ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_CANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window, IDC_UPLOAD_CANCEL)));
        // Wine does not end a blocked send when the handle closes; reading again frees it.
        std::this_thread::sleep_for(300ms);
        server.Release();
    });
    EXPECT_EQ(code, kUploadEndCancelled);
    EXPECT_EQ(target, L"Uploading to: " + ServerText());
    EXPECT_GE(position, 0);
    EXPECT_LT(position, 100);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(dialog.Pages().empty());
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    const LoopbackHttpServer::Request request = server.Requests().at(0);
    EXPECT_TRUE(request.closedEarly);
    EXPECT_LT(request.body.size(), request.contentLength);
}

// The report's message number is no secret: a copy with any other token, even one claiming
// success, neither ends the dialog nor makes it report success.
TEST_F(UploadDialogTest, ReportsOfAnotherSenderAreIgnored) {
    server.SetScript({Mode::StallBody, {}, 2000});
    const StreamPtr picture = PictureStream(16 * 1024 * 1024);
    RecordingUpload dialog(picture.get(), false, L"", settings, 3000);
    bool stayedOpen = false;
    const INT_PTR code = Run(dialog, [&] {
        HWND window = WaitForUploadDialog();
        if (window == nullptr || !server.WaitForBodyBytes(2000, 10s)) {
            return;
        }
        for (LPARAM token : {LPARAM{0}, LPARAM{1}, LPARAM{-1}}) {
            ::PostMessageW(window, UM_UPLOAD_DONE, kUploadSucceeded, token);
            ::SendMessageW(window, UM_UPLOAD_DONE, kUploadSucceeded, token);
        }
        stayedOpen = HandledWhatWasPosted(::GetDlgItem(window, IDC_UPLOAD_PROGRESS)) &&
                     FindUploadDialog() == window;
        ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_CANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window, IDC_UPLOAD_CANCEL)));
        std::this_thread::sleep_for(300ms);
        server.Release();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(code, kUploadEndCancelled);
    EXPECT_TRUE(dialog.Pages().empty());
}

TEST_F(UploadDialogTest, QuitMessageCancelsWaitsForTheWorkerAndStaysQueued) {
    server.SetScript({Mode::StallBody, {}, 2000});
    const StreamPtr picture = PictureStream(16 * 1024 * 1024);
    RecordingUpload dialog(picture.get(), false, L"", settings, 3000);
    const DWORD uiThread = ::GetCurrentThreadId();
    const auto started = Clock::now();
    const INT_PTR code = Run(dialog, [&] {
        if (WaitForUploadDialog() == nullptr || !server.WaitForBodyBytes(2000, 10s)) {
            return;
        }
        ::PostThreadMessageW(uiThread, WM_QUIT, 0, 0);
        std::this_thread::sleep_for(300ms);
        server.Release();
    });
    EXPECT_EQ(code, kUploadEndCancelled);
    EXPECT_LT(Clock::now() - started, 15s);
    // The dialog is gone and the quit message is left for the program's own loop.
    EXPECT_EQ(FindUploadDialog(), nullptr);
    EXPECT_TRUE(DropQuitMessages());
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    EXPECT_TRUE(server.Requests().at(0).closedEarly);
    EXPECT_TRUE(dialog.Pages().empty());
}

TEST_F(UploadDialogTest, CurrentServerOutOfRangeFailsWithoutConnecting) {
    settings.m_serverIndex = 7;
    const StreamPtr picture = PictureStream(100);
    RecordingUpload dialog(picture.get(), false, L"", settings);
    EXPECT_EQ(Run(dialog), kUploadEndFailed);
    EXPECT_TRUE(server.RequestsBeforeAProbe().empty());
}

}  // namespace
}  // namespace sharing_win_test
