#pragma once
// The one handler every end of the program passes through once it is installed.

#include <string>
#include <string_view>

#include "app/program.h"
#include "platform/halt.h"

namespace app {

// The one-line cause of a fatal error, cut to fit its row; it may quote file content.
std::string CauseLine(std::string_view detail);

// Writes the plot and printer settings to the configuration file.
void SaveProgramConfiguration(Program& program);

// What the exit handler could not do: empty when the configuration was saved; otherwise why
// not, one line (code page 437).
struct ExitHandlerOutcome {
  std::string configurationFailure;
};

// Back to text mode, the reason when it is Ctrl-Break or a fatal error, the configuration
// saved, the closing lines. Never throws.
ExitHandlerOutcome RunExitHandler(Program& program, const platform::Halt& halt);

// A fatal error before the handler is installed: the code and where only (the cause goes to
// standard error); nothing saved.
void ReportStartupFailure(Program& program, const platform::Halt& halt);

}  // namespace app
