#pragma once
// The DOS directory search: entries matching a pattern with DOS wildcards, with their
// attribute bits, size and time of last change.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace attribute {
inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;
}  // namespace attribute

// Local time of the last change, to the minute.
struct FileTime {
  int16_t year = 1980;
  int16_t month = 1;
  int16_t day = 1;
  int16_t hour = 0;
  int16_t minute = 0;
};

struct DirectoryEntry {
  std::string name;  // CP437, as the console shows it
  uint8_t attributes = 0;
  uint64_t size = 0;
  FileTime changed;
};

// DOS wildcards, case-blind: "*" matches any run of characters, "?" any one character,
// and a pattern ending in ".*" also matches names without a dot, so "*.*" matches every name.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// Every entry of the pattern's directory whose name matches its last part, of every kind
// (hidden files and directories included). A directory other than the root also holds
// "." and "..", which come first; the other entries follow in name order. A pattern
// naming a directory without a wildcard gives that directory's own entry.
std::vector<DirectoryEntry> FindEntries(std::string_view dosPattern);

// The local time of a moment in seconds since 1970, as file times show it.
FileTime LocalFileTime(int64_t secondsSinceEpoch);

}  // namespace platform
