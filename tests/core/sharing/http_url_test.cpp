/*
 * Checks how web addresses are taken apart, put into canonical form, resolved and shown.
 * ParseHttpUrl gives the parts a request needs, or nothing if the text is no usable http or https
 * address. ResolvePageUrl takes a location together with the parsed address it is relative to and
 * returns the page to open, under stricter rules than the parser. UploadTargetText compares a
 * stored server with the address really posted to, so that the text on screen names the true host.
 */
#include "sharing/http_url.h"

#include <gtest/gtest.h>

namespace {

// One address with its expected parts. The object is what the request asks for, path and query
// together, while the canonical text also has the fragment and names the port only if it differs
// from the scheme's own.
struct ParseCase {
    const wchar_t* input;
    bool secure;
    const wchar_t* host;
    uint16_t port;
    const wchar_t* object;
    const wchar_t* canonical;
};

// The user name and password are dropped in the canonical text. Dot segments are resolved even
// when written as "%2E", going up stops at the root, and an empty segment as in "/a//b" is kept.
const ParseCase kGoodUrls[] = {
    {L"http://cr.example.test/Korvel.php", false, L"cr.example.test", 80, L"/Korvel.php",
     L"http://cr.example.test/Korvel.php"},
    // The scheme and port as written decide where the request goes.
    {L"http://cr.example.test:8080/dir/Korvel.php", false, L"cr.example.test", 8080,
     L"/dir/Korvel.php", L"http://cr.example.test:8080/dir/Korvel.php"},
    {L"https://cr.example.test/Korvel.php", true, L"cr.example.test", 443, L"/Korvel.php",
     L"https://cr.example.test/Korvel.php"},
    {L"https://cr.example.test:8443/Korvel.php", true, L"cr.example.test", 8443, L"/Korvel.php",
     L"https://cr.example.test:8443/Korvel.php"},
    {L"http://cr.example.test:80/Korvel.php", false, L"cr.example.test", 80, L"/Korvel.php",
     L"http://cr.example.test/Korvel.php"},
    {L"http://h:00080/x", false, L"h", 80, L"/x", L"http://h/x"},
    {L"HTTP://CR.Example.TEST/Dir/Korvel.php", false, L"cr.example.test", 80, L"/Dir/Korvel.php",
     L"http://cr.example.test/Dir/Korvel.php"},
    {L"http://127.0.0.1:5000/Korvel.php", false, L"127.0.0.1", 5000, L"/Korvel.php",
     L"http://127.0.0.1:5000/Korvel.php"},
    {L"http://[::1]:8080/Korvel.php", false, L"[::1]", 8080, L"/Korvel.php",
     L"http://[::1]:8080/Korvel.php"},
    // Canonicalised before splitting, as a browser does.
    {L"http://h/my dir/Korvel.php", false, L"h", 80, L"/my%20dir/Korvel.php",
     L"http://h/my%20dir/Korvel.php"},
    {L"http://h/a/./b/../Korvel.php", false, L"h", 80, L"/a/Korvel.php", L"http://h/a/Korvel.php"},
    {L"http://h/a/%2E%2e/x", false, L"h", 80, L"/x", L"http://h/x"},
    {L"http://h/../../x", false, L"h", 80, L"/x", L"http://h/x"},
    {L"http://h/a/b/..", false, L"h", 80, L"/a/", L"http://h/a/"},
    {L"http://h/a//b", false, L"h", 80, L"/a//b", L"http://h/a//b"},
    {L"http://h/p\"<>^`{|}[]", false, L"h", 80, L"/p%22%3C%3E%5E%60%7B%7C%7D%5B%5D",
     L"http://h/p%22%3C%3E%5E%60%7B%7C%7D%5B%5D"},
    {L"http://h/caf\u00e9", false, L"h", 80, L"/caf%C3%A9", L"http://h/caf%C3%A9"},
    {L"http://h/100%/%41", false, L"h", 80, L"/100%25/%41", L"http://h/100%25/%41"},
    {L"http://h/a\\b\\Korvel.php", false, L"h", 80, L"/a/b/Korvel.php", L"http://h/a/b/Korvel.php"},
    {L"http://h\\dir\\Korvel.php", false, L"h", 80, L"/dir/Korvel.php", L"http://h/dir/Korvel.php"},
    // The query keeps "/" and "?", the fragment is not part of the request.
    {L"http://h/Korvel.php?a=1 2&b=/?#frag ment", false, L"h", 80, L"/Korvel.php?a=1%202&b=/?",
     L"http://h/Korvel.php?a=1%202&b=/?#frag%20ment"},
    {L"http://h?x", false, L"h", 80, L"/?x", L"http://h/?x"},
    {L"http://h", false, L"h", 80, L"/", L"http://h/"},
    {L"http://h/?", false, L"h", 80, L"/?", L"http://h/?"},
    {L"http://h:/x", false, L"h", 80, L"/x", L"http://h/x"},
    {L"http://user:secret@h/x", false, L"h", 80, L"/x", L"http://h/x"},
    {L"  http://h/x \r\n", false, L"h", 80, L"/x", L"http://h/x"},
    // A line break can never reach the request line.
    {L"http://h/a\r\nX-Injected: 1", false, L"h", 80, L"/aX-Injected:%201",
     L"http://h/aX-Injected:%201"},
    {L"http:h/x", false, L"h", 80, L"/x", L"http://h/x"},
};

// The parts are checked before the canonical text, and that text is then parsed again. The second
// parse must give an equal URL, so escaping may not be applied twice: "100%" becomes "100%25",
// which has to stay "100%25".
TEST(HttpUrl, ParsesAndCanonicalisesAsABrowser) {
    for (const ParseCase& c : kGoodUrls) {
        SCOPED_TRACE(testing::Message()
                     << "input: " << testing::PrintToString(std::wstring(c.input)));
        const std::optional<HttpUrl> url = ParseHttpUrl(c.input);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->secure, c.secure);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        // For the address with "#frag ment", the fragment is missing here but present in ToString
        // below.
        EXPECT_EQ(url->Object(), c.object);
        EXPECT_EQ(url->ToString(), c.canonical);
        // Canonical text reads back as the same URL.
        EXPECT_EQ(ParseHttpUrl(url->ToString()), url);
    }
}

