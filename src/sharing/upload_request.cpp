/*
 * Builds the pieces of a multipart upload and judges the server's answer, keeping no state between
 * calls. The worker announces ContentLength, then writes part1, part2, fileHeader, the picture and
 * trailer in that order. The boundary in ContentTypeHeader must be the one given to
 * BuildUploadBody, or the server cannot find the parts. Afterwards ParseStatusCode feeds
 * PageForAnswer, where no page means a failed upload.
 */
#include "sharing/upload_request.h"

#include <limits>

namespace {

// Writes exactly `digits` digits, highest first, keeping leading zeros: 0x2a with 4 digits gives
// "002a". Higher bits that do not fit are dropped.
void AppendHex(std::wstring& out, uint64_t value, int digits) {
    constexpr wchar_t kHex[] = L"0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += kHex[(value >> shift) & 0xF];
    }
}

// A part's boundary line and the start of its disposition, up to the quote that ends its name.
std::wstring PartStart(std::wstring_view boundary, std::wstring_view name) {
    std::wstring text = L"--";
    text += boundary;
    text += L"\r\nContent-Disposition: form-data; name=\"";
    text += name;
    text += L"\"";
    return text;
}

std::wstring FormField(std::wstring_view boundary, std::wstring_view name,
                       std::wstring_view value) {
    std::wstring text = PartStart(boundary, name);
    text += L"\r\n\r\n";
    text += value;
    text += L"\r\n";
    return text;
}

}  // namespace

std::wstring BoundaryFromGuid(const std::optional<UploadGuid>& guid) {
    if (!guid) {
        return {};
    }
    std::wstring boundary;
    AppendHex(boundary, guid->data1, 8);
    AppendHex(boundary, guid->data2, 4);
    AppendHex(boundary, guid->data3, 4);
    for (uint8_t byte : guid->data4) {
        AppendHex(boundary, byte, 2);
    }
    return boundary;
}

std::wstring WorkOrderFor(bool addToExisting, std::wstring_view typedWorkOrder) {
    // Adding to an existing request with nothing typed still falls through to "0", a new request.
    if (addToExisting && !typedWorkOrder.empty()) {
        return std::wstring(typedWorkOrder);
    }
    return kNewRequestWorkOrder;
}

std::wstring ContentTypeHeader(std::wstring_view boundary) {
    return L"Content-Type: multipart/form-data; boundary=" + std::wstring(boundary);
}

UploadBody BuildUploadBody(std::wstring_view boundary, std::wstring_view securityKey,
                           std::wstring_view workOrder, const ToEightBit& toEightBit) {
    UploadBody body;
    // Each piece is converted before it is measured, because ContentLength must count bytes on the
    // wire, not wide characters.
    body.part1 = toEightBit(FormField(boundary, kFieldSecurityKey, securityKey));
    body.part2 = toEightBit(FormField(boundary, kFieldWorkOrder, workOrder));

    std::wstring fileHeader = PartStart(boundary, kFieldFile);
    // No blank between the semicolon and filename: servers take it as it has always been sent.
    fileHeader += L";filename=\"";
    fileHeader += kUploadFileName;
    fileHeader += L"\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    body.fileHeader = toEightBit(fileHeader);

    // The leading line break ends the picture's data, which brings none of its own.
    body.trailer = "\r\n--" + toEightBit(boundary) + "--\r\n";
    return body;
}

std::optional<uint32_t> UploadBody::ContentLength(uint64_t pictureLength) const {
    const uint64_t pieces =
        static_cast<uint64_t>(part1.size()) + part2.size() + fileHeader.size() + trailer.size();
    constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
    // Testing the picture first keeps the subtraction from wrapping. With 500 bytes of pieces, a
    // picture of 4294966795 bytes just fits; one more gives nothing.
    if (pictureLength > kLimit || pieces > kLimit - pictureLength) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(pieces + pictureLength);
}

int UploadProgressPercent(uint64_t sent, uint64_t pictureLength) {
    if (pictureLength == 0) {
        return 0;
    }
    // 1024 of 3000 bytes is 34.13, shown as 34; 100 appears only once the whole picture is sent.
    return static_cast<int>(100.0 * static_cast<double>(sent) / static_cast<double>(pictureLength));
}

int UploadDialogEndCode(uint64_t workerResult) {
    switch (workerResult) {
        case kUploadSucceeded:
            return kUploadEndSucceeded;
        case kUploadFailed:
        case 0:  // never posted; taken as a failure
            return kUploadEndFailed;
        case kUploadCancelled:
            return kUploadEndCancelled;
        default:
            return kUploadEndSucceeded;
    }
}

int ParseStatusCode(std::wstring_view statusText) {
    // Any status beyond three digits is none of the ones that count, so the value saturates
    // instead of overflowing.
    constexpr int kSaturated = 1000000;
    int status = 0;
    for (wchar_t c : statusText) {
        // Stops at the first non-digit: "302 Found" gives 302, " 200" gives 0.
        if (c < L'0' || c > L'9') {
            break;
        }
        status = status * 10 + (c - L'0');
        // Checked after every digit, so status is below 1000000 before the next multiplication and
        // cannot exceed 9999999.
        if (status >= kSaturated) {
            return kSaturated;
        }
    }
    return status;
}

std::optional<std::wstring> PageForAnswer(int status, std::wstring_view location,
                                          const HttpUrl& postedTo) {
    if (status != 200 && status != 302) {
        return std::nullopt;
    }
    std::optional<std::wstring> page = ResolvePageUrl(location, postedTo);
    // Measured after resolving, since a short relative Location grows by the posted URL's scheme
    // and host.
    if (page && page->size() > kMaxPageUrlLength) {
        return std::nullopt;
    }
    return page;
}
