#include "app/batch_runs.h"

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/fit_report.h"
#include "app/graph_menu.h"
#include "app/main_loop.h"
#include "app/program.h"
#include "data/data_file.h"
#include "figure/figure_writer.h"
#include "format/number_format.h"
#include "numeric/least_squares.h"
#include "platform/files/file_system.h"
#include "platform/halt.h"
#include "platform/raster/png_snapshot.h"
#include "platform/text/headless_backend.h"
#include "plot/graph_display.h"
#include "plot/plot_picture.h"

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

// All of standard input, up to the bound of a column file; the reason when it cannot be had.
std::optional<std::string> ReadStandardInput(std::string& text) {
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), stdin);
    text.append(buffer.data(), n);
    if (text.size() > data::kMaxColumnFileBytes) {
      return "standard input holds more than " + std::to_string(data::kMaxColumnFileBytes >> 20) + " MiB";
    }
    if (n < buffer.size()) {
      if (std::ferror(stdin)) return std::string("cannot read standard input");
      return std::nullopt;
    }
  }
}

// A refusal for standard error: the control characters a file's bytes may bring are shown as
// '?', so that the line is printable and ends where it should.
StartTable Refused(std::string error) {
  for (char& c : error) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  StartTable start;
  start.error = std::move(error);
  return start;
}

}  // namespace

StartTable ReadStartTable(const CommandLine& commandLine) {
  const data::ColumnChoice columns{commandLine.xColumn, commandLine.fColumn};
  std::string name;
  data::DataFileContents contents;
  if (commandLine.file == kStandardInput) {
    name = "standard input";
    std::string text;
    if (auto failure = ReadStandardInput(text)) return Refused(*failure);
    contents = data::ParseTableText(text, columns);
  } else {
    name = data::CompleteDataFileName(commandLine.file);
    data::TableFile file = data::ReadTableFileAt(name, columns);
    if (file.openFailure) return Refused(*file.openFailure);
    contents = std::move(file.contents);
  }
  if (contents.error) {
    const data::DataFileError& error = *contents.error;
    return Refused(name + ": " + (error.line > 0 ? "line " + std::to_string(error.line) + ": " : "") + error.reason);
  }
  if (commandLine.columnsGiven && !contents.fromColumns) {
    return Refused(name + ": --columns picks columns of a column file, and this is a data file");
  }
  StartTable start;
  start.table = data::TableOf(contents);
  if (const int undefined = data::UndefinedPointCount(contents); undefined > 0) {
    start.caution = name + ": CAUTION: " + std::to_string(undefined) + " points are not given; they are (0, 0)";
  }
  if (!contents.skippedLines.empty()) start.caution = name + ": " + data::SkippedRowsText(contents.skippedLines);
  return start;
}

// The caution about a start table, as a line for standard error.
std::string CautionLine(const StartTable& start) { return start.caution.empty() ? "" : "quorvel: " + start.caution + "\n"; }

std::string OverwrittenInput(const CommandLine& commandLine) {
  const std::pair<std::string, std::string> outputs[] = {{"--png", commandLine.pngOut},
                                                         {"--figure", commandLine.figureOut}};
  // "-" is standard input, which may be a file as well.
  const std::string data = commandLine.file.empty() ? "" : commandLine.file == "-" ? "-" : FileName(commandLine);
  const std::string inputs[] = {data, config::kConfigurationFileName};
  for (const auto& [option, output] : outputs) {
    for (const std::string& input : inputs) {
      const std::filesystem::path read = input == "-" ? "/dev/stdin" : platform::ResolveDosPath(input);
      if (output.empty() || input.empty() || !platform::SameFile(output, read)) continue;
      return option + " " + platform::ShownName(output) + " is the input " + platform::ShownName(input) +
             ": it would be overwritten";
    }
  }
  return {};
}

// The automatic scale of the session's data for a figure, refused as the screen would refuse it.
std::optional<std::string> ScaleForFigure(const Program& program, Session& session) {
  plot::TakeDataLimits(session.Data(), session.Scales());
  session.Scales().chosen = false;
  switch (plot::CheckAutoScale(session.Data(), program.settings.plot, plot::kScreenLayout, program.graphOptions.ranges)) {
    case plot::AutoScaleCheck::XTooLarge: return std::string(plot::kXTooLargeError);
    case plot::AutoScaleCheck::YTooLarge: return std::string(plot::kYTooLargeError);
    case plot::AutoScaleCheck::Fits: break;
  }
  return std::nullopt;
}

