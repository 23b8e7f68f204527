// Opening web pages in the user's browser.
#pragma once

#include <string>

// Hands an http or https URL to the shell's "open" verb with the given show command; refuses
// anything else (a local path, a program, another scheme), so no text from outside can make
// the shell run something. Returns whether the URL was handed on.
bool OpenWebPage(const std::wstring& url, int showCommand);

// The service's pages, on the web host of the build settings.
std::wstring ServiceHomePage();
std::wstring ServiceRecommendationPage();