// The pair D83D DE00 stands for U+1F600 and must give the four bytes F0 9F 98 80, not two separate
// three-byte groups. The lone D800 has no partner and becomes U+FFFD, which is EF BF BD in UTF-8.
TEST(HttpUrl, SurrogatePairsBecomeOneUtf8Character) {
    std::wstring input = L"http://h/";
    // Where wchar_t has 16 bits the character needs two units; where it is wider, one unit holds
    // it. The expected path is the same for both.
    if constexpr (sizeof(wchar_t) == 2) {
        input += {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    } else {
        input += static_cast<wchar_t>(0x1F600);
    }
    input += static_cast<wchar_t>(0xD800);  // a lone surrogate, as a browser repairs it
    EXPECT_EQ(ParseHttpUrl(input)->path, L"/%F0%9F%98%80%EF%BF%BD");
}

// The refusals fall into groups: no http or https scheme, no host, a port that is not a number
// from 1 to 65535, characters that a host may not contain, and brackets that do not enclose a
// valid IPv6 address. An out-of-range port is refused, not cut to 16 bits, where 65536 would turn
// into 0.
TEST(HttpUrl, RefusesWhatNoClientCanReach) {
    const wchar_t* const bad[] = {
        L"cr.example.test",  // the default host alone, when the server index is out of range
        L"cr.example.test/dir/Korvel.php",
        L"",
        L"   ",
        L"ftp://h/x",
        L"file:///C:/Windows/calc.exe",
        L"javascript:alert(1)",
        L"1http://h/",
        L"http://",
        L"http:///",
        L"http://:8080/x",
        L"http://h:0/x",
        L"http://h:65536/x",
        L"http://h:8o/x",
        L"http://h:80:80/x",
        L"http://a b/x",
        L"http://h%41/x",
        L"http://h\u00e9/x",
        L"http://[::1/x",
        L"http://[zz::]/x",
        L"http://[::1]x/",
        L"http://user@/x",
    };
    for (const wchar_t* input : bad) {
        EXPECT_FALSE(ParseHttpUrl(input).has_value())
            << testing::PrintToString(std::wstring(input));
    }
}

// The base has a port of its own, a folder and a query, so the results show which of these a
// relative location inherits and which it replaces.
class ResolvePage : public ::testing::Test {
protected:
    // The value is taken without a check because this address is known to parse; the good
    // addresses above include the same host form with a port.
    HttpUrl base = *ParseHttpUrl(L"http://127.0.0.1:8080/dir/Korvel.php?x=1");
};

// Relative paths start from "/dir/", the base path without its last part: "cr/5" gives "/dir/cr/5"
// and "../cr/5" gives "/cr/5", and further ".." steps stay at the root. A location that is just a
// query keeps the path and replaces "x=1", and one that is just a fragment keeps both.
TEST_F(ResolvePage, OpensHttpPagesAndResolvesRelativeOnes) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"http://127.0.0.1:8080/cr/5", L"http://127.0.0.1:8080/cr/5"},
        {L"HTTPS://Cr.Example.TEST/cr/5", L"https://cr.example.test/cr/5"},
        {L"http://other.test:80/a/../cr/5#top", L"http://other.test/cr/5#top"},
        {L"/cr/5", L"http://127.0.0.1:8080/cr/5"},
        {L"cr/5", L"http://127.0.0.1:8080/dir/cr/5"},
        {L"../cr/5", L"http://127.0.0.1:8080/cr/5"},
        {L"../../../cr/5", L"http://127.0.0.1:8080/cr/5"},
        {L"//other.test/cr/5", L"http://other.test/cr/5"},
        {L"?n=5", L"http://127.0.0.1:8080/dir/Korvel.php?n=5"},
        {L"#top", L"http://127.0.0.1:8080/dir/Korvel.php?x=1#top"},
        {L"  /cr/5  ", L"http://127.0.0.1:8080/cr/5"},
        // A bare program name is only a page name on the server.
        {L"calc.exe", L"http://127.0.0.1:8080/dir/calc.exe"},
        // Nothing that could leave the quotes of a browser's command line.
        {L"http://h/x\" --new-window", L"http://h/x%22%20--new-window"},
        {L"/cr/5 page\u00e9", L"http://127.0.0.1:8080/cr/5%20page%C3%A9"},
    };
    for (const auto& [location, page] : cases) {
        EXPECT_EQ(ResolvePageUrl(location, base), std::optional<std::wstring>(page))
            << testing::PrintToString(std::wstring(location));
    }
}

