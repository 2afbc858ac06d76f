#include "app/main_loop.h"

#include <array>
#include <cctype>
#include <new>
#include <optional>
#include <string>

#include "app/calculate_menu.h"
#include "app/exit_handler.h"
#include "app/fit_report.h"
#include "app/graph_menu.h"
#include "app/help_viewer.h"
#include "app/screens.h"
#include "console/directory_listing.h"
#include "console/prompted_input.h"
#include "data/data_file.h"
#include "dialogs/configuration_load.h"
#include "dialogs/data_editing.h"
#include "dialogs/keyboard_entry.h"
#include "dialogs/load_data.h"
#include "dialogs/print_listing.h"
#include "dialogs/save_data.h"
#include "platform/halt.h"
#include "platform/text/key_codes.h"

namespace app {

namespace {

// Clears what new data makes stale: the band and the moving averages. The fit is marked
// invalid once the command is done.
void ForgetDerivedResults(Program& program) {
  program.overlay.bandFactor = 0.0;
  program.overlay.movAvgPoints1 = 0;
  program.overlay.movAvgPoints2 = 0;
}

// After a valid fit, the lines the data file and the printed listing take from the fit report.
std::optional<data::FitLines> FitLinesFor(const Program& program, CoefficientNaming naming) {
  if (!program.overlay.fitValid) return std::nullopt;
  data::FitLines lines;
  for (int i = 1; i <= program.data.count; ++i) {
    lines.pointLines.push_back(FitPointLine(program.data, program.fit, i));
  }
  lines.coefficientLines = FitCoefficientLines(program.fit, naming);
  return lines;
}

void KbdInputCommand(Program& program) {
  ForgetDerivedResults(program);
  ShowWorkScreen(program);
  data::ClearData(program.data);
  dialogs::KeyboardEntry(program.console, program.data);
  program.overlay.fitValid = false;
  ShowStatusLine(program);
}

// The table and what was worked out from it stay until a file has been read without error.
void FileInputCommand(Program& program) {
  ShowWorkScreen(program);
  if (dialogs::LoadDataFile(program.console, program.data)) {
    ForgetDerivedResults(program);
    program.overlay.fitValid = false;
  }
  ShowStatusLine(program);
}

void EditCommand(Program& program) {
  ForgetDerivedResults(program);
  ShowWorkScreen(program);
  dialogs::EditData(program.console, program.data);
  program.overlay.fitValid = false;
  ShowStatusLine(program);
}

void SaveCommand(Program& program) {
  ShowWorkScreen(program);
  const auto fit = FitLinesFor(program, CoefficientNaming::kWithoutEquals);
  dialogs::SaveDataFile(program.console, program.data, fit ? &*fit : nullptr);
  ShowStatusLine(program);
}

void PrintCommand(Program& program) {
  const auto fit = FitLinesFor(program, CoefficientNaming::kWithEquals);
  dialogs::PrintDataListing(program.console, program.data, fit ? &*fit : nullptr, program.printerPorts);
  ShowMainScreen(program);
}

void HelpCommand(Program& program) {
  ShowWorkScreen(program);
  ShowHelp(program);
  ShowMainScreen(program);
}

void DirCommand(Program& program) {
  ShowWorkScreen(program);
  console::ListDirectory(program.console);
  ShowStatusLine(program);
}

void BellCommand(Program& program) {
  auto& c = program.console;
  ShowMenuLineScreen(program);
  c.GotoXY(1, 1);
  c.SetBell(!c.BellOn());
  if (c.BellOn()) {
    c.Write("Bell now ON");
    c.Alert();
  } else {
    c.Write("Bell now OFF");
  }
  c.Delay(1000);
  ShowMainScreen(program);
}

void QuitCommand(Program& program) {
  SaveProgramConfiguration(program);
  ShowExitScreen(program);
  program.console.WriteLine("Thank you for using Quorvel...TERMINATING!");
  platform::HaltProgram(platform::exit_code::kNormal);
}

struct Command {
  char key;
  bool needsData;
  AfterCommand (*run)(Program&);
};

// A command that never ends the program from one of its questions.
template <void (*command)(Program&)>
AfterCommand Plain(Program& program) {
  command(program);
  return AfterCommand::kNextCommand;
}

constexpr std::array<Command, 13> kCommands = {{
    {platform::keys::kEnterChar, false, Plain<ShowMainScreen>},
    {platform::keys::kEscChar, false, Plain<ShowMainScreen>},
    {'K', false, Plain<KbdInputCommand>},
    {'F', false, Plain<FileInputCommand>},
    {'E', true, Plain<EditCommand>},
    {'C', true, RunCalculateMenu},
    {'G', true, RunGraphOptionsMenu},
    {'S', true, Plain<SaveCommand>},
    {'P', true, Plain<PrintCommand>},
    {'H', false, Plain<HelpCommand>},
    {'D', false, Plain<DirCommand>},
    {'B', false, Plain<BellCommand>},
    {'Q', false, Plain<QuitCommand>},
}};

}  // namespace

void RegisterGraphicsDrivers(Program& program) {
  static constexpr std::pair<const char*, const char*> kDrivers[] = {
      {"CGA", "Missing CGA.BGI Driver "},       {"ATT", "Missing ATT.BGI Driver "},
      {"EGAVGA", "Missing EGAVGA.BGI Driver"},  {"HERC", "Missing Herc.BGI Driver "},
      {"PC3270", "Missing PC3270.BGI Driver "},
  };
  for (const auto& [name, message] : kDrivers) {
    if (program.graphics.RegisterDriver(name) == platform::GraphicsResult::Ok) continue;
    auto& c = program.console;
    c.WriteLine(std::string(message) + ":" + std::string(platform::GraphicsErrorText(program.graphics.TakeResult())));
    c.WriteLine();
    c.WriteLine("Program Terminating!");
    platform::HaltProgram(platform::exit_code::kNormal);
  }
}

namespace {

void StartUp(Program& program) {
  platform::Console& c = program.console;
  c.SetBreakChecking(false);
  RegisterGraphicsDrivers(program);
  program.preferences.enhancedKeyboard = console::SelectKeyboardService();

  dialogs::LoadConfiguration(c, program.settings);
  program.data.present = false;
  program.overlay.fitValid = false;
  c.SetBell(true);
  program.graphOptions.printAfterDisplay = false;
  program.graphOptions.horzGridEvery = 0;
  program.graphOptions.vertGridEvery = 0;
  program.overlay.bandFactor = 0.0;

  program.draw = draw::DrawState{};
  program.overlay.movAvgPoints1 = 0;
  program.overlay.movAvgPoints2 = 0;
  c.SetBreakChecking(true);
  program.preferences.helpFileName = "QUORVEL.HLP";
  program.preferences.colorDisplay = console::DetectDisplay(c);
  if (!program.showInterpolationGraph) program.showInterpolationGraph = RunGraphDisplay;
}

// Every end after start-up passes through the exit handler, and the program has ended as it
// should; an end before it means the program could not start.
RunEnd EndAfter(Program& program, const platform::Halt& halt, bool handlerInstalled) {
  if (!handlerInstalled) {
    ReportStartupFailure(program, halt);
    const std::string code = "runtime error " + std::to_string(halt.exitCode);
    return {kCouldNotStart, halt.detail.empty() ? "could not start (" + code + ")" : halt.detail + " (" + code + ")"};
  }
  RunExitHandler(program, halt);
  return {};
}

void MainLoop(Program& program) {
  for (;;) {
    const auto key = static_cast<char>(std::toupper(program.console.ReadKey()));
    if (DispatchCommand(program, key) == AfterCommand::kEndProgram) return;
  }
}

}  // namespace

AfterCommand DispatchCommand(Program& program, char key) {
  for (const Command& command : kCommands) {
    if (command.key != key) continue;
    if (command.needsData && !program.data.present) {
      ReportNoData(program);
      return AfterCommand::kNextCommand;
    }
    return command.run(program);
  }
  program.console.Alert();
  return AfterCommand::kNextCommand;
}

RunEnd RunQuorvel(Program& program, const StartOptions& options) {
  bool handlerInstalled = false;
  try {
    StartUp(program);
    if (options.table) program.data = *options.table;
    handlerInstalled = true;
    ShowTermsScreen(program);
    program.console.WaitForKey();  // the key stays: it is the loop's first command
    MainLoop(program);
    RunExitHandler(program, platform::Halt{});
    return {};
  } catch (const platform::Halt& halt) {
    return EndAfter(program, halt, handlerInstalled);
  } catch (const std::bad_alloc&) {
    const platform::Halt halt{platform::exit_code::kHeapOverflow, platform::LocationOf(std::source_location::current()),
                              "ERROR: Out of memory"};
    return EndAfter(program, halt, handlerInstalled);
  } catch (const std::exception& error) {
    const platform::Halt halt{platform::exit_code::kInternal, platform::LocationOf(std::source_location::current()),
                              std::string("ERROR: ") + error.what()};
    return EndAfter(program, halt, handlerInstalled);
  }
}

}  // namespace app
