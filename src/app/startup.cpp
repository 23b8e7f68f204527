/*
 * Turns the exit option and the single-instance answer into one startup action.
 */
#include "app/startup.h"

#include "ui/text_case.h"

bool IsExitRequested(const CommandLineParser& parser) {
    const auto value = parser.FindValue(kExitOptionKey);
    // A missing option counts as no request, and is ruled out before the value is read.
    return value.has_value() && EqualsIgnoreCase(*value, kExitOptionValue);
}

StartupAction DecideStartup(bool onlyInstance, bool exitRequested) {
    if (onlyInstance) {
        return exitRequested ? StartupAction::DoNothing : StartupAction::RunEditor;
    }
    return exitRequested ? StartupAction::RequestQuit : StartupAction::InformAlreadyRunning;
}
