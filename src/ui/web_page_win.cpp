/*
 * Puts a URL through IsWebUrl before the shell sees it, and builds the service's page addresses
 * from the configured host.
 */
#include "ui/web_page.h"

#include <windows.h>
#include <shellapi.h>

#include "build_config.h"
#include "ui/web_url.h"

bool OpenWebPage(const std::wstring& url, int showCommand) {
    if (!IsWebUrl(url)) {
        return false;
    }
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, showCommand));
    // ShellExecuteW reports success as a value above 32; lower ones are error codes.
    return result > 32;
}

std::wstring ServiceHomePage() {
    return std::wstring(L"http://") + SNAPWICK_WEB_HOST + L"/";
}

std::wstring ServiceRecommendationPage() {
    return std::wstring(L"http://") + SNAPWICK_WEB_HOST + L"/tell-someone.php";
}
