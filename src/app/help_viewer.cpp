#include "app/help_viewer.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "console/prompted_input.h"
#include "format/text_fitting.h"
#include "platform/cp437.h"
#include "platform/files/line_reader.h"
#include "platform/text/key_codes.h"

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
  std::string& name = program.preferences.helpFileName;
  for (;;) {
    if (platform::FileExists(name)) return platform::ResolveDosPath(name);
    std::error_code ec;
    if (IsDefaultName(name) && !installedCopy.empty() && fs::is_regular_file(installedCopy, ec)) return installedCopy;
    console.Alert();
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
  return key == 'N' || key == 'n' || key == platform::keys::kEscChar;
}

// The main screen follows at once, so the line stays a moment to be read.
void ReportUnreadable(Program& program, const std::string& message) {
  program.console.Alert();
  console::WriteShownLine(program.console, message);
  program.console.Delay(kMessagePauseMs);
}

std::string WhyUnreadable(const platform::LineReader& lines, const fs::path& path) {
  const std::string name = platform::Utf8ToCp437(path.string());
  if (lines.Status() == platform::LineReader::Result::TooLong) {
    const std::string text =
        "ERROR: " + format::LineMessage(name, lines.LineNumber(), platform::LineReader::TooLongReason());
    return format::FitQuoting(text, name, format::RoomFrom(1));
  }
  return UnreadableHelpMessage(name);
}

}  // namespace

std::string UnreadableHelpMessage(std::string_view path) {
  return format::FitQuoting("ERROR: cannot read the help file " + std::string(path), path, format::RoomFrom(1));
}

void ShowHelp(Program& program, const fs::path& installedCopy) {
  using Result = platform::LineReader::Result;
  const std::optional<fs::path> path = LocateHelpFile(program, installedCopy);
  if (!path) return;
  // Read a line ahead, to know when the last line is shown; only that much is ever held,
  // whatever the file's size. Closed by its destructor on every way out, a Ctrl-Break
  // during a pause included.
  platform::LineReader lines(*path);
  platform::Console& console = program.console;
  int lineCount = 0;
  std::string line;
  Result result = lines.Next(line);
  for (;;) {
    if (result == Result::TooLong || result == Result::Failed) {
      ReportUnreadable(program, WhyUnreadable(lines, *path));
      return;
    }
    // An empty file shows one empty line, as the end of any file would.
    const std::string_view text = result == Result::Line ? platform::WithoutLineEnd(line) : std::string_view();
    console.WriteGlyphs(text.substr(0, kHelpLineWidth));
    console.WriteLine();
    ++lineCount;
    if (result == Result::Line) result = lines.Next(line);
    const bool atEnd = result == Result::End;
    if (atEnd || lineCount == kHelpPageLines) {
      if (PauseAsksToStop(console)) return;
      lineCount = 0;
      if (atEnd) return;
    }
  }
}

}  // namespace app
