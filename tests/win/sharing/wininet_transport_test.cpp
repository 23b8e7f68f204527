// The upload's HTTP client on WinINet against a loopback server: what goes on the wire, how the
// answer is read, and that neither a silent server nor a cancel can hold the upload.
#include "sharing/wininet_transport_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "win/sharing/loopback_http_server.h"
#include "core/sharing/known_bytes_picture.h"
#include "win32/text_win.h"

namespace sharing_win_test {
namespace {

using sharing_test::KnownBytesPicture;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Mode = LoopbackHttpServer::Mode;

std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

class WinInetTransportTest : public ::testing::Test {
protected:
    std::wstring Url(const std::string& path) const {
        return L"http://127.0.0.1:" + std::to_wstring(server.Port()) + Wide(path);
    }

    uint32_t Upload(WinInetTransport& transport, KnownBytesPicture& picture,
                    const std::wstring& url, std::atomic<bool>* cancel = nullptr) {
        const UploadJob job{url, L"KEY-\u00e9", L" 42 ", L"0123456789abcdef0123456789abcdef"};
        const UploadCallbacks callbacks{
            [this](int percent) { progress.push_back(percent); },
            [cancel] { return cancel != nullptr && cancel->load(); },
            [this](const std::wstring& page) { opened.push_back(page); }};
        return RunUpload(job, picture, transport, win::ToThreadAnsi, callbacks);
    }

