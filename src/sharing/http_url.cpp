/*
 * Parses, canonicalises and resolves http and https URLs, working on text alone and reporting bad
 * input as an empty optional. ParseHttpUrl is the centre: it strips the input, checks the scheme,
 * has ParseHostAndPort fill host and port, then cuts off fragment and query before CanonicalPath
 * settles the path. ResolvePageUrl assembles an absolute text from a reference and its base and
 * sends it through ParseHttpUrl, so both kinds of URL obey the same rules. UploadTargetText
 * compares what the user wrote with the host that ParseHttpUrl found.
 */
#include "sharing/http_url.h"

#include <algorithm>
#include <vector>

namespace {

bool IsAlpha(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

bool IsHexDigit(wchar_t c) {
    return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// Changes ASCII letters only and ignores the locale, which suits schemes, checked host names and
// the hex digits of escapes.
wchar_t ToLower(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring ToLower(std::wstring_view text) {
    std::wstring lowered(text);
    for (wchar_t& c : lowered) {
        c = ToLower(c);
    }
    return lowered;
}

// What RFC 3986 lets a path, query or fragment hold unescaped: unreserved characters,
// sub-delimiters, ":", "@", "/" and "?". A "?" never reaches the path encoder, because the
// query starts there.
bool IsAllowedUnescaped(wchar_t c) {
    if (IsAlpha(c) || IsDigit(c)) {
        return true;
    }
    // "%" is missing because Escape handles it before asking. "#" is missing too, so a second one
    // inside a fragment is escaped: "a#b#c" has the fragment "b%23c".
    constexpr std::wstring_view kOthers = L"-._~!$&'()*+,;=:@/?";
    return kOthers.find(c) != std::wstring_view::npos;
}

void AppendEscapedByte(std::wstring& out, unsigned byte) {
    constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    out += L'%';
    out += kHex[(byte >> 4) & 0xF];
    out += kHex[byte & 0xF];
}

// The number of bytes follows the size of the code point. U+00E9 takes two: 0xC0 | 3 and 0x80 |
// 0x29 give "%C3%A9". U+20AC takes three and gives "%E2%82%AC".
void AppendEscapedUtf8(std::wstring& out, char32_t cp) {
    if (cp < 0x80) {
        AppendEscapedByte(out, cp);
    } else if (cp < 0x800) {
        AppendEscapedByte(out, 0xC0 | (cp >> 6));
        AppendEscapedByte(out, 0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        AppendEscapedByte(out, 0xE0 | (cp >> 12));
        AppendEscapedByte(out, 0x80 | ((cp >> 6) & 0x3F));
        AppendEscapedByte(out, 0x80 | (cp & 0x3F));
    } else {
        AppendEscapedByte(out, 0xF0 | (cp >> 18));
        AppendEscapedByte(out, 0x80 | ((cp >> 12) & 0x3F));
        AppendEscapedByte(out, 0x80 | ((cp >> 6) & 0x3F));
        AppendEscapedByte(out, 0x80 | (cp & 0x3F));
    }
}

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Escapes already present stay as they are, so canonicalising twice changes nothing; a "%" that
// starts no escape is escaped itself. Text is UTF-16 on Windows and UTF-32 elsewhere; a broken
// surrogate becomes U+FFFD as in a browser.
std::wstring Escape(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'%') {
            // Both digits must lie inside the text, so "100%" and "%4" become "100%25" and "%254".
            // For a real escape only the "%" is copied here; the next two rounds copy its digits
            // as ordinary characters.
            const bool startsEscape =
                i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]);
            if (startsEscape) {
                out += c;
            } else {
                AppendEscapedByte(out, '%');
            }
            continue;
        }
        if (c < 0x80 && IsAllowedUnescaped(c)) {
            out += c;
            continue;
        }
        char32_t cp = static_cast<char32_t>(c);
        if (IsHighSurrogate(cp) && i + 1 < text.size() &&
            IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
            // Joins the two halves: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600,
            // written as "%F0%9F%98%80". The low half is then skipped, or it would be escaped
            // again as a broken surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(cp) || IsLowSurrogate(cp) || cp > 0x10FFFF) {
            cp = 0xFFFD;
        }
        AppendEscapedUtf8(out, cp);
    }
    return out;
}

bool IsSingleDotSegment(std::wstring_view segment) {
    // Escape leaves "%2e" and "%2E" as they came, so the escaped spellings of a dot have to be
    // recognised here, in either case.
    const std::wstring lowered = ToLower(segment);
    return lowered == L"." || lowered == L"%2e";
}

bool IsDoubleDotSegment(std::wstring_view segment) {
    const std::wstring lowered = ToLower(segment);
    return lowered == L".." || lowered == L".%2e" || lowered == L"%2e." || lowered == L"%2e%2e";
}

// rawPath is empty or starts with "/"; backslashes are already slashes.
std::wstring CanonicalPath(std::wstring_view rawPath) {
    if (rawPath.empty()) {
        return L"/";
    }
    std::vector<std::wstring> segments;
    // Skips the leading "/". For the path "/" the search then finds no further slash, and one
    // empty segment is stored, which is written back as "/".
    size_t start = 1;
    while (true) {
        const size_t slash = rawPath.find(L'/', start);
        const bool last = slash == std::wstring_view::npos;
        const std::wstring segment =
            Escape(rawPath.substr(start, last ? std::wstring_view::npos : slash - start));
        if (IsDoubleDotSegment(segment)) {
            // A ".." with nothing left to remove is dropped, so the path cannot climb above the
            // root: "/../a" is "/a".
            if (!segments.empty()) {
                segments.pop_back();
            }
            if (last) {
                segments.emplace_back();  // "/a/b/.." is "/a/", not "/a"
            }
        } else if (IsSingleDotSegment(segment)) {
            if (last) {
                // The empty segment keeps the closing slash: "/a/." is "/a/".
                segments.emplace_back();
            }
        } else {
            // Empty segments are stored like others, so "/a//b" keeps both slashes.
            segments.push_back(segment);
        }
        if (last) {
            break;
        }
        start = slash + 1;
    }
    std::wstring path;
    for (const std::wstring& segment : segments) {
        path += L'/';
        path += segment;
    }
    return path.empty() ? L"/" : path;
}

bool IsHostNameChar(wchar_t c) {
    // ASCII only: an international name passes only in its "xn--" form, and a "%" in the host is
    // refused rather than decoded.
    return IsAlpha(c) || IsDigit(c) || c == L'-' || c == L'.' || c == L'_';
}

bool IsIpv6LiteralChar(wchar_t c) {
    return IsHexDigit(c) || c == L':' || c == L'.';
}

std::optional<uint16_t> ParsePort(std::wstring_view text, uint16_t defaultPort) {
    // Covers both "host" and "host:", since the caller passes an empty text for each.
    if (text.empty()) {
        return defaultPort;
    }
    uint32_t value = 0;
    for (wchar_t c : text) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<uint32_t>(c - L'0');
        // Checked after each digit, so value is at most 65535 before the next multiplication and
        // cannot overflow, however long the text is. Leading zeros do no harm: "0080" is 80.
        if (value > 65535) {
            return std::nullopt;
        }
    }
    if (value == 0) {
        return std::nullopt;  // nothing listens there
    }
    return static_cast<uint16_t>(value);
}

