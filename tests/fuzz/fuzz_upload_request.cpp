// The upload body and the worker's steps under any texts, picture sizes, failing client calls,
// cancel moments and answers: the body is always the wire form, never longer than announced,
// and success means the whole body went out and an http or https page opens.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/sharing/eight_bit.h"
#include "core/sharing/fuzz_text.h"
#include "core/sharing/known_bytes_picture.h"
#include "sharing/upload_worker.h"

namespace {

using fuzz_support::Require;
using fuzz_support::WideText;

// Stands in for the HTTP client: the first group of fields scripts its answers, the second records
// what the worker did, for the checks after RunUpload.
class ScriptedTransport : public IUploadTransport {
public:
    bool openOk = true;
    bool beginOk = true;
    bool endOk = true;
    // The Write call that fails, counted from 1; 0 means none, since the count is raised before it
    // is compared. cancelAfterWrite counts the same way.
    size_t failWrite = 0;
    size_t cancelAfterWrite = 0;
    bool* cancel = nullptr;
    std::wstring status;
    std::wstring location;

    bool openCalled = false;
    // Empty until BeginRequest is called, which keeps "never begun" apart from an announced length
    // of 0.
    std::optional<uint32_t> contentLength;
    std::string written;
    size_t writes = 0;
    bool ended = false;

    bool Open(const HttpUrl&) override {
        openCalled = true;
        return openOk;
    }
    void AddHeader(std::wstring_view) override {}
    bool BeginRequest(uint32_t length) override {
        contentLength = length;
        return beginOk;
    }
    bool Write(std::string_view bytes) override {
        // Recorded before the result is decided, so the bytes of a failing write count as sent.
        written += bytes;
        ++writes;
        // The flag is raised during the write, so the worker can notice it only afterwards; cancel
        // must be set whenever cancelAfterWrite is not 0.
        if (writes == cancelAfterWrite) {
            *cancel = true;
        }
        return writes != failWrite;
    }
    bool EndRequest() override {
        ended = true;
        return endOk;
    }
    std::wstring QueryStatusCode() override { return status; }
    std::wstring QueryLocation() override { return location; }
};

// Builds a text part of the form by hand, so that BuildUploadBody is compared with a separate
// spelling of the wire form.
std::string Field(const std::string& boundary, const char* name, const std::string& value) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
           value + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // The order of these reads decides what a saved input means; moving or adding one changes the
    // case it replays.
    const bool addToExisting = in.ConsumeBool();
    const std::wstring typed = WideText(in.ConsumeRandomLengthString(32));
    const std::wstring boundary = WideText(in.ConsumeRandomLengthString(40));
    const std::wstring key = WideText(in.ConsumeRandomLengthString(40));
    const std::wstring postingUrl = in.ConsumeBool()
                                        ? std::wstring(L"http://127.0.0.1:8080/Korvel.php")
                                        : WideText(in.ConsumeRandomLengthString(60));
    const size_t pictureSize = in.ConsumeIntegralInRange<size_t>(0, 5000);
    // The claimed size may differ from the bytes the picture holds, in either direction, as if the
    // picture had changed after it was measured.
    const uint64_t claimed =
        in.ConsumeBool() ? pictureSize : in.ConsumeIntegralInRange<uint64_t>(0, 6000);
    bool cancel = false;
    ScriptedTransport transport;
    // Only 0 out of 0 to 15 makes the step fail, so runs often get past it; an input that has run
    // out also yields 0.
    transport.openOk = in.ConsumeIntegralInRange<int>(0, 15) != 0;
    transport.beginOk = in.ConsumeIntegralInRange<int>(0, 15) != 0;
    transport.endOk = in.ConsumeIntegralInRange<int>(0, 15) != 0;
    transport.failWrite = in.ConsumeIntegralInRange<size_t>(0, 12);
    transport.cancelAfterWrite = in.ConsumeIntegralInRange<size_t>(0, 12);
    transport.cancel = &cancel;
    transport.status = WideText(in.ConsumeRandomLengthString(8));
    // Takes everything that is left, so it has to stay the last read.
    transport.location = WideText(in.ConsumeRemainingBytesAsString());

