/*
 * The tests run whole uploads through RunUpload against a scripted transport, a picture with known
 * bytes and callbacks that record into the fixture. A successful run opens the connection, adds
 * headers, begins the request, writes the pieces, ends the request, reads the answer and hands one
 * page address to the callback. With the usual 2500-byte picture, writes 1 to 3 are the text
 * pieces, 4 to 6 the picture blocks and 7 the trailer, and the failure and cancel cases count on
 * that numbering. The transport's records and the picture's read position survive a run, so a test
 * that runs several full uploads replaces both in between.
 */
#include "sharing/upload_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/sharing/eight_bit.h"
#include "core/sharing/known_bytes_picture.h"

namespace {

// Records what the worker asks of the HTTP client; each step can be made to fail.
class FakeTransport : public IUploadTransport {
public:
    bool openOk = true;
    bool beginOk = true;
    bool endOk = true;
    size_t failWriteNumber = 0;  // 1-based; 0: every write succeeds
    std::wstring status = L"302";
    std::wstring location = L"/cr/1";
    // Called after the piece is recorded and before Write returns, so the number includes the
    // current write.
    std::function<void(size_t writeNumber)> onWrite;

    // Stays empty until Open is called, which lets a test tell "never tried" from "tried and
    // refused".
    std::optional<HttpUrl> opened;
    std::vector<std::wstring> headers;
    // Set even when BeginRequest then fails; a test uses it to see that the call was reached.
    std::optional<uint32_t> contentLength;
    std::vector<std::string> writes;
    bool ended = false;
    bool locationQueried = false;

    bool Open(const HttpUrl& target) override {
        opened = target;
        return openOk;
    }
    void AddHeader(std::wstring_view header) override { headers.emplace_back(header); }
    bool BeginRequest(uint32_t length) override {
        contentLength = length;
        return beginOk;
    }
    // A write that is told to fail is recorded too, so after a failure on write 5 the list holds
    // five pieces. The count is at least 1 here, so a failWriteNumber of 0 never matches.
    bool Write(std::string_view bytes) override {
        writes.emplace_back(bytes);
        if (onWrite) {
            onWrite(writes.size());
        }
        return writes.size() != failWriteNumber;
    }
    bool EndRequest() override {
        ended = true;
        return endOk;
    }
    std::wstring QueryStatusCode() override { return status; }
    std::wstring QueryLocation() override {
        locationQueried = true;
        return location;
    }

    // Joins the pieces in the order written, giving the body as the server would receive it.
    std::string Body() const {
        std::string body;
        for (const std::string& piece : writes) {
            body += piece;
        }
        return body;
    }
    std::vector<size_t> WriteSizes() const {
        std::vector<size_t> sizes;
        for (const std::string& piece : writes) {
            sizes.push_back(piece.size());
        }
        return sizes;
    }
};

using FakePicture = sharing_test::KnownBytesPicture;

// Holds one complete upload setup that succeeds as it stands; each test changes only what it is
// about before calling Run.
class UploadWorker : public ::testing::Test {
protected:
    UploadJob job{L"http://127.0.0.1:8080/dir/Korvel.php", L"KEY-1", L"0", L"b0b1"};
    FakeTransport transport;
    // 2500 bytes make two full blocks of 1024 and a last one of 452.
    FakePicture picture{2500};
    std::vector<int> progress;
    bool cancel = false;
    std::vector<std::wstring> opened;
    // The lambdas read and fill the fixture's members through this, so changing cancel during a
    // run takes effect at the worker's next check.
    UploadCallbacks callbacks{[this](int percent) { progress.push_back(percent); },
                              [this] { return cancel; },
                              [this](const std::wstring& url) { opened.push_back(url); }};

    // Resets nothing: a second call adds to the same records and goes on reading the picture where
    // the last run stopped.
    uint32_t Run() {
        return RunUpload(job, picture, transport, testing_support::AnsiLatin1, callbacks);
    }
    // Rebuilds the text pieces from the current job, so a change to the job is reflected in the
    // expectation.
    UploadBody Expected() const {
        return BuildUploadBody(job.boundary, job.securityKey, job.workOrder,
                               testing_support::AnsiLatin1);
    }
};

TEST_F(UploadWorker, SendsTheBodyInBlocksAndOpensThePage) {
    EXPECT_EQ(Run(), kUploadSucceeded);

    ASSERT_TRUE(transport.opened);
    EXPECT_EQ(transport.opened->host, L"127.0.0.1");
    EXPECT_EQ(transport.opened->port, 8080);
    EXPECT_FALSE(transport.opened->secure);
    EXPECT_EQ(transport.opened->Object(), L"/dir/Korvel.php");
    EXPECT_EQ(transport.headers,
              (std::vector<std::wstring>{L"Content-Type: multipart/form-data; boundary=b0b1",
                                         L"Expect: 100-continue"}));

    const UploadBody body = Expected();
    EXPECT_EQ(transport.Body(),
              body.part1 + body.part2 + body.fileHeader + picture.bytes + body.trailer);
    // The length announced before the first write must match the sum of everything written
    // afterwards.
    EXPECT_EQ(transport.contentLength, transport.Body().size());
    // Three header pieces, the picture in blocks of at most 1024 bytes, the trailer.
    EXPECT_EQ(transport.WriteSizes(),
              (std::vector<size_t>{body.part1.size(), body.part2.size(), body.fileHeader.size(),
                                   1024, 1024, 452, body.trailer.size()}));
    // One update per block and one more for the final empty read.
    EXPECT_EQ(progress, (std::vector<int>{40, 81, 100, 100}));
    EXPECT_TRUE(transport.ended);
    // The Location "/cr/1" starts at the server's root, so "/dir/" from the posting URL is
    // dropped.
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"http://127.0.0.1:8080/cr/1"}));
}

