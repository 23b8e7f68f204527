// The benchmark trace on a real file: one line per event, the counter and the event's name, a
// name longer than a line holds cut at the bound instead of read past its buffer.
#include "win32/trace_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(Trace, EachEventIsOneBoundedLine) {
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    const std::filesystem::path path = std::filesystem::path(folder) / L"snapwick-trace-test.txt";
    std::filesystem::remove(path);
    ASSERT_TRUE(::SetEnvironmentVariableW(L"SNAPWICK_TRACE", path.c_str()));
    trace::Start();
    ::SetEnvironmentVariableW(L"SNAPWICK_TRACE", nullptr);

    const std::string exact(trace::kMaxEventBytes, 'x');
    const std::string longer = std::string(trace::kMaxEventBytes, 'y') + std::string(400, 'z');
    trace::Mark("short");
    trace::Mark(exact.c_str());
    trace::MarkEnd(longer.c_str());

    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) {
        const size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        ASSERT_GT(blank, 0u) << line;
        EXPECT_EQ(line.substr(0, blank).find_first_not_of("0123456789"), std::string::npos);
        events.push_back(line.substr(blank + 1));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"start", "short", exact,
                                                std::string(trace::kMaxEventBytes, 'y')}));
}

}  // namespace
