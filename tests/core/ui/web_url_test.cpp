/*
 * Checks which strings pass as web links: an http or https scheme in either case followed by a
 * host, with no blank, quote or line break anywhere.
 */
#include "ui/web_url.h"

#include <gtest/gtest.h>

namespace {

TEST(WebUrl, OnlyAbsoluteHttpAndHttpsUrlsWithAHostMayBeOpened) {
    for (const wchar_t* url : {L"http://www.example.test/", L"HTTPS://cr.example.test/cr/12",
                               L"http://127.0.0.1:8080/x?y=1#z"}) {
        EXPECT_TRUE(IsWebUrl(url)) << testing::PrintToString(std::wstring(url));
    }
    for (const wchar_t* url :
         {L"", L"http://", L"https:///path", L"file:///C:/Windows/notepad.exe",
          L"C:\\Windows\\System32\\calc.exe", L"\\\\server\\share\\run.exe", L"javascript:alert(1)",
          L"mailto:someone@example.test", L"ftp://example.test/", L"http:/example.test",
          L"http://example.test/a b", L"http://example.test/\"-x", L"http://exa\nmple.test",
          L"www.example.test"}) {
        EXPECT_FALSE(IsWebUrl(url)) << testing::PrintToString(std::wstring(url));
    }
}

}  // namespace
