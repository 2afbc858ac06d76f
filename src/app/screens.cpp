#include "app/screens.h"

#include <cctype>
#include <string>

#include "format/number_format.h"
#include "platform/system_info.h"

namespace app {

namespace {
constexpr int kYellow = 14, kWhite = 15, kBlue = 1, kLightRed = 12, kBlack = 0;
constexpr char kFullBlock = static_cast<char>(219);

const char* const kTermsText[] = {
    "Quorvel - analysis and plotting of measured point pairs X, F(X).",
    "",
    "This program is offered as it is, in the hope that it is useful, without any",
    "warranty: check every result that matters against an independent calculation.",
    "You may copy it and give it to others, provided it goes whole and unchanged.",
    "",
    "Keep copies of your data files; save your work before you print or plot.",
    "Press the first letter of a command on the menu bar; Enter or Esc brings the",
    "main screen back. The Help command explains every command.",
};
}  // namespace

void ShowWorkScreen(Program& program) {
  auto& c = program.console;
  c.ClearScreen();
  if (program.preferences.colorDisplay) {
    c.TextColor(kYellow);
    c.TextBackground(kBlack);
  }
  c.SetWindow(1, 1, 80, 25);
  c.ClearScreen();
}

void ShowMenuLineScreen(Program& program) {
  auto& c = program.console;
  ShowWorkScreen(program);
  c.ClearScreen();
  c.SetWindow(1, 1, 80, 1);
  if (program.preferences.colorDisplay) {
    c.TextColor(kWhite);
    c.TextBackground(kBlue);
  } else {
    c.TextMode(platform::TextModeKind::BlackWhite80);
  }
}

void ShowMainScreen(Program& program) {
  auto& c = program.console;
  c.TextMode(platform::TextModeKind::Colour80);
  c.SetWindow(1, 1, 80, 25);
  c.ClearScreen();
  c.GotoXY(20, 12);
  c.WriteLine(std::string("Quorvel Ver: ") + format::PadLeft(kVersion, 4) + " Free Memory = " +
              std::to_string(platform::FreeMemoryBytes()) + " bytes");
  c.GotoXY(9, 13);
  // At column 9 the notice has 72 columns before it would wrap onto the next row.
  c.WriteLine("Press the first letter of a command; Enter or Esc shows this screen.");
  c.GotoXY(1, 1);
  c.SetWindow(1, 1, 80, 1);
  if (program.preferences.colorDisplay) {
    c.TextColor(kWhite);
    c.TextBackground(kBlue);
  }
  c.Write(kMenuBar);
  c.GotoXY(1, 1);
}

void ShowStatusLine(Program& program) {
  auto& c = program.console;
  c.WriteLine();
  c.SetWindow(1, 25, 30, 25);
  if (program.preferences.colorDisplay) c.TextColor(kLightRed);
  c.Write("HIT RETURN FOR COMMAND MENU");
}

void ShowExitScreen(Program& program) {
  auto& c = program.console;
  c.ClearScreen();
  c.SetWindow(1, 1, 80, 25);
  if (program.preferences.colorDisplay) {
    c.TextBackground(kBlack);
    c.TextColor(kWhite);
  }
  c.ClearScreen();
}

void ReportNoData(Program& program) {
  ShowMenuLineScreen(program);
  program.console.Alert();
  program.console.Write("ERROR: You must first enter X and F(x) data ");
}

void ShowTermsScreen(Program& program) {
  auto& c = program.console;
  ShowWorkScreen(program);
  c.WriteLine(std::string(80, kFullBlock));
  for (const char* line : kTermsText) c.WriteLine(line);
  c.Write(std::string(80, kFullBlock));
  ShowStatusLine(program);
}

uint8_t ReadMenuKey(Program& program, std::string_view menu) {
  auto& c = program.console;
  c.GotoXY(1, 1);
  c.Write(menu);
  c.GotoXY(1, 1);
  const auto key = static_cast<uint8_t>(std::toupper(c.ReadKey()));
  c.ClearToEndOfLine();
  return key;
}

}  // namespace app
