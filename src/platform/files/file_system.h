#pragma once
// DOS-like file helpers over the Linux file system: "\" as well as "/" separates
// directories, and names are case-blind. Names typed by the user are CP437 text, like
// everything else in the program; they reach the file system as UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The path to use for a DOS name: separators converted, and when the name does not exist
// as typed, the one entry of its directory whose name matches it ignoring case.
std::filesystem::path ResolveDosPath(std::string_view dosName);

// True when the name is an existing plain file (not a directory, pipe or device) and has no
// wildcard.
bool FileExists(std::string_view dosName);

// Replaces the file's contents through a temporary file in the same directory and a rename,
// so that a failed write leaves the old file as it was. A file without write permission
// counts as read-only and is refused. False, with a one-line reason, on failure.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// The whole file. False, with a one-line reason, when it cannot be read.
bool ReadFileContents(const std::filesystem::path& path, std::string& bytes, std::string& error);

// Makes the directory the current one; false (and nothing changed) when it is not a directory.
bool ChangeDirectory(std::string_view dosPath);

// The help file installed with the program, or the copy in the source tree when the
// program runs from its build directory without being installed.
std::filesystem::path InstalledHelpPath();

}  // namespace platform
