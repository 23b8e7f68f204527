// Any command line: the parser must neither crash nor break its invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/command_line_parser.h"
#include "app/startup.h"
#include "ui/text_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two bytes per UTF-16 unit; a zero unit ends the text as it would a C string.
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    }
    const std::wstring commandLine(text.c_str());

    CommandLineParser parser(commandLine.c_str());
    for (const auto& [key, value] : parser.Values()) {
        if (key.empty() || key != ToLowerAscii(key)) {
            abort();  // keys are never empty and always lower case
        }
        if (parser.FindValue(key) != value) {
            abort();
        }
    }
    (void)IsExitRequested(parser);
    return 0;
}
