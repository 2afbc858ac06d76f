#include "app/batch_runs.h"

#include <optional>
#include <span>
#include <string>

#include "app/fit_report.h"
#include "app/graph_menu.h"
#include "app/main_loop.h"
#include "app/program.h"
#include "data/data_file.h"
#include "format/number_format.h"
#include "numeric/least_squares.h"
#include "platform/files/file_system.h"
#include "platform/halt.h"
#include "platform/raster/png_snapshot.h"
#include "platform/text/headless_backend.h"
#include "plot/graph_display.h"

namespace app {

namespace {

BatchOutcome Failure(const std::string& reason) { return {kCouldNotStart, "", "quorvel: " + reason + "\n"}; }

// The name the file was read under.
std::string FileName(const CommandLine& commandLine) { return data::CompleteDataFileName(commandLine.file); }

// The fit of the given order, or the reason it cannot be made. Cautions are added to errors.
std::optional<numeric::FitModel> FitOrder(const data::DataSet& table, const CommandLine& commandLine,
                                          std::string& errors, std::string& reason) {
  const int points = data::UsedPointCount(table);
  if (commandLine.order > points - 1) {
    reason = FileName(commandLine) + ": a fit of order " + std::to_string(commandLine.order) + " needs " +
             std::to_string(commandLine.order + 1) + " points or more; the file has " + std::to_string(points);
    return std::nullopt;
  }
  const auto n = static_cast<size_t>(points);
  const numeric::FitResult result = numeric::SolveFit(std::span(table.x).subspan(1, n),
                                                      std::span(table.f).subspan(1, n), commandLine.order + 1);
  if (result.status != numeric::FitStatus::kFitted) {
    reason = FileName(commandLine) + ": " + std::string(FitFailureMessage(result.status));
    return std::nullopt;
  }
  for (const int k : numeric::CoefficientsNeedingCaution(result.model)) {
    errors += "quorvel: CAUTION! the error of coefficient A" + std::to_string(k) + " is" +
              format::Sci23(result.model.coefError[static_cast<size_t>(k + 1)]) + "; use a lower order curve fit\n";
  }
  return result.model;
}

// The first row of the text screen that holds an error message.
std::string ErrorOnScreen(const platform::TextScreen& screen) {
  for (int row = 1; row <= platform::TextScreen::kRows; ++row) {
    std::string text = screen.RowText(row);
    if (text.starts_with("ERROR") || text.starts_with("Error")) return text.erase(text.find_last_not_of(' ') + 1);
  }
  return "the plot could not be drawn";
}

// The plot on a graphics screen no one sees; the reason when it cannot be drawn.
std::optional<std::string> DrawPlot(Program& program, Session& session) {
  try {
    RegisterGraphicsDrivers(program);
    plot::GraphContext context = GraphContextOf(program, session);
    plot::InitPlotGraphics(context);
    // As for a display: the text screen takes a refusal, the picture comes up for the plot.
    program.graphics.RestoreTextMode();
    if (plot::DrawAutoScaledGraph(context)) return std::nullopt;
    return ErrorOnScreen(program.console.Screen());
  } catch (const platform::Halt&) {
    return ErrorOnScreen(program.console.Screen());
  }
}

}  // namespace

StartTable ReadStartTable(const std::string& name) {
  const std::string completed = data::CompleteDataFileName(name);
  const data::TableFile file = data::ReadTableFileAt(completed);
  StartTable start;
  if (file.openFailure) {
    start.error = *file.openFailure;
  } else if (file.contents.error) {
    start.error = completed + ": line " + std::to_string(file.contents.error->line) + ": " + file.contents.error->reason;
  } else {
    start.table = data::TableOf(file.contents);
    if (const int undefined = data::UndefinedPointCount(file.contents); undefined > 0) {
      start.caution = completed + ": CAUTION: " + std::to_string(undefined) + " points are not given; they are (0, 0)";
    }
  }
  return start;
}

// The caution about a start table, as a line for standard error.
std::string CautionLine(const StartTable& start) { return start.caution.empty() ? "" : "quorvel: " + start.caution + "\n"; }

BatchOutcome WritePlotPicture(const CommandLine& commandLine) {
  const StartTable start = ReadStartTable(commandLine.file);
  if (!start.table) return Failure(start.error);

  platform::HeadlessBackend backend;
  platform::Console console(backend);
  Program program(console);
  bool missing = false;
  if (const auto failure = config::ReadConfigurationFile(program.settings, missing)) return Failure(failure->cause);
  Session session;
  session.Load(*start.table);
  BatchOutcome outcome{kProgramEnded, "", CautionLine(start)};
  std::string reason;
  if (commandLine.order > 0) {
    const std::optional<numeric::FitModel> fit = FitOrder(session.Data(), commandLine, outcome.errors, reason);
    if (!fit) return Failure(reason);
    session.RecordFit(*fit, true);
  }
  if (const auto notDrawn = DrawPlot(program, session)) return Failure(FileName(commandLine) + ": " + *notDrawn);

  const std::optional<std::string> png = platform::EncodePng(program.framebuffer, commandLine.scale, reason);
  if (!png) return Failure("cannot make the picture: " + reason);
  if (!platform::ReplaceFileContents(commandLine.pngOut, *png, reason)) return Failure(reason);
  return outcome;
}

BatchOutcome WriteFitReport(const CommandLine& commandLine) {
  const StartTable start = ReadStartTable(commandLine.file);
  if (!start.table) return Failure(start.error);
  const data::DataSet& table = *start.table;
  BatchOutcome outcome{kProgramEnded, "", CautionLine(start)};
  std::string reason;
  const std::optional<numeric::FitModel> fit = FitOrder(table, commandLine, outcome.errors, reason);
  if (!fit) return Failure(reason);
  for (const std::string& line : FitCoefficientLines(*fit, CoefficientNaming::kWithEquals)) {
    outcome.output += line + "\n";
  }
  outcome.output += "\n" + std::string(kFitTableHeader) + "\n";
  for (int i = 1; i <= data::UsedPointCount(table); ++i) outcome.output += FitPointLine(table, *fit, i) + "\n";
  return outcome;
}

}  // namespace app
