#pragma once
// The Dir command: one path text, listed as a search pattern and then, when it names a
// directory, made the current directory.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/console.h"
#include "platform/files/directory_search.h"

namespace console {

// Asks for the path, lists the matching entries, an empty line, and changes directory
// when the text names one.
void ListDirectory(platform::Console& console);

// One listing line, without its line end: name and extension columns, then " <DIR>" or
// the size and the time of the last change ("  7-05-94-  3:07p"); cut to fit its row.
// The name is written as glyphs: a CR or LF in it is shown, not obeyed.
std::string FormatDirEntry(const platform::DirectoryEntry& entry);
void WriteDirEntry(platform::Console& console, const platform::DirectoryEntry& entry);

// "Changed to new path: " and the path, cut to fit its row.
std::string ChangedPathMessage(std::string_view path);

// A value below 10 as "0" and the digit, any other value right-aligned in two columns.
std::string TwoDigits(int16_t value);

}  // namespace console
