#include "app/help_viewer.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "console/display_text.h"
#include "platform/cp437.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxPathText = 255;
constexpr int kMessagePauseMs = 2000;

bool IsDefaultName(std::string_view name) {
  const std::string_view standard = kDefaultHelpFileName;
  return name.size() == standard.size() && std::equal(name.begin(), name.end(), standard.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == b;
         });
}

// The file to show, or nothing when the user gave up (an empty answer).
std::optional<fs::path> LocateHelpFile(Program& program, const fs::path& installedCopy) {
  platform::Console& console = program.console;
  std::string& name = program.run.helpFileName;
  for (;;) {
    if (platform::FileExists(name)) return platform::ResolveDosPath(name);
    std::error_code ec;
    if (IsDefaultName(name) && !installedCopy.empty() && fs::is_regular_file(installedCopy, ec)) return installedCopy;
    console.Write(program.run.bellSequence);
    console.WriteLine("HELP  file not found!");
    console.Write("Enter new path d:\\path\\QUORVEL.HLP : ");
    name = console.ReadLine(kMaxPathText);
    if (name.empty()) {
      name = "Quorvel.HLP";
      return std::nullopt;
    }
  }
}

// "- more? -" on its own row, cleared again; true when the key asks to stop.
bool PauseAsksToStop(platform::Console& console) {
  const int row = console.WhereY();
  console.Write("- more? -");
  const uint8_t key = console.ReadKey();
  console.GotoXY(1, row);
  console.ClearToEndOfLine();
  return key == 'N' || key == 'n' || key == 27;
}

// The main screen follows at once, so the line stays a moment to be read.
void ReportUnreadable(Program& program, const fs::path& path) {
  program.console.Write(program.run.bellSequence);
  console::WriteShownLine(program.console, UnreadableHelpMessage(platform::Utf8ToCp437(path.string())));
  program.console.Delay(kMessagePauseMs);
}

}  // namespace

std::string UnreadableHelpMessage(std::string_view path) {
  return console::FitQuoting("ERROR: cannot read the help file " + std::string(path), path, console::RoomFrom(1));
}

void ShowHelp(Program& program, const fs::path& installedCopy) {
  const std::optional<fs::path> path = LocateHelpFile(program, installedCopy);
  if (!path) return;
  // Closed by its destructor on every way out, a Ctrl-Break during a pause included.
  std::ifstream file(*path, std::ios::binary);
  if (!file) {
    ReportUnreadable(program, *path);
    return;
  }
  platform::Console& console = program.console;
  int lineCount = 0;
  std::string line;
  for (;;) {
    std::getline(file, line);
    if (file.bad()) {
      ReportUnreadable(program, *path);
      return;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    console.WriteGlyphs(std::string_view(line).substr(0, kHelpLineWidth));
    console.WriteLine();
    ++lineCount;
    const bool atEnd = file.peek() == std::ifstream::traits_type::eof();
    if (atEnd || lineCount == kHelpPageLines) {
      if (PauseAsksToStop(console)) return;
      lineCount = 0;
      if (atEnd) return;
    }
  }
}

}  // namespace app
