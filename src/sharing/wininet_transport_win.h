// The upload's HTTP client on WinINet: one POST request per object, over a session and a
// connection of its own.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <mutex>
#include <string>

#include "sharing/upload_worker.h"
#include "win32/handles_win.h"

class WinInetTransport : public IUploadTransport {
public:
    // How long connecting, sending and waiting for the answer may each take, so that a silent
    // server cannot hold the upload forever.
    static constexpr DWORD kDefaultTimeoutMs = 30000;

    explicit WinInetTransport(DWORD timeoutMs = kDefaultTimeoutMs);
    ~WinInetTransport() override;

    WinInetTransport(const WinInetTransport&) = delete;
    WinInetTransport& operator=(const WinInetTransport&) = delete;

    bool Open(const HttpUrl& target) override;
    void AddHeader(std::wstring_view header) override;
    bool BeginRequest(uint32_t contentLength) override;
    bool Write(std::string_view bytes) override;
    bool EndRequest() override;
    std::wstring QueryStatusCode() override;
    std::wstring QueryLocation() override;

    // From any thread: closes the request, the connection and the session, so that a call
    // blocked on the network returns where the platform allows it, and every later call fails.
    // A request that was begun and never ended leaves its connection unusable: it is never
    // handed to a later upload (see ForgetIdleConnections).
    void Abort() noexcept;

private:
    // The request handle, or null once aborted. The handle stays valid for the call that uses
    // it only as far as WinINet allows closing a handle that another thread is using, which is
    // how WinINet cancels.
    HINTERNET CurrentRequest();
    std::wstring QueryText(DWORD infoLevel);
    // Closes the connections WinINet keeps open for later requests. Wine's WinINet keeps the
    // connection of a request that was closed half-sent when an earlier request had used it, and
    // hands it to the next request to the same server, whose bytes then go into the old body.
    static void ForgetIdleConnections() noexcept;
    // Hands what Write gathered to WinINet.
    bool SendPending();

    DWORD m_timeoutMs;
    std::mutex m_lock;
    bool m_aborted = false;
    // A request was begun and its answer has not been read: its connection is not fit for
    // another request.
    bool m_unfinished = false;
    win::UniqueInternet m_session;
    win::UniqueInternet m_connection;
    win::UniqueInternet m_request;
    // Bytes written but not yet handed over: the body comes in blocks of a kilobyte, and each
    // call into WinINet costs as much as sending many of them.
    std::string m_pending;
};
