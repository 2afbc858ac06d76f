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

// After a valid fit, the lines the data file and the printed listing take from the fit report.
std::optional<data::FitLines> FitLinesFor(const Session& session, CoefficientNaming naming) {
  if (!session.FitValid()) return std::nullopt;
  data::FitLines lines;
  for (int i = 1; i <= session.Data().count; ++i) {
    lines.pointLines.push_back(FitPointLine(session.Data(), session.Fit(), i));
  }
  lines.coefficientLines = FitCoefficientLines(session.Fit(), naming);
  return lines;
}

void KbdInputCommand(Program& program, Session& session) {
  ShowWorkScreen(program);
  session.Enter([&](data::DataSet& data) { dialogs::KeyboardEntry(program.console, data); });
  ShowStatusLine(program);
}

// The table and what was worked out from it stay until a file has been read without error.
void FileInputCommand(Program& program, Session& session) {
  ShowWorkScreen(program);
  data::DataSet table = session.Data();
  if (dialogs::LoadDataFile(program.console, table)) session.Load(table);
  ShowStatusLine(program);
}

void EditCommand(Program& program, Session& session) {
  ShowWorkScreen(program);
  session.Edit([&](data::DataSet& data) { dialogs::EditData(program.console, data); });
  ShowStatusLine(program);
}

void SaveCommand(Program& program, Session& session) {
  ShowWorkScreen(program);
  const auto fit = FitLinesFor(session, CoefficientNaming::kWithoutEquals);
  dialogs::SaveDataFile(program.console, session.Data(), fit ? &*fit : nullptr);
  ShowStatusLine(program);
}

void PrintCommand(Program& program, Session& session) {
  const auto fit = FitLinesFor(session, CoefficientNaming::kWithEquals);
  dialogs::PrintDataListing(program.console, session.Data(), fit ? &*fit : nullptr, program.printerPorts);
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
  AfterCommand (*run)(Program&, Session&);
};

// A command that never ends the program from one of its questions, and works on the session.
template <void (*command)(Program&, Session&)>
AfterCommand OnSession(Program& program, Session& session) {
  command(program, session);
  return AfterCommand::kNextCommand;
}

// Likewise, and the session is none of its business.
template <void (*command)(Program&)>
AfterCommand Plain(Program& program, Session&) {
  command(program);
  return AfterCommand::kNextCommand;
}

constexpr std::array<Command, 13> kCommands = {{
    {platform::keys::kEnterChar, false, Plain<ShowMainScreen>},
    {platform::keys::kEscChar, false, Plain<ShowMainScreen>},
    {'K', false, OnSession<KbdInputCommand>},
    {'F', false, OnSession<FileInputCommand>},
    {'E', true, OnSession<EditCommand>},
    {'C', true, RunCalculateMenu},
    {'G', true, RunGraphOptionsMenu},
    {'S', true, OnSession<SaveCommand>},
    {'P', true, OnSession<PrintCommand>},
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

void StartUp(Program& program, Session& session) {
  platform::Console& c = program.console;
  c.SetBreakChecking(false);
  RegisterGraphicsDrivers(program);
  program.preferences.enhancedKeyboard = console::SelectKeyboardService();

  dialogs::LoadConfiguration(c, program.settings);
  session = Session{};
  c.SetBell(true);
  program.graphOptions.printAfterDisplay = false;
  program.graphOptions.horzGridEvery = 0;
  program.graphOptions.vertGridEvery = 0;

  program.draw = draw::DrawState{};
  c.SetBreakChecking(true);
  program.preferences.helpFileName = "QUORVEL.HLP";
  program.preferences.colorDisplay = console::DetectDisplay(c);
  if (!program.showInterpolationGraph) program.showInterpolationGraph = RunGraphDisplay;
}

// The exit handler, and what the end says outside the program: a fatal error, or a
// configuration that was not saved, ends it badly.
RunEnd EndThroughHandler(Program& program, const platform::Halt& halt) {
  const ExitHandlerOutcome handled = RunExitHandler(program, halt);
  const bool normalEnd = halt.exitCode == platform::exit_code::kNormal && !halt.location;
  const bool fatal = !normalEnd && halt.exitCode != platform::exit_code::kCtrlBreak;
  if (fatal) {
    const std::string code = "Critical ERROR Code: " + std::to_string(halt.exitCode);
    const std::string also = handled.configurationFailure.empty() ? "" : "; " + handled.configurationFailure;
    return {kEndedBadly, (halt.detail.empty() ? code : halt.detail + " (" + code + ")") + also};
  }
  if (!handled.configurationFailure.empty()) return {kEndedBadly, handled.configurationFailure};
  return {};
}

// Every end after start-up passes through the exit handler; an end before it means the
// program could not start.
RunEnd EndAfter(Program& program, const platform::Halt& halt, bool handlerInstalled) {
  if (!handlerInstalled) {
    ReportStartupFailure(program, halt);
    const std::string code = "runtime error " + std::to_string(halt.exitCode);
    return {kCouldNotStart, halt.detail.empty() ? "could not start (" + code + ")" : halt.detail};
  }
  return EndThroughHandler(program, halt);
}

void MainLoop(Program& program, Session& session) {
  for (;;) {
    const auto key = static_cast<char>(std::toupper(program.console.ReadKey()));
    if (DispatchCommand(program, session, key) == AfterCommand::kEndProgram) return;
  }
}

}  // namespace

AfterCommand DispatchCommand(Program& program, Session& session, char key) {
  for (const Command& command : kCommands) {
    if (command.key != key) continue;
    if (command.needsData && !session.Data().present) {
      ReportNoData(program);
      return AfterCommand::kNextCommand;
    }
    return command.run(program, session);
  }
  program.console.Alert();
  return AfterCommand::kNextCommand;
}

RunEnd RunQuorvel(Program& program, Session& session, const StartOptions& options) {
  bool handlerInstalled = false;
  try {
    StartUp(program, session);
    if (options.table) session.Load(*options.table);
    handlerInstalled = true;
    ShowTermsScreen(program);
    program.console.WaitForKey();  // the key stays: it is the loop's first command
    MainLoop(program, session);
    return EndThroughHandler(program, platform::Halt{});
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
