#include "console/directory_listing.h"

#include <algorithm>
#include <string_view>

#include "console/prompted_input.h"
#include "format/number_format.h"
#include "format/text_fitting.h"
#include "platform/files/file_system.h"

namespace console {

namespace {

constexpr int kMaxPathText = 255;

// Left-aligned in width, with at least one blank after it however long it is.
std::string Column(std::string_view text, int width) {
  return format::PadRight(std::string(text), std::max(width, static_cast<int>(text.size()) + 1));
}

std::string TimeStamp(const platform::FileTime& t) {
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  return format::FormatInteger(t.month, 2) + "-" + TwoDigits(t.day) + "-" +
         TwoDigits(static_cast<int16_t>(t.year % 100)) + "- " + format::FormatInteger(hour12, 2) + ":" +
         TwoDigits(t.minute) + (t.hour < 12 ? "a" : "p");
}

}  // namespace

std::string TwoDigits(int16_t value) {
  return value < 10 ? "0" + format::FormatInteger(value) : format::FormatInteger(value, 2);
}

std::string FormatDirEntry(const platform::DirectoryEntry& entry) {
  const std::string_view name = entry.name;
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  // A name longer than 8.3 widens its columns, which keep one blank after them; one too long
  // for the row is cut, so that the size and time stay on the entry's row.
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  const std::string rest =
      entry.attributes & platform::attribute::kDirectory
          ? std::string(" <DIR>")
          : format::FormatInteger(static_cast<int64_t>(entry.size), 10) + "  " + TimeStamp(entry.changed);
  std::string names = Column(base, 10) + Column(extension, 5);
  const size_t room = format::RoomFrom(1) - rest.size();
  if (names.size() > room) names = format::CutToWidth(names, room - 1) + " ";
  return names + rest;
}

void WriteDirEntry(platform::Console& console, const platform::DirectoryEntry& entry) {
  WriteShownLine(console, FormatDirEntry(entry));
}

std::string ChangedPathMessage(std::string_view path) {
  return format::FitQuoting("Changed to new path: " + std::string(path), path, format::RoomFrom(1));
}

void ListDirectory(platform::Console& console) {
  console.Write("Enter path name :");
  const std::string path = console.ReadLine(kMaxPathText);
  if (path.empty()) return;
  for (const platform::DirectoryEntry& entry : platform::FindEntries(path)) WriteDirEntry(console, entry);
  console.WriteLine();
  if (platform::ChangeDirectory(path)) WriteShownLine(console, ChangedPathMessage(path));
}

}  // namespace console
