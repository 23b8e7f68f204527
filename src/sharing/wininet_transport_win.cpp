#include "sharing/wininet_transport_win.h"

#include <cwchar>
#include <vector>

namespace {

constexpr DWORD_PTR kContext = 1;
constexpr DWORD kFirstQueryBytes = 1024;

void SetTimeouts(HINTERNET handle, DWORD timeoutMs) {
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                         INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        ::InternetSetOptionW(handle, option, &timeoutMs, sizeof(timeoutMs));
    }
}

// InternetConnect takes an IPv6 literal without the brackets a URL writes around it.
std::wstring ConnectHost(const std::wstring& host) {
    if (host.size() >= 2 && host.front() == L'[' && host.back() == L']') {
        return host.substr(1, host.size() - 2);
    }
    return host;
}

}  // namespace

WinInetTransport::WinInetTransport(DWORD timeoutMs) : m_timeoutMs(timeoutMs) {}

WinInetTransport::~WinInetTransport() {
    Abort();
}

bool WinInetTransport::Open(const HttpUrl& target) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_aborted) {
        return false;
    }
    m_session.reset(
        ::InternetOpenW(kUploadAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!m_session) {
        return false;
    }
    // Windows takes the timeouts from the session too; Wine only from the request.
    SetTimeouts(m_session.get(), m_timeoutMs);
    const std::wstring host = ConnectHost(target.host);
    m_connection.reset(::InternetConnectW(m_session.get(), host.c_str(), target.port, nullptr,
                                          nullptr, INTERNET_SERVICE_HTTP, 0, kContext));
    if (!m_connection) {
        return false;
    }
    // Redirects are not followed: the answer's Location is the page to show, not a place to
    // post the picture again. Certificates of secure servers are checked as WinINet does by
    // default. The cookie store is the user's browser's: an upload neither sends the browser's
    // cookies to the server nor lets the server's answer plant one there.
    DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION |
                  INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_COOKIES;
    if (target.secure) {
        flags |= INTERNET_FLAG_SECURE;
    }
    const std::wstring object = target.Object();
    m_request.reset(::HttpOpenRequestW(m_connection.get(), kUploadVerb, object.c_str(), nullptr,
                                       nullptr, nullptr, flags, kContext));
    if (!m_request) {
        return false;
    }
    SetTimeouts(m_request.get(), m_timeoutMs);
    return true;
}

HINTERNET WinInetTransport::CurrentRequest() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_request.get();
}

void WinInetTransport::AddHeader(std::wstring_view header) {
    HINTERNET request = CurrentRequest();
    if (request == nullptr) {
        return;
    }
    // Each added header ends with its line break.
    const std::wstring line = std::wstring(header) + L"\r\n";
    ::HttpAddRequestHeadersW(request, line.c_str(), static_cast<DWORD>(line.size()),
                             HTTP_ADDREQ_FLAG_ADD);
}

bool WinInetTransport::BeginRequest(uint32_t contentLength) {
    HINTERNET request = CurrentRequest();
    if (request == nullptr) {
        return false;
    }
    // The client sends Content-Length from the total, with its own Host and User-Agent.
    INTERNET_BUFFERSW buffers{};
    buffers.dwStructSize = sizeof(buffers);
    buffers.dwBufferTotal = contentLength;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_unfinished = true;
    }
    return ::HttpSendRequestExW(request, &buffers, nullptr, 0, kContext) != FALSE;
}

bool WinInetTransport::Write(std::string_view bytes) {
    // Small enough that what the progress bar shows is never far ahead of what went out.
    constexpr size_t kSendSize = 16 * 1024;
    if (CurrentRequest() == nullptr) {
        return false;
    }
    m_pending.append(bytes);
    return m_pending.size() < kSendSize || SendPending();
}

bool WinInetTransport::SendPending() {
    std::string_view bytes = m_pending;
    while (!bytes.empty()) {
        HINTERNET request = CurrentRequest();
        DWORD written = 0;
        if (request == nullptr ||
            !::InternetWriteFile(request, bytes.data(), static_cast<DWORD>(bytes.size()),
                                 &written) ||
            written == 0 || written > bytes.size()) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    m_pending.clear();
    return true;
}

bool WinInetTransport::EndRequest() {
    if (!SendPending()) {
        return false;
    }
    HINTERNET request = CurrentRequest();
    if (request == nullptr || !::HttpEndRequestW(request, nullptr, 0, kContext)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_unfinished = false;
    return true;
}

std::wstring WinInetTransport::QueryText(DWORD infoLevel) {
    HINTERNET request = CurrentRequest();
    if (request == nullptr) {
        return {};
    }
    // A zeroed buffer of 1024 bytes; when the header is longer, once more with the size the
    // client asks for and room for the terminator.
    std::vector<wchar_t> buffer(kFirstQueryBytes / sizeof(wchar_t), L'\0');
    DWORD bytes = kFirstQueryBytes;
    if (!::HttpQueryInfoW(request, infoLevel, buffer.data(), &bytes, nullptr)) {
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return {};
        }
        const DWORD needed = bytes + 2;
        buffer.assign(needed / sizeof(wchar_t) + 1, L'\0');
        bytes = needed;
        if (!::HttpQueryInfoW(request, infoLevel, buffer.data(), &bytes, nullptr)) {
            return {};
        }
    }
    return std::wstring(buffer.data(), ::wcsnlen(buffer.data(), buffer.size()));
}

std::wstring WinInetTransport::QueryStatusCode() {
    return QueryText(HTTP_QUERY_STATUS_CODE);
}

std::wstring WinInetTransport::QueryLocation() {
    return QueryText(HTTP_QUERY_LOCATION);
}

void WinInetTransport::Abort() noexcept {
    std::lock_guard<std::mutex> lock(m_lock);
    m_aborted = true;
    // The request first, then what it was made from.
    m_request.reset();
    m_connection.reset();
    m_session.reset();
    // Once no call uses the request any more (at the latest when its owner destroys the
    // transport after the worker has ended), its connection has gone back to WinINet.
    if (m_unfinished) {
        ForgetIdleConnections();
    }
}

void WinInetTransport::ForgetIdleConnections() noexcept {
    // Wine closes the idle connections for this option; Windows re-reads its settings. Neither
    // changes what a later request sends.
    ::InternetSetOptionW(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
}
