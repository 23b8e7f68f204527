/*
 * Accepts loopback connections on one thread and serves each on another, where Serve pairs an
 * incoming request with a queued Reply and stores what it received as a Request. The mutex m_lock
 * guards the stop flag, the queue, the records and, while the acceptor runs, the thread list.
 * Sockets are polled before they are read or accepted from, so the threads notice the stop flag,
 * and the destructor can join them.
 */
#include "win/sharing/faulty_http_server.h"

#include <ws2tcpip.h>

#include <algorithm>

#include "win/sharing/loopback_http_server.h"

namespace sharing_win_test {

namespace {

// The second field is in microseconds: 50 ms, about the longest that an idle wait overlooks the
// stop flag.
constexpr timeval kPoll{0, 50 * 1000};

// Also true when the peer has closed, which recv then reports, and for a listener with a
// connection waiting. A failed select counts as not readable.
bool Readable(SOCKET socket) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval poll = kPoll;
    return ::select(0, &set, nullptr, nullptr, &poll) > 0;
}

}  // namespace

FaultyHttpServer::FaultyHttpServer() {
    WSADATA data{};
    ::WSAStartup(MAKEWORD(2, 2), &data);
    m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The port stays 0, so the system picks a free one; getsockname below reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(m_listener, 8);
    int length = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, because the thread uses the listener at once.
    m_acceptor = std::thread([this] { Accept(); });
}

FaultyHttpServer::~FaultyHttpServer() {
    {
        // The lock is released before the joins: the threads take it in Stopping() and would
        // otherwise never end.
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    // The acceptor goes first. Only it adds to m_threads, so the loop below can walk the list
    // without the lock.
    m_acceptor.join();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
    ::closesocket(m_listener);
    ::WSACleanup();
}

std::string FaultyHttpServer::ProperAnswer(const std::string& location) {
    // The zero length tells the client that the answer is complete, so the connection can carry
    // another request.
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

void FaultyHttpServer::Queue(Reply reply) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_replies.push_back(std::move(reply));
}

std::vector<FaultyHttpServer::Request> FaultyHttpServer::Requests() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

bool FaultyHttpServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_lock);
    // Counts the requests recorded since the server started, so those already there satisfy the
    // wait at once.
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

bool FaultyHttpServer::Stopping() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stopping;
}

void FaultyHttpServer::Record(Request request) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back(std::move(request));
    }
    m_changed.notify_all();
}

void FaultyHttpServer::Accept() {
    size_t connections = 0;
    while (!Stopping()) {
        if (!Readable(m_listener)) {
            continue;
        }
        SOCKET client = ::accept(m_listener, nullptr, nullptr);
        if (client == INVALID_SOCKET) {
            continue;
        }
        const size_t number = ++connections;
        std::lock_guard<std::mutex> lock(m_lock);
        // The socket is closed here, after whichever return Serve takes. Finished threads stay in
        // the list until the destructor joins them.
        m_threads.emplace_back([this, client, number] {
            Serve(client, number);
            ::closesocket(client);
        });
    }
}

void FaultyHttpServer::Serve(SOCKET client, size_t connection) {
    // Outlives a single request: bytes beyond the end of one are kept as the start of the next on
    // the same connection.
    std::string received;
    char buffer[16384];
    // Reads what is there; false when the client closed, failed or the server stops.
    auto receive = [&]() -> bool {
        while (!Stopping()) {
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
        return false;
    };
    // Keeps the thread here because returning from Serve would close the socket.
    auto hold = [&] {
        while (!Stopping()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };

    for (;;) {
        // A connection that waits for its next request takes its reply only once one comes.
        if (received.empty() && !receive()) {
            return;
        }
        // With an empty queue the defaults apply: read the whole body, answer 302, keep the
        // connection.
        Reply reply;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_replies.empty()) {
                reply = std::move(m_replies.front());
                m_replies.pop_front();
            }
        }
        Request request;
        request.connection = connection;
        if (reply.readNothing) {
            // Recorded before the wait, so that WaitForRequests can return while the client still
            // hangs. Only the connection number is filled in.
            Record(request);
            hold();
            return;
        }
        size_t headEnd;
        // Searches the whole buffer again after each read, since the blank line can arrive split
        // between two.
        while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
            if (!receive()) {
                return;
            }
        }
        // Keeps the line end of the last header and drops the blank line: for "GET /
        // HTTP/1.1\r\nHost: x\r\n\r\n" headEnd is 23, the head takes 25 bytes and 27 are removed.
        request.head = received.substr(0, headEnd + 2);
        received.erase(0, headEnd + 4);
        request.contentLength =
            std::stoul(HeaderValue(request.head, "Content-Length").value_or("0"));

        // Body bytes up to `until`, never past this request's end; false when the client
        // stopped sending first.
        auto readBody = [&](size_t until) -> bool {
            // The default readBefore is the largest size_t and is cut to the content length here.
            // Later calls never ask for less than is already in the body, so the subtraction below
            // can't wrap. With a length of 1000, readBefore 300 and 450 bytes at hand, the first
            // call takes 300 and the second starts with the other 150.
            until = std::min(until, request.contentLength);
            for (;;) {
                const size_t take = std::min(until - request.body.size(), received.size());
                request.body.append(received, 0, take);
                received.erase(0, take);
                if (request.body.size() >= until) {
                    return true;
                }
                if (!receive()) {
                    return false;
                }
            }
        };

        if (!readBody(reply.readBefore)) {
            Record(request);
            return;
        }
        // Slept in steps of 20 ms so that a long pause doesn't hold up the destructor.
        for (auto until = std::chrono::steady_clock::now() + reply.pause;
             std::chrono::steady_clock::now() < until && !Stopping();) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (reply.trickle.count() == 0) {
            ::send(client, reply.answer.data(), static_cast<int>(reply.answer.size()), 0);
        } else {
            for (char c : reply.answer) {
                if (Stopping() || ::send(client, &c, 1, 0) != 1) {
                    break;
                }
                std::this_thread::sleep_for(reply.trickle);
            }
        }
        // Only KeepAlive and Close read the rest of the body and set whole; after Reset or Hold it
        // stays false even if the body had fully arrived.
        switch (reply.then) {
            case After::KeepAlive:
                request.whole = readBody(request.contentLength);
                Record(request);
                if (!request.whole) {
                    return;
                }
                break;
            case After::Close:
                ::shutdown(client, SD_SEND);
                // Sending has ended, but the body is still read: closing a socket with unread data
                // would give the client a reset and not an orderly close.
                request.whole = readBody(request.contentLength);
                Record(request);
                return;
            case After::Reset: {
                // Lingering on with a time of zero makes closesocket drop the connection with a
                // reset. That happens after the return, so the request is recorded first.
                const linger abortive{1, 0};
                ::setsockopt(client, SOL_SOCKET, SO_LINGER,
                             reinterpret_cast<const char*>(&abortive), sizeof(abortive));
                Record(request);
                return;
            }
            case After::Hold:
                Record(request);
                hold();
                return;
        }
    }
}

}  // namespace sharing_win_test