// Fills host and port from "host[:port]" (user name and password already removed).
bool ParseHostAndPort(std::wstring_view authority, HttpUrl& url) {
    std::wstring_view portText;
    if (!authority.empty() && authority.front() == L'[') {
        const size_t close = authority.find(L']');
        if (close == std::wstring_view::npos) {
            return false;
        }
        const std::wstring_view literal = authority.substr(1, close - 1);
        if (literal.find(L':') == std::wstring_view::npos) {
            return false;
        }
        for (wchar_t c : literal) {
            if (!IsIpv6LiteralChar(c)) {
                return false;
            }
        }
        const std::wstring_view after = authority.substr(close + 1);
        if (!after.empty()) {
            // After the "]" only a port may follow; "[::1]80" is refused.
            if (after.front() != L':') {
                return false;
            }
            portText = after.substr(1);
        }
        url.host = L"[" + ToLower(literal) + L"]";
    } else {
        // The first colon ends the name. Any later one stays in the port text and fails there as a
        // non-digit, so "a:80:90" is refused, and so is "::1" without brackets, whose name is
        // empty.
        const size_t colon = authority.find(L':');
        const std::wstring_view name = authority.substr(0, colon);
        if (colon != std::wstring_view::npos) {
            portText = authority.substr(colon + 1);
        }
        if (name.empty()) {
            return false;
        }
        for (wchar_t c : name) {
            if (!IsHostNameChar(c)) {
                return false;
            }
        }
        url.host = ToLower(name);
    }
    // DefaultPort depends on url.secure, so the scheme must be stored in url before this function
    // is called.
    const std::optional<uint16_t> port = ParsePort(portText, url.DefaultPort());
    if (!port) {
        return false;
    }
    url.port = *port;
    return true;
}

bool IsSchemeChar(wchar_t c) {
    return IsAlpha(c) || IsDigit(c) || c == L'+' || c == L'-' || c == L'.';
}

bool IsValidScheme(std::wstring_view scheme) {
    if (scheme.empty() || !IsAlpha(scheme.front())) {
        return false;
    }
    for (wchar_t c : scheme) {
        if (!IsSchemeChar(c)) {
            return false;
        }
    }
    return true;
}