    LoopbackHttpServer server;
    std::vector<int> progress;
    std::vector<std::wstring> opened;
};

TEST_F(WinInetTransportTest, PostsTheBodyWithItsHeadersToTheGivenPort) {
    KnownBytesPicture picture(2500);
    WinInetTransport transport;
    ASSERT_EQ(Upload(transport, picture, Url("/dir/Korvel.php")), kUploadSucceeded);
    ASSERT_TRUE(server.WaitForRequests(1, 5s));

    const LoopbackHttpServer::Request request = server.Requests().at(0);
    EXPECT_EQ(request.head.substr(0, request.head.find("\r\n")), "POST /dir/Korvel.php HTTP/1.1");
    EXPECT_EQ(HeaderValue(request.head, "Content-Type"),
              "multipart/form-data; boundary=0123456789abcdef0123456789abcdef");
    EXPECT_EQ(HeaderValue(request.head, "Expect"), "100-continue");
    EXPECT_EQ(HeaderValue(request.head, "Host"), "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(HeaderValue(request.head, "User-Agent"),
              "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)");

    const UploadBody pieces = BuildUploadBody(L"0123456789abcdef0123456789abcdef", L"KEY-\u00e9",
                                              L" 42 ", win::ToThreadAnsi);
    const std::string expected =
        pieces.part1 + pieces.part2 + pieces.fileHeader + picture.bytes + pieces.trailer;
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(HeaderValue(request.head, "Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(progress, (std::vector<int>{40, 81, 100, 100}));
    // A relative Location is taken against the server the picture went to.
    EXPECT_EQ(opened, (std::vector<std::wstring>{Url("/cr/1")}));
}

// The shared cookie store is the browser's session: a cookie the server's answer sets is neither
// kept nor sent with the next upload, and a cookie the store holds for the server is not sent.
TEST_F(WinInetTransportTest, CookiesAreNeitherSentNorStored) {
    const std::wstring site = L"http://127.0.0.1:" + std::to_wstring(server.Port()) + L"/";
    const auto forget = [&site] {
        for (const wchar_t* name : {L"browser", L"planted"}) {
            ::InternetSetCookieW(site.c_str(), name,
                                 L"gone; expires=Sat, 01-Jan-2000 00:00:00 GMT");
        }
    };
    forget();
    ASSERT_TRUE(::InternetSetCookieW(site.c_str(), L"browser", L"session-of-the-browser"));
    server.SetScript({Mode::Answer,
                      "HTTP/1.1 302 Found\r\nLocation: /cr/1\r\nSet-Cookie: planted=by-server; "
                      "Path=/\r\nContent-Length: 0\r\n\r\n"});
    for (int upload = 0; upload < 2; ++upload) {
        KnownBytesPicture picture(100);
        WinInetTransport transport;
        ASSERT_EQ(Upload(transport, picture, Url("/Korvel.php")), kUploadSucceeded);
    }
    ASSERT_TRUE(server.WaitForRequests(2, 5s));
    for (const LoopbackHttpServer::Request& request : server.Requests()) {
        EXPECT_EQ(HeaderValue(request.head, "Cookie"), std::nullopt) << request.head;
    }
    wchar_t cookies[512] = {};
    DWORD size = static_cast<DWORD>(std::size(cookies));
    const bool any = ::InternetGetCookieW(site.c_str(), nullptr, cookies, &size);
    EXPECT_TRUE(!any || std::wstring(cookies).find(L"planted") == std::wstring::npos)
        << win::ToThreadAnsi(cookies);
    forget();
}

TEST_F(WinInetTransportTest, AnswerHeadersOfAnyLengthAreRead) {
    // Longer than the first 1024-byte query can hold, so the client asks again.
    const std::string page = "/cr/1?" + std::string(3000, 'q');
    server.SetScript(
        {Mode::Answer, "HTTP/1.1 200 OK\r\nLocation: " + page + "\r\nContent-Length: 0\r\n\r\n"});
    KnownBytesPicture picture(10);
    WinInetTransport transport;
    ASSERT_TRUE(transport.Open(*ParseHttpUrl(Url("/Korvel.php"))));
    ASSERT_TRUE(transport.BeginRequest(4));
    ASSERT_TRUE(transport.Write("body"));
    ASSERT_TRUE(transport.EndRequest());
    EXPECT_EQ(transport.QueryStatusCode(), L"200");
    EXPECT_EQ(transport.QueryLocation(), Wide(page));

    server.SetScript({Mode::Answer, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    WinInetTransport second;
    ASSERT_TRUE(second.Open(*ParseHttpUrl(Url("/Korvel.php"))));
    ASSERT_TRUE(second.BeginRequest(0));
    ASSERT_TRUE(second.EndRequest());
    EXPECT_EQ(second.QueryLocation(), L"");
}

TEST_F(WinInetTransportTest, RedirectsAreNotFollowed) {
    server.SetScript(
        {Mode::Answer, "HTTP/1.1 301 Moved\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"});
    KnownBytesPicture picture(100);
    WinInetTransport transport;
    EXPECT_EQ(Upload(transport, picture, Url("/Korvel.php")), kUploadFailed);
    // The one request that was posted is the only one the server saw.
    EXPECT_EQ(server.RequestsBeforeAProbe().size(), 1u);
    EXPECT_TRUE(opened.empty());
}

TEST_F(WinInetTransportTest, RefusedConnectionFails) {
    KnownBytesPicture picture(100);
    WinInetTransport transport;
    const std::wstring url =
        L"http://127.0.0.1:" + std::to_wstring(LoopbackHttpServer::UnusedPort()) + L"/Korvel.php";
    EXPECT_EQ(Upload(transport, picture, url), kUploadFailed);
}

TEST_F(WinInetTransportTest, SecureUrlSpeaksTlsToItsPort) {
    // A plain HTTP server on the https URL's port never sees a request it can read: the
    // client starts with a TLS handshake, which fails here.
    KnownBytesPicture picture(100);
    WinInetTransport transport(1000);
    const std::wstring url =
        L"https://127.0.0.1:" + std::to_wstring(server.Port()) + L"/Korvel.php";
    EXPECT_EQ(Upload(transport, picture, url), kUploadFailed);
    EXPECT_TRUE(server.RequestsBeforeAProbe().empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(WinInetTransportTest, SilentServerEndsTheUploadWithinTheTimeout) {
    server.SetScript({Mode::NeverAnswer});
    KnownBytesPicture picture(2500);
    WinInetTransport transport(1000);
    const auto started = Clock::now();
    EXPECT_EQ(Upload(transport, picture, Url("/Korvel.php")), kUploadFailed);
    EXPECT_LT(Clock::now() - started, 6s);
    server.Release();
}

TEST_F(WinInetTransportTest, AbortFromAnotherThreadEndsAStalledUpload) {
    // Far more than the sockets can buffer, so the writes block once the server stops reading.
    server.SetScript({Mode::StallBody, {}, 1000});
    KnownBytesPicture picture(16 * 1024 * 1024);
    WinInetTransport transport(2000);
    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
        server.WaitForBodyBytes(1000, 5s);
        std::this_thread::sleep_for(300ms);
        cancel = true;
        transport.Abort();
    });
    const auto started = Clock::now();
    EXPECT_EQ(Upload(transport, picture, Url("/Korvel.php"), &cancel), kUploadCancelled);
    // At once where closing the handle ends a blocked call; Wine waits for the send timeout.
    EXPECT_LT(Clock::now() - started, 8s);
    canceller.join();
    server.Release();

    // Nothing works on an aborted transport, and nothing of the trailer went out.
    EXPECT_FALSE(transport.Write("more"));
    EXPECT_FALSE(transport.EndRequest());
    EXPECT_EQ(transport.QueryStatusCode(), L"");
    ASSERT_TRUE(server.WaitForRequests(1, 5s));
    const LoopbackHttpServer::Request request = server.Requests().at(0);
    EXPECT_TRUE(request.closedEarly);
    EXPECT_LT(request.body.size(), request.contentLength);
    EXPECT_EQ(request.body.find("--0123456789abcdef0123456789abcdef--"), std::string::npos);
    EXPECT_TRUE(opened.empty());
}

TEST_F(WinInetTransportTest, AbortBeforeOpeningRefusesEverything) {
    WinInetTransport transport;
    transport.Abort();
    EXPECT_FALSE(transport.Open(*ParseHttpUrl(Url("/Korvel.php"))));
    EXPECT_FALSE(transport.BeginRequest(0));
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace sharing_win_test
