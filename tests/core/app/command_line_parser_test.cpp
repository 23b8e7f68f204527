/*
 * Checks CommandLineParser from the text it is given to the map it builds and the lookups on that
 * map. A parameterised table compares the whole map, so an extra or missing key fails a case just
 * as a wrong value does. Separate tests cover case-sensitive keys, absent keys, null text and
 * parsing a second time.
 */
#include "app/command_line_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Map = std::map<std::wstring, std::wstring>;

struct ParseCase {
    const wchar_t* commandLine;
    Map expected;
};

// Names each case by its command line (GoogleTest would otherwise print the raw bytes of the
// struct, uninitialised padding among them).
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::wstring(c.commandLine));
}

class CmdLineParser_Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CmdLineParser_Parse, BuildsTheExpectedMap) {
    const ParseCase& c = GetParam();
    CommandLineParser parser(c.commandLine);
    EXPECT_EQ(parser.Values(), c.expected)
        << "command line: " << ::testing::PrintToString(std::wstring(c.commandLine));
}

// A key starts at - or / even inside a word and runs to a colon or a space; a tab or = does not
// end it. Without a colon the value is empty, so in "-exit 1" the 1 is dropped. The first of two
// equal keys wins. Quotes group only right after the colon, and an unclosed one runs to the end.
// Lowering leaves É alone.
INSTANTIATE_TEST_SUITE_P(
    Table, CmdLineParser_Parse,
    ::testing::Values(
        ParseCase{L"-exit:1", {{L"exit", L"1"}}}, ParseCase{L"/EXIT:1", {{L"exit", L"1"}}},
        ParseCase{L"-exit 1", {{L"exit", L""}}}, ParseCase{L"-exit:", {{L"exit", L""}}},
        ParseCase{L"-exit=1", {{L"exit=1", L""}}}, ParseCase{L"--exit:1", {{L"-exit", L"1"}}},
        ParseCase{L"-Key:VaLue", {{L"key", L"VaLue"}}},
        ParseCase{L"-exit:1 -exit:0", {{L"exit", L"1"}}},
        ParseCase{L"-exit:1 /foo", {{L"exit", L"1"}, {L"foo", L""}}},
        ParseCase{L"-a:x y -b", {{L"a", L"x"}, {L"b", L""}}},
        ParseCase{L"word-key:value", {{L"key", L"value"}}}, ParseCase{L"-:1", {}},
        ParseCase{L"-:1 -b", {{L"b", L""}}}, ParseCase{L"-", {}}, ParseCase{L"", {}},
        ParseCase{L"-name:\"a b\" -c", {{L"name", L"a b"}, {L"c", L""}}},
        ParseCase{L"-name:\"a b", {{L"name", L"a b"}}},
        ParseCase{L"-exit:\"1\"", {{L"exit", L"1"}}}, ParseCase{L"-x:\"", {{L"x", L""}}},
        ParseCase{L"-v:a\"b c", {{L"v", L"a\"b"}}},
        ParseCase{L"-tab\tkey:1", {{L"tab\tkey", L"1"}}}, ParseCase{L"-/x", {{L"/x", L""}}},
        ParseCase{L"-a -b:2 -c:3", {{L"a", L""}, {L"b", L"2"}, {L"c", L"3"}}},
        ParseCase{L"   ", {}}, ParseCase{L"-\u00C9T\u00C9:1", {{L"\u00C9t\u00C9", L"1"}}}));

TEST(CmdLineParser, CaseSensitiveParserKeepsKeysAndLooksThemUpAsGiven) {
    // Built without text because the flag must be set before Parse; the constructor that takes
    // text parses at once, with lowered keys.
    CommandLineParser parser;
    parser.m_caseSensitive = true;
    parser.Parse(L"-Exit:1");
    EXPECT_EQ(parser.FindValue(L"Exit"), L"1");
    EXPECT_EQ(parser.FindValue(L"exit"), std::nullopt);
}

TEST(CmdLineParser, FindValueLowersTheKeyAndTellsEmptyFromAbsent) {
    const CommandLineParser parser(L"-Exit -mode:x");
    EXPECT_EQ(parser.FindValue(L"EXIT"), L"");
    EXPECT_EQ(parser.FindValue(L"MODE"), L"x");
    EXPECT_EQ(parser.FindValue(L"missing"), std::nullopt);
}

TEST(CmdLineParser, NullTextLeavesEverythingAsItWas) {
    CommandLineParser parser(L"-a:1");
    // A successful parse returns false too, so only the kept value and text show that null was
    // ignored.
    EXPECT_FALSE(parser.Parse(nullptr));
    EXPECT_EQ(parser.FindValue(L"a"), L"1");
    EXPECT_EQ(parser.CommandLine(), L"-a:1");
}

TEST(CmdLineParser, ParsingAgainReplacesTheMapAndAlwaysReturnsFalse) {
    CommandLineParser parser(L"-a:1");
    EXPECT_FALSE(parser.Parse(L"-b:2"));
    EXPECT_EQ(parser.Values(), (Map{{L"b", L"2"}}));
}

}  // namespace