// Browsers drop surrounding blanks and controls and any tab or line break inside.
std::wstring StripAsBrowser(std::wstring_view input) {
    size_t begin = 0;
    size_t end = input.size();
    // The cast matters where wchar_t is signed: a negative value would otherwise pass for a
    // control character and be trimmed.
    while (begin < end && static_cast<uint32_t>(input[begin]) <= 0x20) {
        ++begin;
    }
    while (end > begin && static_cast<uint32_t>(input[end - 1]) <= 0x20) {
        --end;
    }
    std::wstring text;
    text.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        const wchar_t c = input[i];
        if (c != L'\t' && c != L'\n' && c != L'\r') {
            text += c;
        }
    }
    return text;
}

}  // namespace

std::wstring HttpUrl::Object() const {
    // A query that is present but empty keeps its "?", so "/a?" and "/a" stay different requests.
    return query ? path + L"?" + *query : path;
}

std::wstring HttpUrl::ToString() const {
    std::wstring text = secure ? L"https://" : L"http://";
    text += host;
    // Compared with the default of this URL's own scheme: https on 443 shows no port, while http
    // on 443 shows ":443".
    if (port != DefaultPort()) {
        text += L':';
        text += std::to_wstring(port);
    }
    text += Object();
    if (fragment) {
        text += L'#';
        text += *fragment;
    }
    return text;
}

