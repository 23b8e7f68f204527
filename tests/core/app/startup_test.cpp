/*
 * Checks the start-up decision in two halves: DecideStartup turns two flags into an action, and
 * IsExitRequested derives the exit flag from a parsed command line. The halves are tested apart,
 * so no case here runs from command line to action.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

namespace {

TEST(Startup, DecisionTable) {
    EXPECT_EQ(DecideStartup(/*onlyInstance=*/true, /*exitRequested=*/false),
              StartupAction::RunEditor);
    EXPECT_EQ(DecideStartup(true, true), StartupAction::DoNothing);
    EXPECT_EQ(DecideStartup(false, false), StartupAction::InformAlreadyRunning);
    EXPECT_EQ(DecideStartup(false, true), StartupAction::RequestQuit);
}

struct ExitCase {
    const wchar_t* commandLine;
    bool requested;
};

// Names each case by its command line (GoogleTest would otherwise print the raw bytes of the
// struct, uninitialised padding among them).
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::wstring(c.commandLine));
}

class Startup_ExitRequest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(Startup_ExitRequest, OnlyTheValueOneAsksToQuit) {
    const CommandLineParser parser(GetParam().commandLine);
    EXPECT_EQ(IsExitRequested(parser), GetParam().requested) << GetParam().requested;
}

// The value must match as text, so 01 is no request although it equals 1 as a number. The parser
// keeps the first of repeated keys, so -exit:1 -exit:0 asks to quit and the reverse order does
// not.
INSTANTIATE_TEST_SUITE_P(
    Table, Startup_ExitRequest,
    ::testing::Values(ExitCase{L"-exit:1", true}, ExitCase{L"/exit:1", true},
                      ExitCase{L"/EXIT:1", true}, ExitCase{L"-exit:\"1\"", true},
                      ExitCase{L"-exit 1", false}, ExitCase{L"-exit:", false},
                      ExitCase{L"-exit:0", false}, ExitCase{L"-exit:01", false},
                      ExitCase{L"-exit:yes", false}, ExitCase{L"", false},
                      ExitCase{L"-exit:1 -exit:0", true}, ExitCase{L"-exit:0 -exit:1", false}));

}  // namespace
