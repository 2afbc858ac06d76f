#pragma once
// The screen routines every command uses to prepare the text screen.

#include <cstdint>
#include <string_view>

#include "app/program.h"

namespace app {

inline constexpr char kVersion[] = QUORVEL_VERSION;  // the project version of the build
inline constexpr char kMenuBar[] =
    "KbdInput  FileInput  Edit  Calculate  Graph  Save  Print  Help  Dir  Bell Quit";

void ShowWorkScreen(Program& program);
void ShowMenuLineScreen(Program& program);
void ShowMainScreen(Program& program);
void ShowStatusLine(Program& program);
void ShowExitScreen(Program& program);
void ReportNoData(Program& program);
void ShowTermsScreen(Program& program);
// Writes a one-line menu in row 1, reads one key and clears the row: the key, upper-cased.
uint8_t ReadMenuKey(Program& program, std::string_view menu);

}  // namespace app
