/*
 * Plays the server side of an HTTP upload so that a test can decide how its client is treated. The
 * constructor binds a listener and starts the thread in Serve, which hands each accepted socket to
 * ServeConnection; that copies the current script, parses the head, collects the body and ends by
 * answering, stalling or staying silent. The test's thread and the serving thread share the
 * script, the flags, the byte count and the recorded requests under m_lock, and m_changed wakes
 * whoever waits on them. A script must be set before the client connects, as a connection keeps
 * the copy it began with.
 */
#include "win/sharing/loopback_http_server.h"

#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace sharing_win_test {

namespace {

// Bounds each wait on a socket to 100 ms, so the serving thread gets back to checking m_stopping
// even when no client sends anything.
constexpr timeval kPoll{0, 100 * 1000};

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 0x7F could be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The server answers one request on each connection and then closes it, so a scripted HTTP answer
// says so, as HTTP/1.1 asks of such a server: without it a client may keep the connection for its
// next request and meet it closed (seen with two uploads in a row in a loaded run). An answer
// that names its own connection option, or is no HTTP answer, is sent as written.
std::string OneRequestPerConnection(const std::string& answer) {
    const size_t head = answer.find("\r\n\r\n");
    const size_t firstLine = answer.find("\r\n");
    if (answer.rfind("HTTP/1.", 0) != 0 || head == std::string::npos ||
        Lower(answer.substr(0, head)).find("\r\nconnection:") != std::string::npos) {
        return answer;
    }
    // The header goes in right after the status line: "HTTP/1.1 302 Found\r\nLocation: ..."
    // becomes "HTTP/1.1 302 Found\r\nConnection: close\r\nLocation: ...". The + 2 keeps the status
    // line's own line break in the first part.
    return answer.substr(0, firstLine + 2) + "Connection: close\r\n" + answer.substr(firstLine + 2);
}

// True also when the peer has closed, since select reports that as readable; the recv that follows
// then returns 0. Winsock ignores select's first argument.
bool Readable(SOCKET socket) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval poll = kPoll;
    return ::select(0, &set, nullptr, nullptr, &poll) > 0;
}

}  // namespace

std::optional<std::string> HeaderValue(const std::string& head, const std::string& name) {
    const std::string lowered = Lower(head);
    // The leading line break ties the match to the start of a header line, so neither the request
    // line nor the tail of a longer header name can match.
    const size_t at = lowered.find("\r\n" + Lower(name) + ":");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // Skips the line break, the name and the colon. In "GET / HTTP/1.1\r\nHost: x\r\n" the match
    // is at 14, so start is 14 + 2 + 4 + 1 = 21, and the loop moves it past the space to 22.
    size_t start = at + 2 + name.size() + 1;
    while (start < head.size() && head[start] == ' ') {
        ++start;
    }
    const size_t end = head.find("\r\n", start);
    return head.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

LoopbackHttpServer::LoopbackHttpServer() {
    WSADATA data{};
    ::WSAStartup(MAKEWORD(2, 2), &data);
    m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(m_listener, 4);
    int length = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, because Serve uses the listener at once.
    m_thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
        // The join below must come before the listener is closed, as the thread still polls it.
        m_released = true;
    }
    m_changed.notify_all();
    m_thread.join();
    ::closesocket(m_listener);
    ::WSACleanup();
}

uint16_t LoopbackHttpServer::UnusedPort() {
    WSADATA data{};
    ::WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int length = sizeof(address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::closesocket(probe);
    ::WSACleanup();
    return ntohs(address.sin_port);
}

void LoopbackHttpServer::SetScript(Script script) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_script = std::move(script);
    // Arms the next stall or silence; a Release made before this call does not carry over.
    m_released = false;
}

void LoopbackHttpServer::Release() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Stays set until the next SetScript, so a stall reached after the release does not wait
        // at all.
        m_released = true;
    }
    m_changed.notify_all();
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

bool LoopbackHttpServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_lock);
    // Counts all requests since construction, because SetScript does not clear the list.
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

