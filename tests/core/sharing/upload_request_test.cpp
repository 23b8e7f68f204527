/*
 * These tests pin down the pure pieces an upload is built from and judged by. The first half
 * covers the request: boundary, work-order text, headers, the four text pieces that surround the
 * picture, and the total length announced for them. The second half covers what comes back:
 * progress percentages, dialog end codes, the parsed status, and the page address resolved against
 * the URL posted to. Exact strings and numbers are compared, because a receiver that parses the
 * body by its boundaries depends on every byte.
 */
#include "sharing/upload_request.h"

#include <gtest/gtest.h>

#include "core/sharing/eight_bit.h"

namespace {

TEST(UploadBoundary, IsTheGuidTextWithoutDashes) {
    // The groups are numbers and must print with their most significant digit first, in lower
    // case. Copying the bytes as a little-endian machine stores them would begin with cdab2301
    // instead of 0123abcd.
    const UploadGuid guid{
        0x0123ABCD, 0xEF01, 0x2345, {0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45}};
    EXPECT_EQ(BoundaryFromGuid(guid), L"0123abcdef0123456789abcdef012345");
    // Leading zeros of every group are kept: always 32 digits.
    EXPECT_EQ(BoundaryFromGuid(UploadGuid{1, 2, 3, {0, 0, 0, 0, 0, 0, 0, 4}}),
              L"00000001000200030000000000000004");
    // With no GUID the boundary is empty text, not an exception or a made-up value.
    EXPECT_EQ(BoundaryFromGuid(std::nullopt), L"");
}

TEST(UploadWorkOrder, TypedTextOnlyWhenAddingToAnExistingRequest) {
    // The typed text passes through unchanged only when the flag is set and the text is not empty;
    // every other row yields "0".
    const struct {
        bool addToExisting;
        const wchar_t* typed;
        const wchar_t* sent;
    } cases[] = {
        {false, L"123", L"0"},                      // "Create CR" with a number in the field
        {false, L"", L"0"},     {true, L"", L"0"},  // "Add to existing CR" with nothing typed
        {true, L"123", L"123"}, {true, L" 42 ", L" 42 "},  // blanks as typed
        {true, L"abc", L"abc"},                            // never checked for being a number
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorkOrderFor(c.addToExisting, c.typed), c.sent)
            << c.addToExisting << " " << testing::PrintToString(std::wstring(c.typed));
    }
}

TEST(UploadHeaders, ContentTypeCarriesTheBoundary) {
    EXPECT_EQ(ContentTypeHeader(L"0123abcd"),
              L"Content-Type: multipart/form-data; boundary=0123abcd");
    EXPECT_EQ(ContentTypeHeader(L""), L"Content-Type: multipart/form-data; boundary=");
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two such pointers would compare
    // addresses.
    EXPECT_STREQ(kExpectHeader, L"Expect: 100-continue");
}

TEST(UploadBody, PiecesAreTheWireBytes) {
    const UploadBody body = BuildUploadBody(L"b0b1", L"KEY-1", L" 7 ", testing_support::AnsiLatin1);
    // Each text part ends in CRLF so that the next "--b0b1" starts on a line of its own.
    EXPECT_EQ(body.part1,
              "--b0b1\r\nContent-Disposition: form-data; name=\"security_key\"\r\n\r\nKEY-1\r\n");
    EXPECT_EQ(body.part2,
              "--b0b1\r\nContent-Disposition: form-data; name=\"workorder_id\"\r\n\r\n 7 \r\n");
    // The header closes with an empty line, so the picture's first byte follows it directly.
    EXPECT_EQ(body.fileHeader,
              "--b0b1\r\nContent-Disposition: form-data; name=\"file\";filename=\"Glimmora.jpg\""
              "\r\nContent-Type: application/octet-stream\r\n\r\n");
    // The leading CRLF belongs to the delimiter, not to the picture, and the final "--" marks the
    // end of the whole body.
    EXPECT_EQ(body.trailer, "\r\n--b0b1--\r\n");
}

TEST(UploadBody, TextGoesThroughTheCallersConverter) {
    // A character without a mapping becomes the code page's default character.
    const UploadBody latin1 =
        BuildUploadBody(L"b", L"k\u00e9\u20ac", L"\u00e9", testing_support::AnsiLatin1);
    EXPECT_NE(latin1.part1.find("\r\n\r\nk\xe9?\r\n"), std::string::npos);
    EXPECT_NE(latin1.part2.find("\r\n\r\n\xe9\r\n"), std::string::npos);

    // The length counts bytes, not characters.
    const UploadBody wide = BuildUploadBody(L"b", L"\u20ac", L"0", testing_support::Utf8);
    const UploadBody narrow = BuildUploadBody(L"b", L"e", L"0", testing_support::Utf8);
    // The euro sign takes three bytes in UTF-8 and "e" takes one, hence the difference of 2.
    EXPECT_EQ(*wide.ContentLength(0), *narrow.ContentLength(0) + 2);
}

TEST(UploadBody, ContentLengthAddsThePicture) {
    const UploadBody body = BuildUploadBody(L"b0b1", L"KEY-1", L"0", testing_support::AnsiLatin1);
    const uint64_t pieces =
        body.part1.size() + body.part2.size() + body.fileHeader.size() + body.trailer.size();
    EXPECT_EQ(body.ContentLength(0), pieces);
    EXPECT_EQ(body.ContentLength(2500), pieces + 2500);
    EXPECT_EQ(body.ContentLength(0xFFFFFFFFu - pieces), 0xFFFFFFFFu);
    // Beyond what the client's 32-bit length can say: the upload fails instead of lying.
    EXPECT_EQ(body.ContentLength(0xFFFFFFFFu - pieces + 1), std::nullopt);
    // A plain 64-bit sum would wrap round to pieces - 1 and look like a length that fits.
    EXPECT_EQ(body.ContentLength(~uint64_t{0}), std::nullopt);
}

