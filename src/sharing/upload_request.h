// The upload to a change-request server as far as it can be decided without the network: the
// multipart body and its headers, the work order, the progress figure, how the server's answer
// is judged and how the worker's result ends the upload dialog.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sharing/http_url.h"

// Converts the program's text to the 8-bit text that goes on the wire. On Windows that is the
// ANSI code page of the thread's locale.
using ToEightBit = std::function<std::string(std::wstring_view)>;

inline constexpr wchar_t kUploadAgent[] = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";
inline constexpr wchar_t kUploadVerb[] = L"POST";
inline constexpr wchar_t kFieldSecurityKey[] = L"security_key";
inline constexpr wchar_t kFieldWorkOrder[] = L"workorder_id";
inline constexpr wchar_t kFieldFile[] = L"file";
inline constexpr wchar_t kUploadFileName[] = L"Glimmora.jpg";
inline constexpr wchar_t kNewRequestWorkOrder[] = L"0";
inline constexpr wchar_t kExpectHeader[] = L"Expect: 100-continue";
inline constexpr size_t kPictureBlockSize = 1024;

// A GUID's fields, as the platform's GUID type holds them.
struct UploadGuid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};
};

// The GUID's standard text form without its dashes: 32 lower-case hexadecimal digits. Empty when
// no GUID could be made.
std::wstring BoundaryFromGuid(const std::optional<UploadGuid>& guid);

// "0" asks for a new change request; the typed text goes out exactly as typed (blanks and all,
// no check that it is a number) only when the user chose to add to an existing request.
std::wstring WorkOrderFor(bool addToExisting, std::wstring_view typedWorkOrder);

// "Content-Type: multipart/form-data; boundary=<boundary>"
std::wstring ContentTypeHeader(std::wstring_view boundary);

// The 8-bit pieces around the picture, in the order they are written.
struct UploadBody {
    std::string part1;       // the security key field
    std::string part2;       // the work-order field
    std::string fileHeader;  // the head of the file field
    std::string trailer;     // the closing boundary

    // All pieces and the picture in bytes; nothing when the sum does not fit the 32-bit body
    // length the HTTP client takes.
    std::optional<uint32_t> ContentLength(uint64_t pictureLength) const;
};

UploadBody BuildUploadBody(std::wstring_view boundary, std::wstring_view securityKey,
                           std::wstring_view workOrder, const ToEightBit& toEightBit);

// The progress bar's figure after `sent` picture bytes: 100 * sent / length in floating point,
// truncated; 0 for an empty picture.
int UploadProgressPercent(uint64_t sent, uint64_t pictureLength);

// Worker results, posted to the upload dialog as the wParam of UM_UPLOAD_DONE.
inline constexpr uint32_t kUploadSucceeded = 1;
inline constexpr uint32_t kUploadFailed = 2;
inline constexpr uint32_t kUploadCancelled = 4;

// The code the upload dialog ends with, and what the editor does with it.
inline constexpr int kUploadEndSucceeded = 1;  // hide the editor
inline constexpr int kUploadEndFailed = 2;     // "Transfer failed!"
inline constexpr int kUploadEndCancelled = 3;  // nothing

int UploadDialogEndCode(uint64_t workerResult);

// The status code as the client reports it in text: its leading decimal digits, 0 when none.
int ParseStatusCode(std::wstring_view statusText);

// The longest page the program opens: the longest URL Windows' own URL functions take
// (INTERNET_MAX_URL_LENGTH less its terminator). A longer Location is no page of a change-request
// server, and the HTTP client may already have cut it (Wine's keeps about 4 KB of a header line),
// so opening it would show another page.
inline constexpr size_t kMaxPageUrlLength = 2083;

// The page to open after the server answered, or nothing when the upload failed: the status must
// be 200 or 302 and the Location an http or https URL (a relative one is taken against the URL
// the request went to) of at most kMaxPageUrlLength characters once resolved.
std::optional<std::wstring> PageForAnswer(int status, std::wstring_view location,
                                          const HttpUrl& postedTo);