// Where a command-line plot goes: the screen no one sees (for its picture), or a figure, which
// draws it itself.
enum class PlotTarget { kScreen, kFigure };

// The plot of the command line's file: the table, the settings of Quorvel.CFG with the command
// line's axes, the fit when an order is given; drawn on the screen or scaled for a figure. The
// reason, for standard error, when it cannot be drawn.
std::optional<std::string> DrawCommandLinePlot(Program& program, Session& session, const CommandLine& commandLine,
                                               PlotTarget target, BatchOutcome& outcome) {
  const StartTable start = ReadStartTable(commandLine);
  if (!start.table) return start.error;
  bool missing = false;
  if (const auto failure = config::ReadConfigurationFile(program.settings, missing)) return failure->cause;
  if (commandLine.logX) program.settings.plot.xatype = 1;
  if (commandLine.logY) program.settings.plot.yatype = 1;
  program.graphOptions.ranges = commandLine.ranges;
  session.Load(*start.table);
  outcome = {kProgramEnded, "", CautionLine(start)};
  std::string reason;
  if (commandLine.order > 0) {
    const std::optional<numeric::FitModel> fit = FitOrder(session.Data(), commandLine, outcome.errors, reason);
    if (!fit) return reason;
    session.RecordFit(*fit, true);
  }
  const auto notDrawn = target == PlotTarget::kScreen ? DrawPlot(program, session) : ScaleForFigure(program, session);
  if (notDrawn) return FileName(commandLine) + ": " + *notDrawn;
  if (const int lost = plot::PointsOffLogAxes(session.Data(), program.settings.plot); lost > 0) {
    outcome.errors += "quorvel: " + FileName(commandLine) + ": " + plot::PointsOffLogAxesNote(lost) + "\n";
  }
  return std::nullopt;
}

// The plot of the command line drawn without a terminal, made into a file's bytes by make and
// written to path as a whole (beside it first, then renamed).
using PlotBytes = std::function<std::optional<std::string>(const Program&, const Session&, std::string& reason)>;
BatchOutcome WritePlotFile(const CommandLine& commandLine, PlotTarget target, const std::string& path,
                           const PlotBytes& make) {
  platform::HeadlessBackend backend;
  platform::Console console(backend);
  Program program(console);
  Session session;
  BatchOutcome outcome;
  if (const auto failure = DrawCommandLinePlot(program, session, commandLine, target, outcome)) return Failure(*failure);
  std::string reason;
  const std::optional<std::string> bytes = make(program, session, reason);
  if (!bytes) return Failure(reason);
  if (!platform::ReplaceFileContents(path, *bytes, reason)) return Failure(reason);
  return outcome;
}

BatchOutcome WritePlotPicture(const CommandLine& commandLine) {
  return WritePlotFile(commandLine, PlotTarget::kScreen, commandLine.pngOut,
                       [&](const Program& program, const Session&, std::string& reason) {
                         std::optional<std::string> png = platform::EncodePng(program.framebuffer, commandLine.scale, reason);
                         if (!png) reason = "cannot make the picture: " + reason;
                         return png;
                       });
}

std::optional<std::string> FigureOf(const Program& program, const Session& session, const figure::FigureLook& look,
                                    figure::Format format, std::string& error) {
  const plot::PictureInput input{program.graphOptions, session.Overlay(), session.Data(), session.Fit(),
                                 program.settings.plot};
  return figure::RenderFigure(input, session.Scales(), look, format, error);
}

BatchOutcome WriteFigure(const CommandLine& commandLine) {
  const auto format = figure::FormatOfFileName(commandLine.figureOut).value_or(figure::Format::kPdf);
  return WritePlotFile(commandLine, PlotTarget::kFigure, commandLine.figureOut,
                       [&](const Program& program, const Session& session, std::string& reason) {
                         return FigureOf(program, session, commandLine.look, format, reason);
                       });
}

BatchOutcome WriteFitReport(const CommandLine& commandLine) {
  const StartTable start = ReadStartTable(commandLine);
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
