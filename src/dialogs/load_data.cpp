#include "dialogs/load_data.h"

#include <cctype>
#include <string>

#include "console/prompted_input.h"
#include "data/data_file.h"
#include "dialogs/file_error.h"
#include "dialogs/keyboard_entry.h"
#include "format/text_fitting.h"
#include "platform/cp437.h"
#include "platform/files/file_system.h"

namespace dialogs {

namespace {

constexpr size_t kHeaderShown = 40;  // of the file's header, when it is listed

// The name of an existing data file, or empty when the user gives none (an empty name or Esc).
std::string AskExistingFileName(platform::Console& console) {
  for (;;) {
    console.Write("Enter filename (d:\\path\\xxxxxxxx.xxx) :");
    console.ClearToEndOfLine();
    std::string name = console.ReadLineOrEscape(kMaxFileNameLength).value_or("");
    if (name.empty()) return name;
    name = data::CompleteDataFileName(std::move(name));
    if (platform::FileExists(name)) return name;
    console::ClearLineAndBeep(console, 1, 1);
  }
}

}  // namespace

bool LoadDataFile(platform::Console& console, data::DataSet& data) {
  console.ClearScreen();
  const std::string name = AskExistingFileName(console);
  if (name.empty()) return false;

  console.WriteLine();
  console.Write("List contents (Y/N)?");
  const char listKey = static_cast<char>(std::toupper(console.ReadKey()));
  console.WriteLine(std::string(1, listKey));
  console.WriteLine();
  const bool list = listKey == 'Y';

  const data::TableFile file = data::ReadTableFileAt(platform::ResolveDosPath(name));
  if (file.openFailure) {
    ReportFileError(console, SystemReason(*file.openFailure), SystemReason(file.path.string()));
    return false;
  }
  const data::DataFileContents& contents = file.contents;
  if (list) {
    console.WriteGlyphs(platform::TextToCp437(platform::TextPrefix(contents.header, kHeaderShown)));
  } else {
    console::WriteShownLine(console, data::ReadingMessage(name));
  }
  console.WriteLine();
  if (list) {
    for (const data::FilePoint& point : contents.points) console.WriteLine(data::ListingLine(point));
  }
  if (contents.error) {
    ReportFileError(console, data::LoadErrorText(name, *contents.error), name);
    return false;
  }
  // Only a file read without error replaces the table.
  data = data::TableOf(contents);
  if (!contents.skippedLines.empty()) {
    console.WriteLine(data::SkippedRowsText(contents.skippedLines, format::RoomFrom(1)));
  }
  // The format allows points that are never given; they are (0, 0) like skipped ones.
  if (const int undefined = data::UndefinedPointCount(contents); undefined > 0) WarnUndefinedPoints(console, undefined);
  return true;
}

}  // namespace dialogs
