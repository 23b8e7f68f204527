// The e-mail page's placeholder replacement against a plain reading of the rule: scan left to
// right, replace a complete placeholder and continue after it.
#include <cstddef>
#include <cstdint>

#include "core/sharing/fuzz_text.h"
#include "sharing/email_page.h"

namespace {

std::wstring ReferenceFill(std::wstring_view text, std::wstring_view url) {
    const std::wstring_view placeholder = kScreenshotPlaceholder;
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, placeholder.size()) == placeholder) {
            out += url;
            i += placeholder.size();
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto [first, second] = fuzz_support::SplitAtZero(bytes);
    const std::wstring text = fuzz_support::WideText(first);
    const std::wstring url = fuzz_support::WideText(second);

    const std::wstring page = FillEmailTemplate(text, url);
    fuzz_support::Require(page == ReferenceFill(text, url));
    // The bounded page is the whole page up to its exact length, and nothing beyond.
    fuzz_support::Require(BuildEmailPage(text, url, page.size()) == page);
    if (!page.empty()) {
        fuzz_support::Require(BuildEmailPage(text, url, page.size() - 1).empty());
    }
    // Replacing the placeholder by itself changes nothing.
    fuzz_support::Require(FillEmailTemplate(text, kScreenshotPlaceholder) == text);
    return 0;
}
