// The upload against servers that misbehave: each fault ends in success or failure as the rules
// say, within the timeouts, and the next upload to the same server works. Every fault comes on
// a connection that an earlier upload used and left open, which is where a client that pools
// connections can go wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "sharing/wininet_transport_win.h"
#include "win/sharing/faulty_http_server.h"
#include "win/sharing/loopback_http_server.h"
#include "core/sharing/known_bytes_picture.h"
#include "win32/text_win.h"

namespace sharing_win_test {
namespace {

using sharing_test::KnownBytesPicture;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Reply = FaultyHttpServer::Reply;
using After = FaultyHttpServer::After;

constexpr DWORD kTimeoutMs = 1500;
constexpr char kBoundary[] = "0123456789abcdef0123456789abcdef";

std::string ExpectedBody(const KnownBytesPicture& picture) {
    const UploadBody pieces =
        BuildUploadBody(win::FromThreadAnsi(kBoundary), L"KEY", L"0", win::ToThreadAnsi);
    return pieces.part1 + pieces.part2 + pieces.fileHeader + picture.bytes + pieces.trailer;
}

struct Outcome {
    uint32_t result;
    Clock::duration took;
    std::vector<std::wstring> opened;
};

// One upload of a picture of the given size through a transport of its own, as each upload
// dialog has; `cancelAfter` raises the cancel flag and cuts the connection after that long.
Outcome Upload(uint16_t port, size_t pictureSize,
               std::chrono::milliseconds cancelAfter = std::chrono::milliseconds::zero()) {
    KnownBytesPicture picture(pictureSize);
    WinInetTransport transport(kTimeoutMs);
    std::atomic<bool> cancel{false};
    std::thread canceller;
    if (cancelAfter.count() > 0) {
        canceller = std::thread([&] {
            std::this_thread::sleep_for(cancelAfter);
            cancel = true;
            transport.Abort();
        });
    }
    Outcome outcome{};
    const UploadJob job{L"http://127.0.0.1:" + std::to_wstring(port) + L"/dir/Korvel.php", L"KEY",
                        L"0", win::FromThreadAnsi(kBoundary)};
    const UploadCallbacks callbacks{
        [](int) {}, [&] { return cancel.load(); },
        [&](const std::wstring& page) { outcome.opened.push_back(page); }};
    const auto started = Clock::now();
    outcome.result = RunUpload(job, picture, transport, win::ToThreadAnsi, callbacks);
    outcome.took = Clock::now() - started;
    if (canceller.joinable()) {
        canceller.join();
    }
    return outcome;
}

std::wstring PageOn(uint16_t port, const std::wstring& path) {
    return L"http://127.0.0.1:" + std::to_wstring(port) + path;
}

// Requests that arrived whole as a normal upload writes them, byte for byte.
size_t WholeNormalRequests(FaultyHttpServer& server) {
    const std::string body = ExpectedBody(KnownBytesPicture(3000));
    size_t count = 0;
    for (const FaultyHttpServer::Request& request : server.Requests()) {
        count += request.head.rfind("POST /dir/Korvel.php HTTP/1.1\r\n", 0) == 0 && request.whole &&
                         request.body == body
                     ? 1
                     : 0;
    }
    return count;
}

// A normal upload to the server succeeds, and it arrives whole.
void ExpectNormalUploadWorks(FaultyHttpServer& server) {
    const size_t before = WholeNormalRequests(server);
    const Outcome outcome = Upload(server.Port(), 3000);
    EXPECT_EQ(outcome.result, kUploadSucceeded);
    EXPECT_EQ(outcome.opened, (std::vector<std::wstring>{PageOn(server.Port(), L"/cr/1")}));
    // Bounded generously: the test command runs this layer at a lower priority.
    const auto deadline = Clock::now() + 20s;
    while (WholeNormalRequests(server) == before && Clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(WholeNormalRequests(server), before + 1);
}

struct FaultCase {
    const char* name;
    Reply reply;
    uint32_t expected;
    size_t pictureSize = 2999;  // not the normal upload's, so the two are told apart
    std::chrono::milliseconds cancelAfter{0};
    const wchar_t* page = L"";  // the page opened on success
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

std::string HugeHeaders() {
    std::string answer = "HTTP/1.1 302 Found\r\nLocation: /cr/7\r\n";
    for (int i = 0; answer.size() < (size_t{1} << 20); ++i) {
        answer += "X-Filler-" + std::to_string(i) + ": " + std::string(200, 'f') + "\r\n";
    }
    return answer + "Content-Length: 0\r\n\r\n";
}

const std::string kLongPath = "/cr/7?" + std::string(100 * 1024, 'q');

std::vector<FaultCase> FaultCases() {
    return {
        {"ResetInTheMiddleOfTheBody",
         {.readBefore = 1000, .answer = "", .then = After::Reset},
         kUploadFailed,
         64 * 1024},
        {"ReadsNothing", {.readNothing = true, .then = After::Hold}, kUploadFailed, 64 * 1024},
        // The blocked send ends when the server fails the connection or reads again (where
        // closing the connection cannot end it), and the request is left half-sent.
        {"StallsAndTheUserCancels",
         {.readBefore = 1000, .answer = "", .then = After::Hold},
         kUploadCancelled,
         16 * 1024 * 1024,
         300ms},
        {"StallsReadsAgainAndTheUserCancels",
         {.readBefore = 1000, .pause = 800ms, .answer = ""},
         kUploadCancelled,
         16 * 1024 * 1024,
         300ms},
        {"AnswersBeforeReadingTheBody",
         {.readBefore = 0, .answer = FaultyHttpServer::ProperAnswer("/cr/7"), .then = After::Close},
         kUploadSucceeded,
         2999,
         0ms,
         L"/cr/7"},
        {"RefusesBeforeReadingTheBody",
         {.readBefore = 0,
          .answer = "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
          .then = After::Close},
         kUploadFailed},
        {"HeadersOfOneMegabyte",
         {.answer = HugeHeaders(), .then = After::Close},
         kUploadSucceeded,
         2999,
         0ms,
         L"/cr/7"},
        // No page of a change-request server; Wine's client hands on only its first 4 KB.
        {"LocationOf100KB",
         {.answer = FaultyHttpServer::ProperAnswer(kLongPath), .then = After::Close},
         kUploadFailed},
        {"StatusLineThatIsNotHttp",
         {.answer = "SNAFU 302 Found\r\nLocation: /cr/7\r\n\r\n", .then = After::Close},
         kUploadFailed},
        {"SlowTrickleOfTheAnswer",
         {.answer = FaultyHttpServer::ProperAnswer("/cr/7"), .trickle = 25ms},
         kUploadSucceeded,
         2999,
         0ms,
         L"/cr/7"},
    };
}

class UploadFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(UploadFault, EndsAsTheRulesSayAndTheNextUploadWorks) {
    const FaultCase& fault = GetParam();
    FaultyHttpServer server;
    // A first upload leaves its connection open for the next.
    ExpectNormalUploadWorks(server);

    server.Queue(fault.reply);
    const Outcome outcome = Upload(server.Port(), fault.pictureSize, fault.cancelAfter);
    EXPECT_EQ(outcome.result, fault.expected);
    // Connecting, sending and waiting are each bounded by the timeout.
    EXPECT_LT(outcome.took, 4 * std::chrono::milliseconds(kTimeoutMs) + 5s);
    if (fault.expected == kUploadSucceeded) {
        EXPECT_EQ(outcome.opened, (std::vector<std::wstring>{PageOn(server.Port(), fault.page)}));
    } else {
        // Compared without printing a hundred kilobytes.
        EXPECT_TRUE(outcome.opened.empty()) << outcome.opened.size() << " page(s) opened";
    }
    ExpectNormalUploadWorks(server);
}

INSTANTIATE_TEST_SUITE_P(Faults, UploadFault, ::testing::ValuesIn(FaultCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(UploadFaults, RefusedConnectionFailsAtOnceAndTheNextUploadToALiveServerWorks) {
    FaultyHttpServer server;
    const uint16_t unused = LoopbackHttpServer::UnusedPort();
    const Outcome refused = Upload(unused, 3000);
    EXPECT_EQ(refused.result, kUploadFailed);
    EXPECT_LT(refused.took, 4 * std::chrono::milliseconds(kTimeoutMs) + 5s);
    ExpectNormalUploadWorks(server);
}

}  // namespace
}  // namespace sharing_win_test
