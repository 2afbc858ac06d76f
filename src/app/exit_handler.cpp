#include "app/exit_handler.h"

#include <string>

#include "console/prompted_input.h"
#include "format/number_format.h"
#include "format/text_fitting.h"

namespace app {

namespace {

void WriteFatalReport(platform::Console& c, const platform::Halt& halt) {
  const platform::ErrorLocation where = halt.location.value_or(platform::ErrorLocation{});
  c.WriteLine(std::string(platform::kTwoBells) + "Critical ERROR Code: " + std::to_string(halt.exitCode));
  c.WriteLine("at program location: " + format::HexWord(where.segment) + ":" + format::HexWord(where.offset));
  // The cause takes the report's empty line, so that the fixed lines keep their rows.
  console::WriteShownLine(c, CauseLine(halt.detail));
  c.WriteLine("Quorvel is almost completely Bomb-Proof but a GREMLIN just");
  c.WriteLine("trashed your work...I hope you saved the data as suggested");
  c.WriteLine("in: Quorvel.hlp");
  c.WriteLine();
  c.WriteLine("Please note the error conditions and your version number");
  c.WriteLine("of Quorvel.  Mail to address in file Quorvel.hlp");
  c.WriteLine();
  c.WriteLine(std::string(38, ' ') + "Quorvel by the Quorvel developers");
  c.WriteLine(std::string(38, ' ') + "made for one careful user at a time");
}

}  // namespace

std::string CauseLine(std::string_view detail) { return format::CutToWidth(detail, format::RoomFrom(1)); }

void SaveProgramConfiguration(Program& program) {
  config::SaveConfiguration(program.settings);
  ++program.configurationSaves;
}

ExitHandlerOutcome RunExitHandler(Program& program, const platform::Halt& halt) {
  platform::Console& c = program.console;
  c.SetBreakChecking(false);  // nothing may stop the handler half-way
  program.graphics.Close();
  if (c.InGraphicsMode()) c.LeaveGraphicsText();
  c.TextMode(c.Screen().Mode());

  const bool normalEnd = halt.exitCode == platform::exit_code::kNormal && !halt.location;
  if (!normalEnd) {
    if (halt.exitCode == platform::exit_code::kCtrlBreak) {
      c.WriteLine("TERMINATING DUE TO USER CTRL-BREAK");
    } else {
      WriteFatalReport(c, halt);
    }
  }
  c.WriteLine();
  c.WriteLine("Thank YOU for using Quorvel!");
  try {
    SaveProgramConfiguration(program);
    c.WriteLine();
    c.WriteLine("Configuration Saved");
    return {};
  } catch (const platform::Halt& failure) {
    // A failed save still ends the program, and says so rather than claiming success.
    c.WriteLine();
    const std::string cause = failure.detail.empty() ? "ERROR: The configuration was not saved" : failure.detail;
    console::WriteShownLine(c, CauseLine(cause));
    return {cause};
  }
}

void ReportStartupFailure(Program& program, const platform::Halt& halt) {
  platform::Console& c = program.console;
  if (halt.exitCode == platform::exit_code::kNormal && !halt.location) return;  // it said why itself
  c.SetBreakChecking(false);
  const platform::ErrorLocation where = halt.location.value_or(platform::ErrorLocation{});
  // The cause is said once, on standard error, where the program's end puts it.
  c.WriteLine("Runtime error " + std::to_string(halt.exitCode) + " at " + format::HexWord(where.segment) + ":" +
              format::HexWord(where.offset) + ".");
}

}  // namespace app
