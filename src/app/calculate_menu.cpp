#include "app/calculate_menu.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <string>

#include "app/fit_report.h"
#include "app/interpolation_dialog.h"
#include "app/screens.h"
#include "app/smoothing_dialog.h"
#include "app/statistics_report.h"
#include "console/prompted_input.h"
#include "format/number_format.h"
#include "numeric/least_squares.h"
#include "platform/text/key_codes.h"

namespace app {

namespace {

namespace keys = platform::keys;

// The first n values of a column, n the number of points.
std::span<double> Column(data::DataSet& data, bool fColumn) {
  auto& column = fColumn ? data.f : data.x;
  return std::span(column).subspan(1, static_cast<size_t>(data::UsedPointCount(data)));
}

// Writes the key as typed, then ends the line.
void Echo(platform::Console& console, uint8_t key) {
  const char ch = static_cast<char>(key);
  console.Write(std::string_view(&ch, 1));
  console.WriteLine();
}

void StatisticsAction(Program& program, Session& session) {
  ShowWorkScreen(program);
  if (session.Data().count >= 2) {
    session.Sort([&](data::DataSet& data, numeric::FitModel& fit) { ShowStatistics(program.console, data, fit); });
  }
  ShowStatusLine(program);
}

// An order too high is refused with a line that stays under the prompt asked again, so that
// the reason is there to read until the next answer.
int AskFitOrder(Program& program, int maxOrder) {
  auto& c = program.console;
  std::string refusal;
  for (;;) {
    c.ClearScreen();
    if (!refusal.empty()) {
      c.GotoXY(1, 3);
      c.Write(refusal);
      c.GotoXY(1, 1);
    }
    const int order = console::PromptInteger(c, 1, 1, "LsqFit Order?, 0 to end: ", console::LineEnd::End);
    if (order <= maxOrder) return order;
    c.Alert();
    refusal = "Error: max LsqFit poly order = " + format::FormatInteger(maxOrder);
  }
}

void FitAction(Program& program, Session& session) {
  ShowWorkScreen(program);
  const int order = AskFitOrder(program, MaxFitOrder(session.Data().count));
  if (order >= 1) {
    numeric::FitModel fit = session.Fit();
    const bool fitted = FitPolynomial(program.console, session.Data(), order + 1, fit) == numeric::FitStatus::kFitted;
    session.RecordFit(fit, fitted);
    if (fitted) ShowFitReport(program.console, session.Data(), session.Fit());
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

void SmoothingAction(Program& program, Session& session) {
  auto& c = program.console;
  ShowWorkScreen(program);
  const uint8_t answer = AskSmoothingColumns(c);
  c.WriteLine();
  session.Smooth([&](data::DataSet& data) {
    if (answer == 'F' || answer == 'B') {
      c.WriteLine("Smoothing F(x)");
      SmoothArray(c, Column(data, true));
    }
    if (answer == 'X' || answer == 'B') {
      c.WriteLine("Smoothing X");
      SmoothArray(c, Column(data, false));
    }
  });
  if (answer != 'N') c.WriteLine("Smoothing Complete!");
  ShowStatusLine(program);
}

int16_t AskMovingAverage(Program& program, int count, std::string_view prompt) {
  auto& c = program.console;
  for (;;) {
    const int16_t points = console::PromptInteger(c, 1, 1, prompt, console::LineEnd::End);
    if (points >= 0 && points <= count) return points;
    console::ClearLineAndBeep(c, 1, 1);
    c.DeleteLine();
  }
}

void MovingAverageAction(Program& program, Session& session) {
  ShowMenuLineScreen(program);
  const int count = session.Data().count;
  const int16_t first = AskMovingAverage(program, count, "How many points for 1st moving average, or 0? ");
  const int16_t second = AskMovingAverage(program, count, "How many points for 2nd moving average, or 0? ");
  session.SetMovingAverages(first, second);
  ShowMainScreen(program);
}

void InterpolateByHand(Program& program, const Session& session) { InterpolateManually(program.console, session.Fit()); }

// Until the answer is Enter, Esc, G, M or Q.
uint8_t AskInterpolationMode(Program& program) {
  auto& c = program.console;
  for (;;) {
    c.Write("Manual or Graphical Interpolation? ");
    const auto answer = static_cast<uint8_t>(std::toupper(c.ReadKey()));
    Echo(c, answer);
    const bool ends = answer == keys::kEnterChar || answer == keys::kEscChar;
    if (ends || answer == 'G' || answer == 'M' || answer == 'Q') return answer;
  }
}

AfterCommand InterpolateGraphically(Program& program, Session& session) {
  if (!program.showInterpolationGraph) {
    InterpolateByHand(program, session);
    return AfterCommand::kNextCommand;
  }
  program.settings.plot.plotName = " ";
  program.graphOptions.graphicalInterpolation = true;
  const plot::GraphOutcome outcome = program.showInterpolationGraph(program, session);
  return outcome.quitAsked ? AfterCommand::kEndProgram : AfterCommand::kNextCommand;
}

// Q at the mode prompt, or at a question of the graph display, ends the program afterwards.
AfterCommand InterpolationAction(Program& program, Session& session) {
  if (!session.FitValid()) {
    program.console.Write("ERROR: You must first run the LsqFit option");
    return AfterCommand::kNextCommand;
  }
  ShowWorkScreen(program);
  AfterCommand after = AfterCommand::kNextCommand;
  if (!program.preferences.colorDisplay) {
    InterpolateByHand(program, session);
  } else {
    program.graphOptions.graphicalInterpolation = false;
    const uint8_t answer = AskInterpolationMode(program);
    if (answer == 'M') InterpolateByHand(program, session);
    if (answer == keys::kEnterChar || answer == 'G') after = InterpolateGraphically(program, session);
    if (answer == 'Q') after = AfterCommand::kEndProgram;
  }
  ShowStatusLine(program);
  return after;
}

// Runs the action of a menu key; nothing for a key that only redraws the menu line.
std::optional<AfterCommand> RunMenuKey(Program& program, Session& session, uint8_t key) {
  const bool needsData = key == 'S' || key == 'L' || key == 'M' || key == 'A';
  if (needsData && !session.Data().present) {
    ReportNoData(program);
    return AfterCommand::kNextCommand;
  }
  switch (key) {
    case 'S': StatisticsAction(program, session); return AfterCommand::kNextCommand;
    case 'L': FitAction(program, session); return AfterCommand::kNextCommand;
    case 'M': SmoothingAction(program, session); return AfterCommand::kNextCommand;
    case 'A': MovingAverageAction(program, session); return AfterCommand::kNextCommand;
    case 'I': return InterpolationAction(program, session);
    case 'Q':
    case keys::kEnterChar:
    case keys::kEscChar: return AfterCommand::kNextCommand;
    default: return std::nullopt;
  }
}

}  // namespace

// Never below 0, so that "0 to end" always ends the prompt, also for a table left empty by
// Esc at the entry mode prompt.
int MaxFitOrder(int count) { return std::clamp(count - 1, 0, kMaxFitOrder); }

AfterCommand RunCalculateMenu(Program& program, Session& session) {
  auto& c = program.console;
  ShowMenuLineScreen(program);
  c.ClearToEndOfLine();
  for (;;) {
    const uint8_t key = ReadMenuKey(program, kCalculateMenu);
    c.GotoXY(1, 1);
    if (const std::optional<AfterCommand> after = RunMenuKey(program, session, key)) return *after;
  }
}

}  // namespace app
