// Quorvel: analysis and plotting of measured point pairs, in a terminal.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_runs.h"
#include "app/command_line.h"
#include "app/main_loop.h"
#include "app/plot_archive.h"
#include "app/program.h"
#include "platform/cp437.h"
#include "platform/files/file_system.h"
#include "platform/files/interrupted_run.h"
#include "platform/ports/printer_ports.h"
#include "platform/text/console.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_probe.h"

namespace {

constexpr int kWrongCommandLine = 2;
constexpr std::string_view kHelpHint = " (quorvel --help lists the options)";
constexpr std::string_view kPrefix = "quorvel: ";

using Arguments = std::vector<std::string_view>;

// A line for standard error, as the program's other messages: "quorvel: " and the text,
// without the screen's "ERROR: ", and every argument it quotes cut to 60 characters.
void Say(const Arguments& arguments, std::string_view said) {
  std::string text(said.starts_with("ERROR: ") ? said.substr(7) : said);
  for (const std::string_view argument : arguments) {
    const std::string shown = platform::ShownName(argument);
    if (shown.size() >= argument.size()) continue;
    for (size_t at = text.find(argument); at != std::string::npos; at = text.find(argument, at + shown.size())) {
      text.replace(at, argument.size(), shown);
    }
  }
  std::fprintf(stderr, "%s%s\n", kPrefix.data(), text.c_str());
}

int CouldNotStart(const Arguments& arguments, const std::string& reason) {
  Say(arguments, reason);
  return app::kCouldNotStart;
}

// Standard output is closed and checked at the end, as the system's tools do: a write that
// failed anywhere (a full disk, a closed pipe) makes the run a failure, said once.
int Finish(const Arguments& arguments, const app::BatchOutcome& outcome) {
  std::fputs(outcome.output.c_str(), stdout);
  for (std::string_view errors = outcome.errors; !errors.empty();) {
    const size_t end = errors.find('\n');
    std::string_view line = errors.substr(0, end);
    if (line.starts_with(kPrefix)) line.remove_prefix(kPrefix.size());
    Say(arguments, line);
    errors.remove_prefix(end == std::string_view::npos ? errors.size() : end + 1);
  }
  const bool failedBefore = std::ferror(stdout) != 0;
  errno = 0;
  const bool closed = std::fclose(stdout) == 0;
  if (failedBefore || !closed) {
    return CouldNotStart(arguments, std::string("write error: ") + std::strerror(errno != 0 ? errno : EIO));
  }
  return outcome.exitStatus;
}

int RunOnTerminal(const Arguments& arguments, const app::CommandLine& commandLine) {
  app::StartOptions options;
  if (!commandLine.file.empty()) {
    const app::StartTable start = app::ReadStartTable(commandLine);
    if (!start.table) return CouldNotStart(arguments, start.error);
    if (!start.caution.empty()) Say(arguments, start.caution);
    options.table = start.table;
  }
  std::optional<app::PlotArchive> archive;
  if (!commandLine.pngDir.empty()) {
    if (!platform::WritableDirectory(commandLine.pngDir)) {
      return CouldNotStart(arguments, commandLine.pngDir + " is not a directory this program may write in");
    }
    archive.emplace(commandLine.pngDir);
  }
  std::optional<app::PlotArchive> figures;
  if (!commandLine.figureDir.empty()) {
    if (!platform::WritableDirectory(commandLine.figureDir)) {
      return CouldNotStart(arguments, commandLine.figureDir + " is not a directory this program may write in");
    }
    figures.emplace(commandLine.figureDir, std::string(figure::ExtensionOf(commandLine.figureFormat)));
  }
  if (const auto reason = platform::TerminalBackend::UnavailableReason()) return CouldNotStart(arguments, *reason);
  // Said once the session is over, when the screen no longer covers it.
  const std::vector<std::string> spoolsPutRight = platform::RecoverSpoolsOfPorts();
  // The terminal is asked what it can show before curses takes it over.
  platform::TerminalBackend terminal(platform::ProbeTerminal());
  platform::Console console(terminal);
  app::Program program(console);
  if (archive) {
    program.keepFinishedPlot = [&archive](const platform::Framebuffer& plot) { return archive->Keep(plot); };
  }
  if (figures) {
    program.keepFinishedFigure = [&figures, &commandLine](const app::Program& plotted, const app::Session& session) {
      std::string error;
      const auto bytes = app::FigureOf(plotted, session, commandLine.look, commandLine.figureFormat, error);
      return bytes ? figures->KeepBytes(*bytes) : figures->NoteFailure(error);
    };
  }
  terminal.ShowPicturesOf(program.framebuffer, &program.graphics.Text());
  app::Session session;
  const app::RunEnd end = app::RunQuorvel(program, session, options);
  terminal.Shutdown(console.Screen());
  for (const std::string& line : spoolsPutRight) Say(arguments, line);
  if (!end.failure.empty()) Say(arguments, platform::Cp437ToUtf8(end.failure));
  bool notWritten = false;
  for (const auto* kept : {&archive, &figures}) {
    if (!*kept) continue;
    for (const std::string& failure : (*kept)->Failures()) Say(arguments, failure);
    notWritten = notWritten || !(*kept)->Failures().empty();
  }
  return notWritten ? app::kEndedBadly : end.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::ParsedCommandLine parsed = app::ParseCommandLine(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return kWrongCommandLine;
  }
  const app::CommandLine& commandLine = parsed.commandLine;
  if (const std::string overwritten = app::OverwrittenInput(commandLine); !overwritten.empty()) {
    Say(arguments, overwritten + std::string(kHelpHint));
    return kWrongCommandLine;
  }
  switch (commandLine.mode) {
    case app::RunMode::kHelp: return Finish(arguments, {0, app::UsageText(), ""});
    case app::RunMode::kVersion: return Finish(arguments, {0, app::VersionText(), ""});
    case app::RunMode::kPng: platform::EndRunOnInterrupt(); return Finish(arguments, app::WritePlotPicture(commandLine));
    case app::RunMode::kFigure: platform::EndRunOnInterrupt(); return Finish(arguments, app::WriteFigure(commandLine));
    case app::RunMode::kReport: platform::EndRunOnInterrupt(); return Finish(arguments, app::WriteFitReport(commandLine));
    case app::RunMode::kInteractive: break;
  }
  return RunOnTerminal(arguments, commandLine);
}
