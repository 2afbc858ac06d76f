// Quorvel: analysis and plotting of measured point pairs, in a terminal.

#include <cstdio>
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
#include "platform/text/console.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_probe.h"

namespace {

constexpr int kWrongCommandLine = 2;

int CouldNotStart(const std::string& reason) {
  std::fprintf(stderr, "quorvel: %s\n", reason.c_str());
  return app::kCouldNotStart;
}

int Finish(const app::BatchOutcome& outcome) {
  std::fputs(outcome.output.c_str(), stdout);
  std::fputs(outcome.errors.c_str(), stderr);
  if (std::fflush(stdout) != 0) return CouldNotStart("cannot write the standard output");
  return outcome.exitStatus;
}

int RunOnTerminal(const app::CommandLine& commandLine) {
  app::StartOptions options;
  if (!commandLine.file.empty()) {
    const app::StartTable start = app::ReadStartTable(commandLine);
    if (!start.table) return CouldNotStart(start.error);
    if (!start.caution.empty()) std::fprintf(stderr, "quorvel: %s\n", start.caution.c_str());
    options.table = start.table;
  }
  std::optional<app::PlotArchive> archive;
  if (!commandLine.pngDir.empty()) {
    if (!platform::WritableDirectory(commandLine.pngDir)) {
      return CouldNotStart(commandLine.pngDir + " is not a directory this program may write in");
    }
    archive.emplace(commandLine.pngDir);
  }
  std::optional<app::PlotArchive> figures;
  if (!commandLine.figureDir.empty()) {
    if (!platform::WritableDirectory(commandLine.figureDir)) {
      return CouldNotStart(commandLine.figureDir + " is not a directory this program may write in");
    }
    figures.emplace(commandLine.figureDir, std::string(figure::ExtensionOf(commandLine.figureFormat)));
  }
  if (const auto reason = platform::TerminalBackend::UnavailableReason()) {
    std::fprintf(stderr, "%s\n", reason->c_str());
    return app::kCouldNotStart;
  }
  // The terminal is asked what it can show before curses takes it over.
  platform::TerminalBackend terminal(platform::ProbeTerminal());
  platform::Console console(terminal);
  app::Program program(console);
  if (archive) program.keepFinishedPlot = [&archive](const platform::Framebuffer& plot) { archive->Keep(plot); };
  if (figures) {
    program.keepFinishedFigure = [&figures, &commandLine](const app::Program& plotted, const app::Session& session) {
      std::string error;
      const auto bytes = app::FigureOf(plotted, session, commandLine.look, commandLine.figureFormat, error);
      if (bytes) {
        figures->KeepBytes(*bytes);
      } else {
        figures->NoteFailure(error);
      }
    };
  }
  terminal.ShowPicturesOf(program.framebuffer, &program.graphics.Text());
  app::Session session;
  const app::RunEnd end = app::RunQuorvel(program, session, options);
  terminal.Shutdown(console.Screen());
  for (const auto* kept : {&archive, &figures}) {
    if (*kept && !(*kept)->FirstFailure().empty()) std::fprintf(stderr, "quorvel: %s\n", (*kept)->FirstFailure().c_str());
  }
  if (!end.failure.empty()) std::fprintf(stderr, "quorvel: %s\n", platform::Cp437ToUtf8(end.failure).c_str());
  return end.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::ParsedCommandLine parsed = app::ParseCommandLine(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return kWrongCommandLine;
  }
  const app::CommandLine& commandLine = parsed.commandLine;
  switch (commandLine.mode) {
    case app::RunMode::kHelp: return Finish({0, app::UsageText(), ""});
    case app::RunMode::kVersion: return Finish({0, app::VersionText(), ""});
    case app::RunMode::kPng: return Finish(app::WritePlotPicture(commandLine));
    case app::RunMode::kFigure: return Finish(app::WriteFigure(commandLine));
    case app::RunMode::kReport: return Finish(app::WriteFitReport(commandLine));
    case app::RunMode::kInteractive: break;
  }
  return RunOnTerminal(commandLine);
}
