// What a starting Snapwick does, decided from the command line and from whether another instance
// of the same logon is already running.
#pragma once

#include "app/command_line_parser.h"

enum class StartupAction {
    RunEditor,             // the only instance, no exit request: live in the notification area
    DoNothing,             // the only instance asked to end one: nothing runs, nothing is touched
    InformAlreadyRunning,  // a second plain start: tell the user and end
    RequestQuit,           // a second start with the exit option: ask the running one to quit
};

inline constexpr wchar_t kExitOptionKey[] = L"exit";
inline constexpr wchar_t kExitOptionValue[] = L"1";

// The exit request is set only when the "exit" option's value is "1", compared without case.
bool IsExitRequested(const CommandLineParser& parser);

StartupAction DecideStartup(bool onlyInstance, bool exitRequested);