// Several of these would be repaired by ParseHttpUrl but are refused here: backslashes, line
// breaks and tabs inside the text, and "http:" without the two slashes. A drive letter such as
// "C:" reads as a scheme that is neither http nor https, so a local program path is not mistaken
// for a relative page.
TEST_F(ResolvePage, RefusesEverythingButWebPages) {
    const wchar_t* const bad[] = {
        L"",
        L"   ",
        L"C:\\Windows\\System32\\calc.exe",
        L"C:/Windows/System32/calc.exe",
        L"\\\\server\\share\\setup.exe",
        L"\\cr\\5",
        L"http:\\\\other.test\\cr",
        L"file:///C:/Windows/System32/calc.exe",
        L"file://server/share/setup.exe",
        L"javascript:alert(1)",
        L"mailto:someone@example.test",
        L"shell:startup",
        L"ms-settings:",
        L"http:cr/5",  // a scheme without a host
        L"http://",
        L"///cr/5",
        L"http://h/\tx",
        L"/cr/5\r\nSet-Cookie: a=b",
        L"1http://h/",
        L":cr",
        L"http://h:99999/",
    };
    for (const wchar_t* location : bad) {
        EXPECT_FALSE(ResolvePageUrl(location, base).has_value())
            << testing::PrintToString(std::wstring(location));
    }
}

// A location starting with "//" brings its own host but no scheme, so it takes https from the
// base. With the http base of the fixture the same form gives http.
TEST_F(ResolvePage, SecureBaseKeepsItsSchemeForRelativePages) {
    const HttpUrl secure = *ParseHttpUrl(L"https://cr.example.test/Korvel.php");
    EXPECT_EQ(ResolvePageUrl(L"/cr/7", secure), L"https://cr.example.test/cr/7");
    EXPECT_EQ(ResolvePageUrl(L"//other.test/cr/7", secure), L"https://other.test/cr/7");
}

}  // namespace

namespace {

// The upload dialog's "Uploading to:" line against where the request really goes.
TEST(UploadTarget, NamesTheHostTheRequestGoesTo) {
    // The server as stored, the address built from it for posting, and the text the dialog must
    // show.
    struct Case {
        const wchar_t* server;
        const wchar_t* posting;
        const wchar_t* shown;
    };
    const Case cases[] = {
        // The user's own text where it names the real host.
        {L"cr.example.test", L"http://cr.example.test/Korvel.php", L"cr.example.test"},
        {L"CR.Example.test/dir", L"http://CR.Example.test/dir/Korvel.php", L"CR.Example.test/dir"},
        {L"https://cr.example.test:8443/", L"https://cr.example.test:8443/Korvel.php",
         L"https://cr.example.test:8443/"},
        {L"cr.example.test:80", L"http://cr.example.test:80/Korvel.php", L"cr.example.test:80"},
        // A user name before "@" reads as one host and posts to another.
        {L"good.example@evil.example", L"http://good.example@evil.example/Korvel.php",
         L"http://evil.example/Korvel.php"},
        {L"https://good.example:pw@evil.example/x",
         L"https://good.example:pw@evil.example/x/Korvel.php",
         L"https://evil.example/x/Korvel.php"},
        // A backslash is a path separator to the browser rules.
        {L"evil.example\\@good.example", L"http://evil.example\\@good.example/Korvel.php",
         L"evil.example\\@good.example"},
        // Nothing will be sent: the text as stored.
        {L"ftp://files.example", L"ftp://files.example/Korvel.php", L"ftp://files.example"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UploadTargetText(c.server, c.posting), c.shown) << c.server;
    }
}

}  // namespace
