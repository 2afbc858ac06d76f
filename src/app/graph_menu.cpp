#include "app/graph_menu.h"

#include <algorithm>
#include <cstdint>

#include "app/screens.h"
#include "console/prompted_input.h"
#include "draw/drawing.h"
#include "platform/cp437.h"
#include "platform/text/key_codes.h"
#include "plot/graph_display.h"
#include "printer/printer_setup.h"
#include "printer/screen_dump.h"

namespace app {

namespace {

namespace keys = platform::keys;

constexpr int kMessagePauseMs = 1000;  // long enough to read a one-line confirmation

constexpr std::string_view kHorzGridPrompt = "Horz Axis Grid Every nth Tick: ";
constexpr std::string_view kVertGridPrompt = "Vert Axis Grid Every nth Tick: ";

int16_t AskGridInterval(Program& program, std::string_view prompt) {
  return console::PromptInteger(program.console, 1, 1, prompt, console::LineEnd::End);
}

void SetGrids(Program& program, int16_t horz, int16_t vert) {
  program.graphOptions.horzGridEvery = horz;
  program.graphOptions.vertGridEvery = vert;
}

// Writes a confirmation and leaves it standing for a second.
void Confirm(Program& program, std::string_view message) {
  program.console.Write(message);
  program.console.Delay(kMessagePauseMs);
}

void AskBand(Program& program, Session& session) {
  const double percent =
      console::PromptReal(program.console, 1, 1, "Enter Plot Band 0->100% : ", console::LineEnd::End);
  session.SetBand(BandFactorFromPercent(percent));
}

void ResetTitles(Program& program) {
  auto& plot = program.settings.plot;
  program.console.Write("All titles RESET");
  plot.plotName.clear();
  plot.yaxisName = "Dependent variable F(x)";
  plot.xaxisName = "Independent variable x";
  program.console.Delay(kMessagePauseMs);
}

void EditTitle(Program& program, std::string& title, int maxLength) {
  console::EditText(program.console, program.preferences.enhancedKeyboard, title, maxLength);
}

// The second menu line; Enter, Esc, H, P, R and V go back to the options.
void RunTitlesMenu(Program& program) {
  auto& plot = program.settings.plot;
  for (;;) {
    const uint8_t key = ReadMenuKey(program, kTitlesMenu);
    program.console.GotoXY(1, 1);
    switch (key) {
      case 'P': EditTitle(program, plot.plotName, config::kMaxPlotNameLength); return;
      case 'H': EditTitle(program, plot.xaxisName, config::kMaxXaxisNameLength); return;
      case 'V': EditTitle(program, plot.yaxisName, config::kMaxYaxisNameLength); return;
      case 'R': ResetTitles(program); return;
      case keys::kEnterChar:
      case keys::kEscChar: return;
      default: break;
    }
  }
}

void SetUpPrinter(Program& program) {
  ShowWorkScreen(program);
  printer::RunPrinterSetup(program.console, program.settings.printer, program.printerPorts);
  ShowMenuLineScreen(program);
}

void RunOption(Program& program, Session& session, uint8_t key) {
  switch (key) {
    case 'H': SetGrids(program, std::max<int16_t>(AskGridInterval(program, kHorzGridPrompt), 0), 0); break;
    case 'V': SetGrids(program, 0, std::max<int16_t>(AskGridInterval(program, kVertGridPrompt), 0)); break;
    case 'A': {
      const int16_t horz = AskGridInterval(program, kHorzGridPrompt);
      const int16_t vert = AskGridInterval(program, kVertGridPrompt);
      SetGrids(program, horz < 0 ? int16_t{1} : horz, vert < 0 ? int16_t{1} : vert);
      break;
    }
    case 'N': SetGrids(program, 0, 0); Confirm(program, "No Grids Selected"); break;
    case 'D': SetGrids(program, 1, 1); Confirm(program, "Dense Grid Selected"); break;
    case 'S': SetGrids(program, 5, 5); Confirm(program, "Sparse Grid Selected"); break;
    case 'B': AskBand(program, session); break;
    case 'P':
      program.graphOptions.printAfterDisplay = true;
      Confirm(program, "PRINTER graph generated after display");
      break;
    case 'T': RunTitlesMenu(program); break;
    case 'C': SetUpPrinter(program); break;
    default: break;
  }
}

void PrintPlot(Program& program) {
  printer::DumpContext dump{program.graphics, program.console, program.printerPorts, program.console.AlertSequence()};
  printer::DumpScreen(dump, program.settings.printer);
}

plot::GraphOutcome Plot(Program& program, Session& session) {
  ShowWorkScreen(program);
  program.graphOptions.graphicalInterpolation = false;
  const plot::GraphOutcome outcome = RunGraphDisplay(program, session);
  program.graphOptions.printAfterDisplay = false;
  return outcome;
}

}  // namespace

plot::GraphContext GraphContextOf(Program& program, Session& session) {
  return plot::GraphContext{
      .console = program.console,
      .graphics = program.graphics,
      .draw = program.draw,
      .options = program.graphOptions,
      .overlay = session.Overlay(),
      .colorDisplay = program.preferences.colorDisplay,
      .data = session.Data(),
      .fit = session.Fit(),
      .plot = program.settings.plot,
      .scales = session.Scales(),
      .window = program.plotWindow,
  };
}

double BandFactorFromPercent(double percent) {
  const double factor = (100.0 - percent) / 100.0;
  return factor >= 1.0 || factor <= 0.0 ? -1.0 : factor;
}

plot::GraphOutcome RunGraphDisplay(Program& program, Session& session) {
  plot::GraphContext context = GraphContextOf(program, session);
  plot::InitPlotGraphics(context);
  const plot::GraphOutcome outcome = plot::ShowGraph(context);
  std::string notKept = outcome.drawn && program.keepFinishedPlot ? program.keepFinishedPlot(program.framebuffer) : "";
  if (outcome.drawn && program.keepFinishedFigure) {
    const std::string figureNotKept = program.keepFinishedFigure(program, session);
    notKept = notKept.empty() ? figureNotKept : notKept;
  }
  if (outcome.drawn && program.graphOptions.printAfterDisplay) PrintPlot(program);
  if (!notKept.empty()) {
    printer::DumpContext screen{program.graphics, program.console, program.printerPorts, {}};
    printer::ShowTopLine(screen, platform::Utf8ToCp437(notKept), program.console.AlertSequence());
  }
  program.console.Alert();
  program.console.WaitForKey();  // the key stays: it is the main loop's next command
  draw::CloseGraphics(program.graphics);
  return outcome;
}

AfterCommand RunGraphOptionsMenu(Program& program, Session& session) {
  ShowMenuLineScreen(program);
  AfterCommand after = AfterCommand::kNextCommand;
  for (;;) {
    const uint8_t key = ReadMenuKey(program, kGraphMenu);
    if (key == 'G' || key == keys::kEnterChar) {
      if (Plot(program, session).quitAsked) after = AfterCommand::kEndProgram;
      break;
    }
    if (key == 'Q' || key == keys::kEscChar) break;
    RunOption(program, session, key);
  }
  ShowMainScreen(program);
  return after;
}

}  // namespace app
