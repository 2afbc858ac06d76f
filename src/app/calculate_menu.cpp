#include "app/calculate_menu.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string>

#include "app/screens.h"
#include "console/number_format.h"
#include "console/prompted_input.h"
#include "numeric/fit_report.h"
#include "numeric/interpolation.h"
#include "numeric/least_squares.h"
#include "numeric/smoothing.h"
#include "numeric/statistics.h"

namespace app {

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;

size_t PointCount(const Program& program) {
  return static_cast<size_t>(data::UsedPointCount(program.data));
}

std::span<double> Column(Program& program, bool fColumn) {
  auto& column = fColumn ? program.data.f : program.data.x;
  return std::span(column).subspan(1, PointCount(program));
}

// Writes the key as typed, then ends the line.
void Echo(platform::Console& console, uint8_t key) {
  const char ch = static_cast<char>(key);
  console.Write(std::string_view(&ch, 1));
  console.WriteLine();
}

void StatisticsAction(Program& program) {
  ShowWorkScreen(program);
  if (program.data.count >= 2) numeric::ShowStatistics(program.console, program.run, program.data, program.fit);
  ShowStatusLine(program);
}

int AskFitOrder(Program& program, int maxOrder) {
  auto& c = program.console;
  for (;;) {
    c.ClearScreen();
    const int order = console::PromptInteger(c, 1, 1, "LsqFit Order?, 0 to end: ", console::LineEnd::End);
    if (order <= maxOrder) return order;
    c.Write(program.run.bellSequence);
    c.WriteLine("Error: max LsqFit poly order = " + console::FormatInteger(maxOrder));
    c.WriteLine();
  }
}

void FitAction(Program& program) {
  ShowWorkScreen(program);
  const int order = AskFitOrder(program, MaxFitOrder(program.data.count));
  if (order >= 1) {
    bool failed = false;
    numeric::FitPolynomial(program.console, program.run, program.data, order + 1, program.fit, failed);
    if (!failed) {
      numeric::ShowFitReport(program.console, program.data, program.fit);
      program.run.fitValid = true;
    }
  }
  ShowStatusLine(program);
}

uint8_t AskSmoothingColumns(platform::Console& c) {
  for (;;) {
    c.Write("Smooth X, F(X), Both, or None? ");
    const auto answer = static_cast<uint8_t>(std::toupper(c.ReadKey()));
    Echo(c, answer);
    if (answer == 'B' || answer == 'F' || answer == 'N' || answer == 'X') return answer;
    console::ClearLineAndBeep(c, 1, 1);
    c.DeleteLine();
  }
}

void SmoothingAction(Program& program) {
  auto& c = program.console;
  ShowWorkScreen(program);
  const uint8_t answer = AskSmoothingColumns(c);
  c.WriteLine();
  const data::DataSet unsmoothed = program.data;
  if (answer == 'F' || answer == 'B') {
    c.WriteLine("Smoothing F(x)");
    numeric::SmoothArray(c, Column(program, true));
  }
  if (answer == 'X' || answer == 'B') {
    c.WriteLine("Smoothing X");
    numeric::SmoothArray(c, Column(program, false));
  }
  if (answer != 'N') c.WriteLine("Smoothing Complete!");
  // The fit stays in force over the smoothed points; what it says about each point follows them.
  const bool smoothed = program.data.x != unsmoothed.x || program.data.f != unsmoothed.f;
  if (program.run.fitValid && smoothed)
    numeric::UpdatePointValues(program.fit, Column(program, false), Column(program, true));
  ShowStatusLine(program);
}

int16_t AskMovingAverage(Program& program, std::string_view prompt) {
  auto& c = program.console;
  for (;;) {
    const int16_t points = console::PromptInteger(c, 1, 1, prompt, console::LineEnd::End);
    if (points >= 0 && points <= program.data.count) return points;
    console::ClearLineAndBeep(c, 1, 1);
    c.DeleteLine();
  }
}

void MovingAverageAction(Program& program) {
  ShowMenuLineScreen(program);
  program.run.movAvgPoints1 = AskMovingAverage(program, "How many points for 1st moving average, or 0? ");
  program.run.movAvgPoints2 = AskMovingAverage(program, "How many points for 2nd moving average, or 0? ");
  program.run.fitValid = false;
  program.run.bandFactor = 0.0;
  ShowMainScreen(program);
}

void InterpolateManually(Program& program) {
  numeric::InterpolateManually(program.console, program.run, program.fit);
}

// Until the answer is Enter, Esc, G, M or Q; the answer stays in run.commandKey.
uint8_t AskInterpolationMode(Program& program) {
  auto& c = program.console;
  for (;;) {
    c.Write("Manual or Graphical Interpolation? ");
    const auto answer = static_cast<uint8_t>(std::toupper(c.ReadKey()));
    program.run.commandKey = static_cast<char>(answer);
    Echo(c, answer);
    if (answer == kEnter || answer == kEsc || answer == 'G' || answer == 'M' || answer == 'Q') return answer;
  }
}

void InterpolateGraphically(Program& program) {
  if (!program.showInterpolationGraph) {
    InterpolateManually(program);
    return;
  }
  program.settings.plot.plotName = " ";
  program.run.graphicalInterpolation = true;
  program.showInterpolationGraph(program);
}

void InterpolationAction(Program& program) {
  if (!program.run.fitValid) {
    program.console.Write("ERROR: You must first run the LsqFit option");
    return;
  }
  ShowWorkScreen(program);
  if (!program.run.colorDisplay) {
    InterpolateManually(program);
  } else {
    program.run.graphicalInterpolation = false;
    const uint8_t answer = AskInterpolationMode(program);
    if (answer == 'M') InterpolateManually(program);
    if (answer == kEnter || answer == 'G') InterpolateGraphically(program);
  }
  ShowStatusLine(program);
}

// Runs the action of a menu key; false for a key that only redraws the menu line.
bool RunMenuKey(Program& program, uint8_t key) {
  const bool needsData = key == 'S' || key == 'L' || key == 'M' || key == 'A';
  if (needsData && !program.data.present) {
    ReportNoData(program);
    return true;
  }
  switch (key) {
    case 'S': StatisticsAction(program); return true;
    case 'L': FitAction(program); return true;
    case 'M': SmoothingAction(program); return true;
    case 'A': MovingAverageAction(program); return true;
    case 'I': InterpolationAction(program); return true;
    case 'Q':
    case kEnter:
    case kEsc: return true;
    default: return false;
  }
}

}  // namespace

// Never below 0, so that "0 to end" always ends the prompt, also for a table left empty by
// Esc at the entry mode prompt.
int MaxFitOrder(int count) { return std::clamp(count - 1, 0, kMaxFitOrder); }

void RunCalculateMenu(Program& program) {
  auto& c = program.console;
  ShowMenuLineScreen(program);
  c.ClearToEndOfLine();
  for (;;) {
    const uint8_t key = ReadMenuKey(program, kCalculateMenu);
    c.GotoXY(1, 1);
    if (RunMenuKey(program, key)) return;
  }
}

}  // namespace app
