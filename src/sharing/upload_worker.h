// The upload worker's steps, from the posting URL to the page that opens, with the HTTP client,
// the picture stream and the dialog behind small interfaces so that the order of the steps, the
// cancel points and the judgement of the answer are the same on every platform.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sharing/http_url.h"
#include "sharing/upload_request.h"

// The platform's HTTP client for one request. The worker calls Open first and nothing else when
// it fails; whatever Open made is closed by the transport's owner, request first.
class IUploadTransport {
public:
    virtual ~IUploadTransport() = default;

    // Session, connection to the target's host and port (TLS when it is secure) and a POST
    // request for its object, with cache writes off, the connection kept and redirects left
    // to the worker (it follows none).
    virtual bool Open(const HttpUrl& target) = 0;
    // Adds one request header, given without its line break. Failures are not reported.
    virtual void AddHeader(std::wstring_view header) = 0;
    // Sends the request line and headers with the body length to come.
    virtual bool BeginRequest(uint32_t contentLength) = 0;
    virtual bool Write(std::string_view bytes) = 0;
    virtual bool EndRequest() = 0;
    // Header texts of the answer; empty when the client cannot give them.
    virtual std::wstring QueryStatusCode() = 0;
    virtual std::wstring QueryLocation() = 0;
};

// The picture bytes, read from the start.
class IUploadPicture {
public:
    virtual ~IUploadPicture() = default;
    virtual uint64_t Length() const = 0;
    // Up to `size` bytes; 0 at the end or when reading fails.
    virtual size_t Read(uint8_t* buffer, size_t size) = 0;
};

struct UploadJob {
    std::wstring postingUrl;
    std::wstring securityKey;
    std::wstring workOrder;  // as sent: see WorkOrderFor
    std::wstring boundary;
};

struct UploadCallbacks {
    std::function<void(int percent)> progress;  // after every block, the final empty read too
    std::function<bool()> cancelled;            // the user's cancel flag
    std::function<void(const std::wstring& url)> openPage;  // an http or https URL only
};

// Runs the whole upload and returns the worker result (kUploadSucceeded, kUploadFailed or
// kUploadCancelled). Cancel is noticed before each picture block and once more before the
// request is ended; a cancelled request is never ended. A body that did not go out whole (a
// failed write, a stream shorter than its length) fails without asking the server. A failure
// that comes once the cancel flag is up counts as the cancel: the flag's owner may cut the
// connection to end a blocked call.
uint32_t RunUpload(const UploadJob& job, IUploadPicture& picture, IUploadTransport& transport,
                   const ToEightBit& toEightBit, const UploadCallbacks& callbacks);
