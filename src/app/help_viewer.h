#pragma once
// The Help command: the help file, page by page.

#include <filesystem>
#include <string>
#include <string_view>

#include "app/program.h"
#include "platform/files/file_system.h"

namespace app {

inline constexpr int kHelpPageLines = 21;
inline constexpr int kHelpLineWidth = 80;
inline constexpr char kDefaultHelpFileName[] = "QUORVEL.HLP";

// Shows preferences.helpFileName in pages of 21 lines, each line cut to 80 characters and its
// control bytes shown as glyphs, with a "- more? -" pause after every page and at the end;
// N or Esc at a pause stops. While the name is still the default and the current directory
// has no such file, installedCopy is shown; otherwise a missing file brings the path
// question, whose answer is kept.
void ShowHelp(Program& program, const std::filesystem::path& installedCopy = platform::InstalledHelpPath());

// The line that says the help file cannot be read, cut to fit its row.
std::string UnreadableHelpMessage(std::string_view path);

}  // namespace app
