// Posting URLs and the server's Location: whatever comes in, what goes to the HTTP client is a
// canonical request target and what goes to the shell is an http or https URL that cannot
// break out of a browser's command line.
#include <cstddef>
#include <cstdint>

#include "core/sharing/fuzz_text.h"
#include "sharing/http_url.h"
#include "sharing/upload_request.h"

namespace {

using fuzz_support::Require;

// Nothing a shell, a command line or a request line could read as anything but part of a URL.
bool IsQuietUrlText(std::wstring_view text) {
    for (wchar_t c : text) {
        const auto u = static_cast<uint32_t>(c);
        if (u <= 0x20 || u >= 0x7F || c == L'"' || c == L'\\' || c == L'<' || c == L'>' ||
            c == L'`' || c == L'{' || c == L'}' || c == L'|' || c == L'^') {
            return false;
        }
    }
    return true;
}

void CheckUrl(const HttpUrl& url) {
    Require(!url.host.empty());
    Require(url.port != 0);
    Require(!url.path.empty() && url.path.front() == L'/');
    const std::wstring text = url.ToString();
    Require(text.rfind(url.secure ? L"https://" : L"http://", 0) == 0);
    Require(IsQuietUrlText(text));
    Require(url.Object().find(L'#') == std::wstring::npos);
    // Canonical text is a fixed point.
    Require(ParseHttpUrl(text) == url);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto [first, second] = fuzz_support::SplitAtZero(bytes);
    const std::wstring posting = fuzz_support::WideText(first);
    const std::wstring location = fuzz_support::WideText(second.empty() ? first : second);

    std::optional<HttpUrl> base = ParseHttpUrl(posting);
    if (base) {
        CheckUrl(*base);
    } else {
        base = ParseHttpUrl(L"http://127.0.0.1:8080/dir/Korvel.php?x=1");
    }

    const std::optional<std::wstring> page = ResolvePageUrl(location, *base);
    if (page) {
        const std::optional<HttpUrl> parsed = ParseHttpUrl(*page);
        Require(parsed.has_value());
        CheckUrl(*parsed);
        Require(parsed->ToString() == *page);
        // An absolute canonical page resolves to itself.
        Require(ResolvePageUrl(*page, *base) == page);
        // Nothing with a backslash or a control character is ever opened.
        for (wchar_t c : location) {
            Require(c != L'\\' && static_cast<uint32_t>(c) >= 0x20 && c != 0x7F);
        }
    }
    // The Location rule of the answer: the resolved page when it is short enough to be a URL.
    const std::optional<std::wstring> opened = PageForAnswer(302, location, *base);
    Require(opened == (page && page->size() <= kMaxPageUrlLength ? page : std::nullopt));
    return 0;
}
