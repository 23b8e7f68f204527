// http and https URLs as a browser reads them: the posting URL is canonicalised and split into
// what the HTTP client needs, and the page named by the server's answer is checked and resolved
// before anything is handed to the shell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct HttpUrl {
    bool secure = false;                // https
    std::wstring host;                  // lower-case; an IPv6 literal keeps its brackets
    uint16_t port = 80;                 // as written, else the scheme's default
    std::wstring path;                  // percent-encoded, dot segments resolved, starts with "/"
    std::optional<std::wstring> query;  // without the "?"
    std::optional<std::wstring> fragment;  // without the "#"; never sent to a server

    uint16_t DefaultPort() const { return secure ? 443 : 80; }
    // The request target: path and query.
    std::wstring Object() const;
    // The canonical text; the port only when it is not the default.
    std::wstring ToString() const;

    bool operator==(const HttpUrl&) const = default;
};

// Canonicalises as a browser does (surrounding blanks and controls trimmed, tabs and line breaks
// dropped, "\" read as "/", characters a URL may not hold percent-encoded as UTF-8, "." and ".."
// segments resolved, user name and password dropped) and splits. Nothing for any scheme other
// than http and https, no host, a host with characters no host name has, or a bad port.
std::optional<HttpUrl> ParseHttpUrl(std::wstring_view text);

// The page a server's answer names, made absolute against the URL the request went to (RFC 3986
// resolution). Only an http or https URL with a host comes back; a local path, a UNC path, any
// other scheme, control characters or an empty text give nothing.
std::optional<std::wstring> ResolvePageUrl(std::wstring_view reference, const HttpUrl& base);

// What the upload dialog shows as the place the picture goes: the server's text as the user
// wrote it when it names the host the posting URL really connects to, otherwise the canonical
// posting URL, so that "good.example@evil.example" reads as the evil.example it posts to.
std::wstring UploadTargetText(std::wstring_view serverText, std::wstring_view postingUrl);