bool LoopbackHttpServer::WaitForBodyBytes(size_t bodyBytes, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_bodyBytesSoFar >= bodyBytes; });
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::RequestsBeforeAProbe() {
    constexpr char kProbe[] = "GET /probe-of-the-test HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_port);
    if (::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        ::send(probe, kProbe, sizeof(kProbe) - 1, 0);
    }
    ::closesocket(probe);
    // The trailing space in the prefix ends the path, so a longer path that begins the same way is
    // not taken for the probe.
    const auto isProbe = [&](const Request& request) {
        return request.head.rfind("GET /probe-of-the-test ", 0) == 0;
    };
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait_for(lock, std::chrono::seconds(10),
                       [&] { return std::any_of(m_requests.begin(), m_requests.end(), isProbe); });
    const auto found = std::find_if(m_requests.begin(), m_requests.end(), isProbe);
    if (found == m_requests.end()) {
        ADD_FAILURE() << "the server did not record the test's probe";
    }
    // The range ends before the probe, which itself stays in m_requests. After a timeout found is
    // the end, so everything recorded is returned along with the test failure.
    return {m_requests.begin(), found};
}

bool LoopbackHttpServer::WaitReleased() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [&] { return m_released || m_stopping; });
    // Stopping wins over released, so a destructor that ends a stall makes ServeConnection give up
    // instead of reading on.
    return !m_stopping;
}

void LoopbackHttpServer::Serve() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_stopping) {
                return;
            }
        }
        if (!Readable(m_listener)) {
            continue;
        }
        SOCKET client = ::accept(m_listener, nullptr, nullptr);
        if (client != INVALID_SOCKET) {
            ServeConnection(client);
            ::closesocket(client);
        }
    }
}

void LoopbackHttpServer::ServeConnection(SOCKET client) {
    Script script;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        script = m_script;
        // The count belongs to the current connection; without the reset, WaitForBodyBytes could
        // be satisfied by the previous upload.
        m_bodyBytesSoFar = 0;
    }
    Request request;
    std::string received;
    char buffer[16384];
    // Reads what is there; false when the client closed, failed or the server stops.
    auto receive = [&]() -> bool {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_stopping) {
                    return false;
                }
            }
            if (!Readable(client)) {
                continue;
            }
            const int n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                return false;
            }
            received.append(buffer, static_cast<size_t>(n));
            return true;
        }
    };
    auto record = [&] {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_requests.push_back(request);
        }
        m_changed.notify_all();
    };

    size_t headEnd;
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
        if (!receive()) {
            return;
        }
        // Not HTTP (a TLS handshake starts with a byte below the letters): hang up, so the
        // client fails at once instead of waiting for an answer.
        if (!received.empty() && (received[0] < 'A' || received[0] > 'Z')) {
            return;
        }
    }
    // The + 2 keeps the last header's line break and the + 4 below drops the empty line too. What
    // remains in received is the start of the body that came along with the head.
    request.head = received.substr(0, headEnd + 2);
    received.erase(0, headEnd + 4);
    request.contentLength = std::stoul(HeaderValue(request.head, "Content-Length").value_or("0"));
    // Such a client holds its body back until it sees this interim answer.
    if (Lower(HeaderValue(request.head, "Expect").value_or("")) == "100-continue") {
        const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        ::send(client, kContinue, sizeof(kContinue) - 1, 0);
    }

    // Reads body bytes until `until` arrived; false when the client stopped sending first.
    auto readBody = [&](size_t until) -> bool {
        for (;;) {
            // Takes over bytes already received before reading more, so a body that arrived with
            // the head counts, and a second call continues where the first stopped.
            request.body += received;
            received.clear();
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_bodyBytesSoFar = request.body.size();
            }
            m_changed.notify_all();
            if (request.body.size() >= until) {
                return true;
            }
            if (!receive()) {
                return false;
            }
        }
    };

    if (script.mode == Mode::StallBody) {
        // The smaller value keeps a short body from being waited on forever: with stallAfter 2000
        // and a length of 500 it stops at 500. One read can bring up to 16384 bytes, so the body
        // may already be past the mark when the stall begins.
        const bool whole = readBody(std::min(script.stallAfter, request.contentLength));
        // The client is left to fill its buffers: nothing is read until the test says so.
        if (!whole || !WaitReleased()) {
            request.closedEarly = true;
            record();
            return;
        }
    }
    if (!readBody(request.contentLength)) {
        request.closedEarly = true;
        record();
        return;
    }
    if (script.mode == Mode::NeverAnswer) {
        // The result does not matter here: released or stopping, the request is recorded and the
        // connection closes without an answer.
        WaitReleased();
        record();
        return;
    }
    const std::string answer = OneRequestPerConnection(script.answer);
    ::send(client, answer.data(), static_cast<int>(answer.size()), 0);
    ::shutdown(client, SD_SEND);
    // Recorded after the answer is sent, so a client can finish before its request shows up; tests
    // call WaitForRequests before they look at Requests.
    record();
}

}  // namespace sharing_win_test
