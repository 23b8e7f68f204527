#include "sharing/upload_worker.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

enum class PictureOutcome {
    Sent,  // every byte written and not cancelled: the trailer follows
    Cancelled,
    WriteFailed,
    Short,  // the stream ended before its length: the body would never be complete
};

// Blocks of at most kPictureBlockSize bytes with one progress update each, including the final
// read that finds nothing more. The reads never go beyond the length that was announced as part
// of the body length, so the body is never longer than announced.
PictureOutcome SendPicture(IUploadPicture& picture, IUploadTransport& transport,
                           const UploadCallbacks& callbacks) {
    const uint64_t length = picture.Length();
    std::array<uint8_t, kPictureBlockSize> buffer{};
    uint64_t sent = 0;
    size_t n = kPictureBlockSize;
    bool lastWriteOk = true;
    while (n != 0 && !callbacks.cancelled()) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(buffer.size(), length - sent));
        n = wanted == 0 ? 0 : std::min(picture.Read(buffer.data(), wanted), wanted);
        sent += n;
        if (n > 0) {
            lastWriteOk =
                transport.Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), n));
        }
        callbacks.progress(UploadProgressPercent(sent, length));
        if (!lastWriteOk) {
            return PictureOutcome::WriteFailed;
        }
    }
    if (callbacks.cancelled()) {
        return PictureOutcome::Cancelled;
    }
    return sent == length ? PictureOutcome::Sent : PictureOutcome::Short;
}

uint32_t RunSteps(const UploadJob& job, IUploadPicture& picture, IUploadTransport& transport,
                  const ToEightBit& toEightBit, const UploadCallbacks& callbacks) {
    const std::optional<HttpUrl> target = ParseHttpUrl(job.postingUrl);
    if (!target || !transport.Open(*target)) {
        return kUploadFailed;
    }

    const UploadBody body =
        BuildUploadBody(job.boundary, job.securityKey, job.workOrder, toEightBit);
    const std::optional<uint32_t> contentLength = body.ContentLength(picture.Length());
    if (!contentLength) {
        return kUploadFailed;
    }
    transport.AddHeader(ContentTypeHeader(job.boundary));
    transport.AddHeader(kExpectHeader);
    if (!transport.BeginRequest(*contentLength)) {
        return kUploadFailed;
    }

    // A body that did not go out whole is a failure whatever the server says about it; only a
    // cancel that came first is reported as such.
    bool bodySent = false;
    if (transport.Write(body.part1) && transport.Write(body.part2) &&
        transport.Write(body.fileHeader)) {
        switch (SendPicture(picture, transport, callbacks)) {
            case PictureOutcome::Sent:
                bodySent = transport.Write(body.trailer);
                break;
            case PictureOutcome::Cancelled:
                return kUploadCancelled;
            case PictureOutcome::WriteFailed:
                break;
            case PictureOutcome::Short:
                return kUploadFailed;
        }
    }
    if (callbacks.cancelled()) {
        return kUploadCancelled;
    }
    if (!bodySent) {
        return kUploadFailed;
    }

    if (!transport.EndRequest()) {
        return kUploadFailed;
    }
    const int status = ParseStatusCode(transport.QueryStatusCode());
    if (status != 200 && status != 302) {
        return kUploadFailed;
    }
    const std::optional<std::wstring> page =
        PageForAnswer(status, transport.QueryLocation(), *target);
    if (!page) {
        return kUploadFailed;
    }
    callbacks.openPage(*page);
    return kUploadSucceeded;
}

}  // namespace

uint32_t RunUpload(const UploadJob& job, IUploadPicture& picture, IUploadTransport& transport,
                   const ToEightBit& toEightBit, const UploadCallbacks& callbacks) {
    const uint32_t result = RunSteps(job, picture, transport, toEightBit, callbacks);
    // Cancelling also cuts the connection, so that a call blocked on a silent server returns:
    // whatever failed once the user had cancelled failed because of it, and the user, who
    // asked to stop, is not told that the transfer failed.
    if (result == kUploadFailed && callbacks.cancelled()) {
        return kUploadCancelled;
    }
    return result;
}
