#pragma once
// Start-up, the opening notice and the main command loop.

#include "app/program.h"

namespace app {

// One whole run: start-up, terms screen, commands until the end, the exit handler.
// Always returns 0, the program's exit code.
int RunQuorvel(Program& program);

// Runs the command for one key, already upper-cased.
AfterCommand DispatchCommand(Program& program, char key);

}  // namespace app