TEST_F(UploadWorker, EmptyPictureStillSendsAWholeBody) {
    picture = FakePicture(0);
    EXPECT_EQ(Run(), kUploadSucceeded);
    const UploadBody body = Expected();
    EXPECT_EQ(transport.Body(), body.part1 + body.part2 + body.fileHeader + body.trailer);
    // The only read returns nothing and still reports once, and 0 of 0 bytes is 0 percent.
    EXPECT_EQ(progress, (std::vector<int>{0}));
}

TEST_F(UploadWorker, ConnectsWhereTheUrlSays) {
    job.postingUrl = L"https://cr.example.test/a b/Korvel.php";
    Run();
    ASSERT_TRUE(transport.opened);
    EXPECT_TRUE(transport.opened->secure);
    // The URL names no port, so https supplies 443; the page address below likewise carries none.
    EXPECT_EQ(transport.opened->port, 443);
    EXPECT_EQ(transport.opened->Object(), L"/a%20b/Korvel.php");
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"https://cr.example.test/cr/1"}));
}

TEST_F(UploadWorker, UnusableUrlFailsBeforeAnyConnection) {
    job.postingUrl = L"cr.example.test";  // the default host text when the index is out of range
    EXPECT_EQ(Run(), kUploadFailed);
    EXPECT_FALSE(transport.opened);
    EXPECT_TRUE(opened.empty());
}

TEST_F(UploadWorker, FailuresBeforeTheBodyStopEverything) {
    transport.openOk = false;
    EXPECT_EQ(Run(), kUploadFailed);
    // Headers are added only once Open has succeeded.
    EXPECT_TRUE(transport.headers.empty());

    // A fresh transport has openOk set again, so the second half reaches BeginRequest.
    transport = FakeTransport();
    transport.beginOk = false;
    EXPECT_EQ(Run(), kUploadFailed);
    EXPECT_TRUE(transport.writes.empty());
    EXPECT_FALSE(transport.ended);
    EXPECT_TRUE(opened.empty());
}

TEST_F(UploadWorker, FailedWriteIsAFailureWhateverTheServerAnswers) {
    // 2: the work-order piece; 5: the second picture block; 7: the trailer.
    for (const size_t failing : {size_t{2}, size_t{5}, size_t{7}}) {
        SCOPED_TRACE(failing);
        transport = FakeTransport();
        transport.failWriteNumber = failing;
        // The last run moved the read position; without a new picture the next run would start
        // partway through or at the end.
        picture = FakePicture(2500);
        progress.clear();
        EXPECT_EQ(Run(), kUploadFailed);
        EXPECT_EQ(transport.writes.size(), failing);  // nothing more after the failed write
        EXPECT_TRUE(opened.empty());
    }
}

// The update does not depend on the outcome of the write: write 5 carries the second block and
// fails, yet the bar still moves from 40 to 81.
TEST_F(UploadWorker, FailedBlockStillMovesTheBar) {
    transport.failWriteNumber = 5;
    Run();
    EXPECT_EQ(progress, (std::vector<int>{40, 81}));
}

TEST_F(UploadWorker, CancelIsNoticedBeforeEachBlockAndBeforeEnding) {
    const struct {
        const char* when;
        size_t cancelAfterWrites;  // raise the flag once this many writes were made
        size_t writesMade;
    } cases[] = {
        {"before the first block", 3, 3},
        {"after the second block", 5, 5},
        {"after the last block", 6, 6},
        {"after the trailer", 7, 7},
    };
    // The flag goes up inside a write that itself succeeds, so the worker can learn of it only by
    // asking before its next step. Raised in write 3, it stops the run with no picture byte sent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        transport = FakeTransport();
        picture = FakePicture(2500);
        cancel = false;
        // The "cancel ||" keeps the flag up once raised; the comparison alone would lower it again
        // at the next write.
        transport.onWrite = [&](size_t n) { cancel = cancel || n == c.cancelAfterWrites; };
        EXPECT_EQ(Run(), kUploadCancelled);
        EXPECT_EQ(transport.writes.size(), c.writesMade);
        EXPECT_FALSE(transport.ended);  // a cancelled request is never ended
        EXPECT_TRUE(opened.empty());
        // In the last case the trailer is write 7 and has already gone out, so its absence can be
        // checked only for the earlier ones.
        if (c.cancelAfterWrites < 7) {
            EXPECT_EQ(transport.Body().find("\r\n--b0b1--\r\n"), std::string::npos);
        }
    }
}

