#pragma once
// DOS-like file helpers over the Linux file system: "\" as well as "/" separates
// directories, and names are case-blind. Names typed by the user are CP437 text, like
// everything else in the program; they reach the file system as UTF-8.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The path to use for a DOS name: separators converted, and when the name does not exist
// as typed, the one entry of its directory whose name matches it ignoring case.
std::filesystem::path ResolveDosPath(std::string_view dosName);

// True when the name is an existing plain file (not a directory, pipe or device) and has no
// wildcard.
bool FileExists(std::string_view dosName);

// The random part of a temporary file's name: eight of 0-9 and a-z.
std::string RandomNameSuffix();
using NameSuffixSource = std::function<std::string()>;

// The name of a temporary file for a save of the file named fileName, in its directory:
// "." + fileName + ".quorvel-" + suffix + ".tmp" (a very long fileName is cut).
std::string TemporaryFileName(std::string_view fileName, std::string_view suffix);

// Replaces the file's contents through a temporary file in the same directory and a rename,
// so that a failed write leaves the old file as it was. The temporary file is created new
// (never through an entry that is already there), and what earlier saves of the same file
// left behind when they were killed is removed first: regular files of ours with its
// temporary name, nothing else. A link is saved through: the file it points to is replaced
// and the link kept. A file without write permission counts as read-only and is refused, and
// so is anything that is not a regular file (a pipe, a device, a directory, a link to nothing).
// False, with a one-line reason, on failure.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                         const NameSuffixSource& suffixes = RandomNameSuffix);

// The same, with the file's old contents kept before the new bytes: the old and the new are
// written together, so a failed append loses neither.
bool AppendFileContents(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                        const NameSuffixSource& suffixes = RandomNameSuffix);

enum class CreateResult { kCreated, kExists, kFailed };

// Writes the bytes into a new file, created exclusively: an entry already at the path (a
// file, a link, anything) is never opened or replaced, and kExists says so. On kFailed the
// reason is in error and nothing is left at the path.
CreateResult CreateNewFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Every byte to `fd`, retrying after interruptions and short writes; false with errno set
// when a write fails or makes no progress.
bool WriteAll(int fd, std::string_view bytes);
// open and fsync, asked again when a signal interrupts them.
int OpenRetrying(const char* path, int flags, mode_t mode = 0);
bool SyncAll(int fd);
// close, false with errno set when it fails (an interrupted close has closed the descriptor).
bool CloseChecked(int fd);

// A name (a path, an argument) as a message quotes it: its first 60 characters, and "…"
// when it goes on.
std::string ShownName(std::string_view name);

// True when both name one existing file: the same device and inode, through links and
// whatever spelling of the path.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// True when path is a directory that this process may create files in.
bool WritableDirectory(const std::filesystem::path& path);

// Makes the directory the current one; false (and nothing changed) when it is not a directory.
bool ChangeDirectory(std::string_view dosPath);

// The help file installed with the program: first ../share/quorvel beside the running
// executable, so that a moved installation still has it, then the installation prefix the
// program was built for, then the copy in the source tree (a program run from its build
// directory).
std::filesystem::path InstalledHelpPath();

// The help file among those places, for the executable at executablePath.
std::filesystem::path HelpPathFor(const std::filesystem::path& executablePath);

}  // namespace platform