std::optional<HttpUrl> ParseHttpUrl(std::wstring_view input) {
    // Kept in a named local because view, authority and rest all point into it.
    const std::wstring text = StripAsBrowser(input);
    const std::wstring_view view = text;

    const size_t colon = view.find(L':');
    // "example.com/upload" stops here for want of a colon. "example.com:8080/x" gets past, since
    // "example.com" has the form of a scheme, and is refused below as neither http nor https.
    if (colon == std::wstring_view::npos || !IsValidScheme(view.substr(0, colon))) {
        return std::nullopt;
    }
    const std::wstring scheme = ToLower(view.substr(0, colon));
    HttpUrl url;
    if (scheme == L"https") {
        url.secure = true;
    } else if (scheme != L"http") {
        return std::nullopt;
    }

    // For http and https browsers skip any run of slashes or backslashes before the host.
    size_t cursor = colon + 1;
    // The run may also be empty: "http:host", "http:/host" and "http:\\host" all name the same
    // host.
    while (cursor < view.size() && (view[cursor] == L'/' || view[cursor] == L'\\')) {
        ++cursor;
    }
    // Without a delimiter the search gives npos; it is cut to the length of the text because the
    // substr for rest would throw on npos.
    const size_t authorityEnd = std::min(view.find_first_of(L"/\\?#", cursor), view.size());
    std::wstring_view authority = view.substr(cursor, authorityEnd - cursor);
    // The last "@" ends the user name and password, so "a@b@c" connects to c. An "@" in the path
    // plays no part, as the authority has already ended.
    const size_t at = authority.rfind(L'@');
    if (at != std::wstring_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (!ParseHostAndPort(authority, url)) {
        return std::nullopt;
    }

    std::wstring_view rest = view.substr(authorityEnd);
    // The fragment goes first because it may hold a "?": "/a#b?c" has the fragment "b?c" and no
    // query.
    const size_t hash = rest.find(L'#');
    if (hash != std::wstring_view::npos) {
        url.fragment = Escape(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    const size_t question = rest.find(L'?');
    if (question != std::wstring_view::npos) {
        url.query = Escape(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    // Only the path has its backslashes turned into slashes; in a query or fragment Escape writes
    // them as "%5C". What is left here is empty or starts with a slash of either kind, as
    // CanonicalPath requires.
    std::wstring rawPath(rest);
    for (wchar_t& c : rawPath) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    url.path = CanonicalPath(rawPath);
    return url;
}

std::optional<std::wstring> ResolvePageUrl(std::wstring_view reference, const HttpUrl& base) {
    // Only spaces are trimmed. Tabs and line breaks are refused by the check below, where
    // ParseHttpUrl would drop them.
    while (!reference.empty() && reference.front() == L' ') {
        reference.remove_prefix(1);
    }
    while (!reference.empty() && reference.back() == L' ') {
        reference.remove_suffix(1);
    }
    if (reference.empty()) {
        return std::nullopt;
    }
    // No URL holds these; a backslash is what a local or UNC path looks like.
    for (wchar_t c : reference) {
        if (static_cast<uint32_t>(c) < 0x20 || c == 0x7F || c == L'\\') {
            return std::nullopt;
        }
    }

    // The components of RFC 3986, appendix B.
    std::optional<std::wstring_view> scheme;
    std::wstring_view rest = reference;
    // A colon counts as a scheme's end only when it comes before any "/", "?" or "#", so "/a:b"
    // and "?t=1:2" are relative references.
    const size_t delimiter = rest.find_first_of(L":/?#");
    if (delimiter != std::wstring_view::npos && rest[delimiter] == L':') {
        // Either a scheme or a relative path whose first segment holds a colon, which RFC 3986
        // does not allow ("C:/Windows/..." lands here and is refused below).
        scheme = rest.substr(0, delimiter);
        if (!IsValidScheme(*scheme)) {
            return std::nullopt;
        }
        rest.remove_prefix(delimiter + 1);
    }
    std::optional<std::wstring_view> authority;
    if (rest.substr(0, 2) == L"//") {
        rest.remove_prefix(2);
        const size_t end = std::min(rest.find_first_of(L"/?#"), rest.size());
        authority = rest.substr(0, end);
        rest.remove_prefix(end);
        // "///page" stops here; ParseHttpUrl would skip the extra slash and take "page" for the
        // host.
        if (authority->empty()) {
            return std::nullopt;
        }
    }
    std::optional<std::wstring_view> fragment;
    const size_t hash = rest.find(L'#');
    if (hash != std::wstring_view::npos) {
        fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    std::optional<std::wstring_view> query;
    const size_t question = rest.find(L'?');
    if (question != std::wstring_view::npos) {
        query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    const std::wstring_view path = rest;

    std::wstring target;
    if (scheme) {
        const std::wstring lowered = ToLower(*scheme);
        // A scheme without "//" is refused for the same reason: "http:page" would otherwise be
        // read as the host "page".
        if ((lowered != L"http" && lowered != L"https") || !authority) {
            return std::nullopt;
        }
        target = lowered + L"://" + std::wstring(*authority) + std::wstring(path);
    } else {
        // A reference without a scheme takes the base's, so "//other.example/x" stays on https
        // when the base is https.
        target = base.secure ? L"https://" : L"http://";
        if (authority) {
            target += *authority;
            target += path;
        } else {
            target += base.host;
            if (base.port != base.DefaultPort()) {
                target += L':' + std::to_wstring(base.port);
            }
            if (path.empty()) {
                target += base.path;
                // "#top" keeps the base's path and query, while "?p=2" keeps the path and replaces
                // the query. Even an empty "?" replaces it. The view taken here points into base,
                // which outlives its use.
                if (!query && base.query) {
                    query = *base.query;
                }
            } else if (path.front() == L'/') {
                target += path;
            } else {
                // Everything of the base path up to its last "/", then the reference.
                const std::wstring_view basePath = base.path;
                // With the base path "/a/b/c", the reference "d" gives "/a/b/d", and "../d" gives
                // "/a/b/../d", which the parser below turns into "/a/d".
                const size_t lastSlash = basePath.rfind(L'/');
                target += lastSlash == std::wstring_view::npos ? std::wstring_view(L"/")
                                                               : basePath.substr(0, lastSlash + 1);
                target += path;
            }
        }
    }
    if (query) {
        target += L'?';
        target += *query;
    }
    if (fragment) {
        target += L'#';
        target += *fragment;
    }
    // Dot segments and escaping are done once, by the same canonicaliser as the posting URL.
    const std::optional<HttpUrl> resolved = ParseHttpUrl(target);
    if (!resolved) {
        return std::nullopt;
    }
    return resolved->ToString();
}

std::wstring UploadTargetText(std::wstring_view serverText, std::wstring_view postingUrl) {
    const std::optional<HttpUrl> url = ParseHttpUrl(postingUrl);
    if (!url) {
        // Nothing is sent anywhere: the server's text is all there is to show.
        return std::wstring(serverText);
    }
    // The authority as the server's text writes it: after any scheme, up to the path.
    std::wstring_view authority = serverText;
    const size_t schemeEnd = authority.find(L"://");
    if (schemeEnd != std::wstring_view::npos) {
        authority.remove_prefix(schemeEnd + 3);
    }
    // A user name or port stays in, so the comparison below sees everything written before the
    // path.
    authority = authority.substr(0, authority.find_first_of(L"/\\?#"));
    const std::wstring written = ToLower(authority);
    // The port may be spelled out or left off: for a posting URL on http port 80, both
    // "Example.com" and "example.com:80" count as the same place, and the text is shown as typed.
    const std::wstring withPort = url->host + L":" + std::to_wstring(url->port);
    if (written == url->host || written == withPort) {
        return std::wstring(serverText);
    }
    // The text reads as another host than the request goes to (a user name before an "@",
    // characters the browser rules drop): the real address, whole.
    return url->ToString();
}