// Fractions are dropped, not rounded: 2048 of 2500 is 81.92 and gives 81, and 199 of 200 gives 99.
// An empty picture gives 0 instead of dividing by zero, and the 2^40 row needs arithmetic wider
// than 32 bits.
TEST(UploadProgress, PercentOfThePictureTruncated) {
    const struct {
        uint64_t sent;
        uint64_t length;
        int percent;
    } cases[] = {
        {0, 0, 0},        {0, 2500, 0},      {1024, 2500, 40},
        {2048, 2500, 81}, {2500, 2500, 100}, {1, 3, 33},
        {2, 3, 66},       {199, 200, 99},    {uint64_t{1} << 40, uint64_t{1} << 41, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UploadProgressPercent(c.sent, c.length), c.percent) << c.sent << "/" << c.length;
    }
}

TEST(UploadDialog, EndCodeForEveryWorkerResult) {
    // Results 3 and 5 have bit 0 set beside another bit and still count as success, while 0 counts
    // as failure.
    const std::pair<uint64_t, int> cases[] = {
        {1, kUploadEndSucceeded},
        {2, kUploadEndFailed},
        {4, kUploadEndCancelled},
        {0, kUploadEndFailed},
        {3, kUploadEndSucceeded},
        {5, kUploadEndSucceeded},
        {~uint64_t{0}, kUploadEndSucceeded},
    };
    for (const auto& [result, code] : cases) {
        EXPECT_EQ(UploadDialogEndCode(result), code) << result;
    }
}

// Reading stops at the first character that is not a digit, and a leading blank already stops it,
// giving 0. Large values are held at 1000000, so "2003024" cannot pass for 200 and twenty digits
// cannot overflow.
TEST(UploadAnswer, StatusTextReadsItsLeadingDigits) {
    const std::pair<const wchar_t*, int> cases[] = {
        {L"302", 302},
        {L"200 OK", 200},
        {L"", 0},
        {L"abc", 0},
        {L" 200", 0},
        {L"0200", 200},
        {L"2003024", 1000000},
        {L"99999999999999999999", 1000000},
    };
    for (const auto& [text, status] : cases) {
        EXPECT_EQ(ParseStatusCode(text), status) << testing::PrintToString(std::wstring(text));
    }
}

TEST(UploadAnswer, OnlyOkOrFoundWithAWebPageSucceeds) {
    const HttpUrl postedTo = *ParseHttpUrl(L"http://127.0.0.1:8080/Korvel.php");
    const struct {
        int status;
        const wchar_t* location;
        // Empty when the answer counts as a failure, otherwise the absolute address to open.
        std::optional<std::wstring> page;
    } cases[] = {
        {302, L"http://127.0.0.1:8080/cr/1", L"http://127.0.0.1:8080/cr/1"},
        {200, L"http://127.0.0.1:8080/cr/1", L"http://127.0.0.1:8080/cr/1"},
        {302, L"/cr/1", L"http://127.0.0.1:8080/cr/1"},
        {200, L"", std::nullopt},
        {302, L"", std::nullopt},
        {301, L"http://127.0.0.1:8080/cr/1", std::nullopt},
        {303, L"http://127.0.0.1:8080/cr/1", std::nullopt},
        {404, L"http://127.0.0.1:8080/cr/1", std::nullopt},
        {0, L"http://127.0.0.1:8080/cr/1", std::nullopt},
        {302, L"C:\\Windows\\System32\\calc.exe", std::nullopt},
        {302, L"file:///C:/Windows/System32/calc.exe", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageForAnswer(c.status, c.location, postedTo), c.page)
            << c.status << " " << testing::PrintToString(std::wstring(c.location));
    }
}

TEST(UploadAnswer, PageLongerThanAUrlMayBeFails) {
    const HttpUrl postedTo = *ParseHttpUrl(L"http://127.0.0.1:8080/Korvel.php");
    const std::wstring origin = L"http://127.0.0.1:8080";
    // The origin has 21 characters and "/cr/1?" has 6, so 27 are taken off the limit before
    // filling up with q.
    const std::wstring longest = origin + L"/cr/1?" + std::wstring(kMaxPageUrlLength - 27, L'q');
    ASSERT_EQ(longest.size(), kMaxPageUrlLength);
    EXPECT_EQ(PageForAnswer(302, longest, postedTo), longest);
    EXPECT_EQ(PageForAnswer(302, longest + L"q", postedTo), std::nullopt);
    // Measured once resolved: a relative Location grows by the server's origin.
    const std::wstring relative = longest.substr(origin.size());
    EXPECT_EQ(PageForAnswer(302, relative, postedTo), longest);
    // On its own this text is 20 characters below the limit; with the 21 of the origin it is one
    // over.
    EXPECT_EQ(PageForAnswer(302, relative + L"q", postedTo), std::nullopt);
    EXPECT_EQ(PageForAnswer(302, L"/cr/1?" + std::wstring(100 * 1024, L'q'), postedTo),
              std::nullopt);
}

}  // namespace
