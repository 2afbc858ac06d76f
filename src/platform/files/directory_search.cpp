#include "platform/files/directory_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/cp437.h"
#include "platform/files/file_system.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// "*" and "?" over the whole name, with backtracking to the last star.
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsRoot(const fs::path& directory) {
  std::error_code ec;
  return fs::equivalent(directory, "/", ec);
}

DirectoryEntry EntryFor(const fs::path& path, std::string name) {
  DirectoryEntry entry;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 && ::lstat(path.c_str(), &info) != 0) {
    entry.name = std::move(name);
    return entry;
  }
  if (S_ISDIR(info.st_mode)) {
    entry.attributes |= attribute::kDirectory;
  } else {
    entry.attributes |= attribute::kArchive;
    entry.size = static_cast<uint64_t>(info.st_size);
  }
  if ((info.st_mode & S_IWUSR) == 0) entry.attributes |= attribute::kReadOnly;
  if (name.size() > 1 && name[0] == '.' && name != "..") entry.attributes |= attribute::kHidden;
  entry.changed = LocalFileTime(static_cast<int64_t>(info.st_mtime));
  entry.name = std::move(name);
  return entry;
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  const bool endsInAnyExtension = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
  return endsInAnyExtension && name.find('.') == std::string_view::npos &&
         Glob(pattern.substr(0, pattern.size() - 2), name);
}

std::vector<DirectoryEntry> FindEntries(std::string_view dosPattern) {
  std::vector<DirectoryEntry> found;
  std::string text(dosPattern);
  std::replace(text.begin(), text.end(), '\\', '/');
  const size_t slash = text.find_last_of('/');
  const std::string namePattern = slash == std::string::npos ? text : text.substr(slash + 1);
  if (namePattern.empty()) return found;

  fs::path directory(".");
  if (slash == 0) {
    directory = "/";
  } else if (slash != std::string::npos) {
    directory = ResolveDosPath(text.substr(0, slash));
  }

  std::error_code ec;
  if (!fs::is_directory(directory, ec)) return found;
  auto offer = [&](const fs::path& path, const std::string& utf8Name) {
    std::string name = Utf8ToCp437(utf8Name);
    if (MatchesDosPattern(namePattern, name)) found.push_back(EntryFor(path, std::move(name)));
  };
  if (!IsRoot(directory)) {
    offer(directory, ".");
    offer(directory / "..", "..");
  }
  std::vector<std::string> names;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) offer(directory / name, name);
  return found;
}

FileTime LocalFileTime(int64_t secondsSinceEpoch) {
  const std::time_t moment = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  localtime_r(&moment, &local);
  return FileTime{static_cast<int16_t>(local.tm_year + 1900), static_cast<int16_t>(local.tm_mon + 1),
                  static_cast<int16_t>(local.tm_mday), static_cast<int16_t>(local.tm_hour),
                  static_cast<int16_t>(local.tm_min)};
}

}  // namespace platform
