// Which texts may be opened as web pages.
#pragma once

#include <string_view>

// True for an absolute http:// or https:// URL (scheme without regard to case) with a host and
// without characters that could end the URL or start another argument (control characters,
// blanks, quotes).
bool IsWebUrl(std::wstring_view url);
