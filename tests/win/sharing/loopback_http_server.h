// A tiny HTTP server on 127.0.0.1 for tests of the upload's HTTP client: it serves one request
// at a time on its own thread, records what arrived and answers as the test scripted it, or
// stalls in the middle of the body, or never answers.
#pragma once

#include <winsock2.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sharing_win_test {

class LoopbackHttpServer {
public:
    enum class Mode {
        Answer,       // read the whole body, then send the scripted answer
        StallBody,    // read `stallAfter` body bytes, then nothing more until released
        NeverAnswer,  // read the whole body and stay silent until released
    };

    struct Script {
        Mode mode = Mode::Answer;
        std::string answer = "HTTP/1.1 302 Found\r\nLocation: /cr/1\r\nContent-Length: 0\r\n\r\n";
        size_t stallAfter = 0;
    };

    struct Request {
        std::string head;  // request line and headers, up to the empty line
        std::string body;  // as far as it arrived
        size_t contentLength = 0;
        bool closedEarly = false;  // the client went away before the whole body arrived
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t Port() const { return m_port; }
    void SetScript(Script script);
    // Ends a stall or a silence; what the client sends afterwards is still read and recorded.
    void Release();

    // The requests served so far, each recorded once its connection is done with.
    std::vector<Request> Requests();
    // Waits until `count` requests are recorded; false on timeout.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout);
    // Waits until a request's head and at least `bodyBytes` of its body arrived.
    bool WaitForBodyBytes(size_t bodyBytes, std::chrono::milliseconds timeout);
    // The requests recorded before a request of the test's own, sent now and waited for: the
    // server serves one connection at a time in the order they came, so whatever a client sent
    // before this call is among them, also when it arrived late. Only while the script answers.
    std::vector<Request> RequestsBeforeAProbe();

    // A port on which nothing listens (bound once, then closed).
    static uint16_t UnusedPort();

private:
    void Serve();
    void ServeConnection(SOCKET client);
    bool WaitReleased();

    SOCKET m_listener = INVALID_SOCKET;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_changed;
    Script m_script;
    bool m_released = false;
    bool m_stopping = false;
    size_t m_bodyBytesSoFar = 0;
    std::vector<Request> m_requests;
};

// The value of a header in a request head (first match, name without case), if present.
std::optional<std::string> HeaderValue(const std::string& head, const std::string& name);

}  // namespace sharing_win_test