    // The work order and the pieces, against their wire form.
    const std::wstring workOrder = WorkOrderFor(addToExisting, typed);
    // The typed number counts only when adding to an existing order and when it is not empty;
    // otherwise the order is "0".
    Require(workOrder == (addToExisting && !typed.empty() ? typed : L"0"));
    const auto toEightBit = testing_support::AnsiLatin1;
    const std::string b = toEightBit(boundary);
    const UploadBody body = BuildUploadBody(boundary, key, workOrder, toEightBit);
    Require(body.part1 == Field(b, "security_key", toEightBit(key)));
    Require(body.part2 == Field(b, "workorder_id", toEightBit(workOrder)));
    Require(body.fileHeader == "--" + b +
                                   "\r\nContent-Disposition: form-data; name=\"file\";filename="
                                   "\"Glimmora.jpg\"\r\nContent-Type: application/octet-stream"
                                   "\r\n\r\n");
    Require(body.trailer == "\r\n--" + b + "--\r\n");

    std::string pictureBytes;
    // Multiplying by the odd 31 runs through all 256 byte values before repeating (7, 38, 69 and
    // so on), so a small shift or a lost piece changes the bytes compared.
    for (size_t i = 0; i < pictureSize; ++i) {
        pictureBytes += static_cast<char>(i * 31 + 7);
    }
    // substr stops at the end of the picture: of 100 bytes with 40 claimed 40 remain, with 150
    // claimed all 100.
    const std::string sendable = pictureBytes.substr(0, static_cast<size_t>(claimed));
    const std::string whole = body.part1 + body.part2 + body.fileHeader + sendable + body.trailer;
    // Counts the claimed size, not the sendable bytes, so with 150 claimed of 100 it is 50 more
    // than the size of whole.
    const uint64_t announced = body.part1.size() + body.part2.size() + body.fileHeader.size() +
                               claimed + body.trailer.size();
    Require(body.ContentLength(claimed) == announced);

    sharing_test::KnownBytesPicture picture(pictureBytes, claimed);
    std::vector<int> progress;
    std::vector<std::wstring> pages;
    // The lambdas hold references to the locals: the second reads the very flag the transport
    // raises in Write.
    const UploadCallbacks callbacks{[&](int percent) { progress.push_back(percent); },
                                    [&] { return cancel; },
                                    [&](const std::wstring& url) { pages.push_back(url); }};
    const uint32_t result = RunUpload({postingUrl, key, workOrder, boundary}, picture, transport,
                                      toEightBit, callbacks);

    Require(result == kUploadSucceeded || result == kUploadFailed || result == kUploadCancelled);
    // A posting URL that does not parse must be refused before the client is opened.
    if (transport.openCalled) {
        Require(ParseHttpUrl(postingUrl).has_value());
    }
    if (transport.contentLength) {
        Require(*transport.contentLength == announced);
    }
    // What went out is always the start of the one right body, never more than announced.
    Require(whole.compare(0, transport.written.size(), transport.written) == 0);
    Require(transport.written.size() <= announced);

    // Equal neighbours pass, so a percentage may be reported twice but never fall.
    Require(std::is_sorted(progress.begin(), progress.end()));
    for (int percent : progress) {
        Require(percent >= 0 && percent <= 100);
    }
    // The division drops a partial block, which the 2 leaves room for along with one more report;
    // a claimed size of 0 allows at most two.
    Require(progress.size() <= claimed / kPictureBlockSize + 2);

    if (result == kUploadSucceeded) {
        Require(transport.written == whole);
        Require(transport.ended);
        const int status = ParseStatusCode(transport.status);
        Require(status == 200 || status == 302);
        Require(pages.size() == 1);
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        Require(pages[0].rfind(L"http://", 0) == 0 || pages[0].rfind(L"https://", 0) == 0);
    } else {
        Require(pages.empty());
    }
    // Checked one way only: a cancelled result needs the raised flag and a request not yet ended,
    // but a raised flag may still come with another result.
    if (result == kUploadCancelled) {
        Require(cancel);
        Require(!transport.ended);
    }
    return 0;
}
