#pragma once
// Start-up, the opening notice and the main command loop.

#include <optional>
#include <string>

#include "app/program.h"
#include "model/data_set.h"

namespace app {

// The exit status of a run that ended through the exit handler, and of one that could not
// start (a fatal error before the handler was installed) or ended badly: through the fatal
// error report, or without its configuration saved.
inline constexpr int kProgramEnded = 0;
inline constexpr int kCouldNotStart = 1;
inline constexpr int kEndedBadly = 1;

struct StartOptions {
  std::optional<data::DataSet> table;  // the table the main screen starts with
};

struct RunEnd {
  int exitStatus = kProgramEnded;
  std::string failure;  // when the program could not start or ended badly: why, one line (code page 437)
};

// One whole run: start-up, terms screen, commands until the end, the exit handler.
RunEnd RunQuorvel(Program& program, Session& session, const StartOptions& options = {});

// The five adapter families, in the order the library wants them. A failure ends the
// program before anything else has happened (nothing is saved).
void RegisterGraphicsDrivers(Program& program);

// Runs the command for one key, already upper-cased.
AfterCommand DispatchCommand(Program& program, Session& session, char key);

}  // namespace app
