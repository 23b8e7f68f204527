// An HTTP server on 127.0.0.1 that misbehaves on request: it serves every connection on a thread
// of its own, keeps connections open between requests as HTTP/1.1 servers do, and answers each
// request with the next reply of a queue that the test fills (a proper 302 when the queue is
// empty). The replies can reset the connection in the middle of the body, read nothing at all,
// answer before the body, send any bytes as the answer (huge headers, a status line that is not
// HTTP) or trickle the answer out byte by byte.
#pragma once

#include <winsock2.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sharing_win_test {

class FaultyHttpServer {
public:
    // What becomes of the connection after the answer.
    enum class After {
        KeepAlive,  // wait for the next request on it
        Close,      // an orderly close
        Reset,      // an abortive close: the client sees a reset
        Hold,       // keep it open and read nothing more until the server stops
    };

    struct Reply {
        // Nothing at all is read from the connection, not even the request head.
        bool readNothing = false;
        // Body bytes read before the answer; the rest is read after it (and recorded) unless the
        // connection ends first.
        size_t readBefore = std::numeric_limits<size_t>::max();
        // Then a silence: nothing read and nothing sent for this long.
        std::chrono::milliseconds pause{0};
        std::string answer = ProperAnswer();
        // Pause after each byte of the answer; zero sends it in one go.
        std::chrono::milliseconds trickle{0};
        After then = After::KeepAlive;
    };

    struct Request {
        size_t connection = 0;  // 1 for the first connection accepted, 2 for the next...
        std::string head;
        std::string body;  // as far as it arrived
        size_t contentLength = 0;
        bool whole = false;  // the whole body arrived
    };

    FaultyHttpServer();
    ~FaultyHttpServer();
    FaultyHttpServer(const FaultyHttpServer&) = delete;
    FaultyHttpServer& operator=(const FaultyHttpServer&) = delete;

    uint16_t Port() const { return m_port; }
    // Queues the reply for the next request that arrives without one.
    void Queue(Reply reply);

    std::vector<Request> Requests();
    // Waits until `count` requests are recorded (each once its answer has gone out or its
    // connection ended); false on timeout.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout);

    // 302 with a Location on this server, an empty body, the connection kept.
    static std::string ProperAnswer(const std::string& location = "/cr/1");

private:
    void Accept();
    void Serve(SOCKET client, size_t connection);
    bool Stopping();
    void Record(Request request);

    SOCKET m_listener = INVALID_SOCKET;
    uint16_t m_port = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stopping = false;
    std::deque<Reply> m_replies;
    std::vector<Request> m_requests;
    std::vector<SOCKET> m_clients;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

}  // namespace sharing_win_test