TEST_F(UploadWorker, FailureAfterTheCancelIsTheCancel) {
    // Cancelling cuts the connection, so the call that was waiting fails: that is the cancel
    // the user asked for, not a failed transfer to report.
    using Raised = std::function<bool(const FakeTransport&)>;
    const struct {
        const char* step;
        bool beginOk;
        size_t failWriteNumber;
        bool endOk;
        // The transport records a call before returning its failure, so each condition first
        // becomes true in the very call that fails. A flag raised earlier would be caught by an
        // ordinary check and leave the failure path untested.
        Raised raised;  // whether the flag is up, from what the transport was asked so far
    } cases[] = {
        {"starting the request", false, 0, true,
         [](const FakeTransport& t) { return t.contentLength.has_value(); }},
        {"a header piece", true, 2, true,
         [](const FakeTransport& t) { return t.writes.size() >= 2; }},
        {"a picture block", true, 5, true,
         [](const FakeTransport& t) { return t.writes.size() >= 5; }},
        {"ending the request", true, 0, false, [](const FakeTransport& t) { return t.ended; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        transport = FakeTransport();
        picture = FakePicture(2500);
        transport.beginOk = c.beginOk;
        transport.endOk = c.endOk;
        transport.failWriteNumber = c.failWriteNumber;
        callbacks.cancelled = [this, &c] { return c.raised(transport); };
        EXPECT_EQ(Run(), kUploadCancelled);
        EXPECT_TRUE(opened.empty());

        // Without the cancel the same failure is a failure.
        transport = FakeTransport();
        picture = FakePicture(2500);
        transport.beginOk = c.beginOk;
        transport.endOk = c.endOk;
        transport.failWriteNumber = c.failWriteNumber;
        callbacks.cancelled = [] { return false; };
        EXPECT_EQ(Run(), kUploadFailed);
    }
}

TEST_F(UploadWorker, StreamShorterThanItsLengthFailsWithoutEndingTheRequest) {
    // 2000 bytes are held and 2500 claimed, so the stream runs dry 500 bytes short of the
    // announced length. Sending the trailer then would pass a cut picture off as complete.
    picture = FakePicture(2000, 2500);
    EXPECT_EQ(Run(), kUploadFailed);
    EXPECT_FALSE(transport.ended);
    EXPECT_EQ(transport.Body().find("\r\n--b0b1--\r\n"), std::string::npos);
}

TEST_F(UploadWorker, StreamLongerThanItsLengthSendsOnlyTheLength) {
    // The stream holds 500 bytes more than it claims. Sending them would make the body longer than
    // announced, so the surplus is left unread or unsent.
    picture = FakePicture(3000, 2500);
    EXPECT_EQ(Run(), kUploadSucceeded);
    EXPECT_EQ(transport.contentLength, transport.Body().size());
}

// The Location is asked for only after the request ended well and the status is 200 or 302; the
// last column checks that. A usable status still fails when the Location is empty or is not a web
// address.
TEST_F(UploadWorker, AnswerDecidesTheResult) {
    const struct {
        const wchar_t* status;
        const wchar_t* location;
        bool endOk;
        uint32_t result;
        bool locationQueried;
    } cases[] = {
        {L"302", L"http://127.0.0.1:8080/cr/9", true, kUploadSucceeded, true},
        {L"200", L"http://127.0.0.1:8080/cr/9", true, kUploadSucceeded, true},
        {L"200", L"", true, kUploadFailed, true},
        {L"302", L"C:\\Windows\\System32\\calc.exe", true, kUploadFailed, true},
        {L"301", L"http://127.0.0.1:8080/cr/9", true, kUploadFailed, false},
        {L"303", L"http://127.0.0.1:8080/cr/9", true, kUploadFailed, false},
        {L"404", L"http://127.0.0.1:8080/cr/9", true, kUploadFailed, false},
        {L"", L"http://127.0.0.1:8080/cr/9", true, kUploadFailed, false},
        {L"302", L"http://127.0.0.1:8080/cr/9", false, kUploadFailed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.status) + L" " + c.location));
        transport = FakeTransport();
        transport.status = c.status;
        transport.location = c.location;
        transport.endOk = c.endOk;
        picture = FakePicture(2500);
        // The list belongs to the fixture and would otherwise still hold the page from an earlier
        // successful row.
        opened.clear();
        EXPECT_EQ(Run(), c.result);
        EXPECT_EQ(transport.locationQueried, c.locationQueried);
        EXPECT_EQ(opened.size(), c.result == kUploadSucceeded ? 1u : 0u);
    }
}

}  // namespace
