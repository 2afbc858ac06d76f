#include "platform/files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>

#include "platform/cp437.h"
#include "platform/files/interrupted_run.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Reason() { return std::strerror(errno); }

bool IsReadOnly(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return !ec && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// The new file gets the permissions of the one it replaces, or the usual ones for a new file.
mode_t ModeFor(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
  return 0666;  // less the umask
}

constexpr char kTemporaryMark[] = ".quorvel-";
constexpr char kTemporaryEnd[] = ".tmp";
constexpr std::string_view kSuffixAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kSuffixLength = 8;
constexpr size_t kKeptNameLength = 200;  // the temporary name must fit the 255 bytes of a name
constexpr int kCreateAttempts = 100;
constexpr size_t kCopyChunk = 64 * 1024;
constexpr size_t kShownNameLength = 60;

// What every temporary name of this file's saves begins with.
std::string TemporaryPrefix(std::string_view fileName) {
  return "." + std::string(fileName.substr(0, kKeptNameLength)) + kTemporaryMark;
}

bool IsTemporaryName(std::string_view entry, std::string_view prefix) {
  const std::string_view end = kTemporaryEnd;
  if (entry.size() != prefix.size() + kSuffixLength + end.size()) return false;
  if (!entry.starts_with(prefix) || !entry.ends_with(end)) return false;
  return entry.substr(prefix.size(), kSuffixLength).find_first_not_of(kSuffixAlphabet) == std::string_view::npos;
}

fs::path DirectoryOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// Removes what killed saves of this file left behind: regular files of ours with its
// temporary name. Links, other people's files and anything else are left alone; nothing is
// followed, and unlinking an entry never touches what a link points to.
void RemoveStaleTemporaries(const fs::path& target) {
  const std::string prefix = TemporaryPrefix(target.filename().string());
  DIR* directory = ::opendir(DirectoryOf(target).c_str());
  if (directory == nullptr) return;
  const int directoryFd = ::dirfd(directory);
  while (const dirent* entry = ::readdir(directory)) {
    if (!IsTemporaryName(entry->d_name, prefix)) continue;
    struct stat info {};
    if (::fstatat(directoryFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) ::unlinkat(directoryFd, entry->d_name, 0);
  }
  ::closedir(directory);
}

// A new temporary file next to the target, created exclusively: an entry already at the
// chosen name (a file, a link, anything) is never opened, another name is tried instead.
int CreateTemporary(const fs::path& target, mode_t mode, const NameSuffixSource& suffixes, fs::path& temporary) {
  const fs::path directory = target.parent_path();
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    temporary = directory / TemporaryFileName(target.filename().string(), suffixes());
    const int fd = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

// The file a save replaces: the path itself, or for a link the file it points to. Only a
// regular file, or nothing yet, may be replaced.
bool ResolveSaveTarget(const fs::path& path, fs::path& target, std::string& error) {
  const std::string shown = path.string();
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = "cannot write " + shown + ": " + Reason();
      return false;
    }
    target = path;  // a new file
    return true;
  }
  target = path;
  if (S_ISLNK(info.st_mode)) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
      error = "cannot write " + shown + ": " + (errno == ENOENT ? std::string("the link points to nothing") : Reason());
      return false;
    }
    target = resolved;
    std::free(resolved);
    if (::stat(target.c_str(), &info) != 0) {
      error = "cannot write " + shown + ": " + Reason();
      return false;
    }
  }
  if (!S_ISREG(info.st_mode)) {
    error = "cannot write " + shown + ": not a regular file";
    return false;
  }
  return true;
}

enum class CopyFailure { kNone, kRead, kWrite };

// Copies the target's present contents into the temporary file, for an append; which side
// failed, with errno set.
CopyFailure CopyContents(const fs::path& target, int to) {
  const int from = OpenRetrying(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (from < 0) return errno == ENOENT ? CopyFailure::kNone : CopyFailure::kRead;  // nothing there yet: nothing to keep
  struct stat info {};
  CopyFailure failure = ::fstat(from, &info) == 0 ? CopyFailure::kNone : CopyFailure::kRead;
  if (failure == CopyFailure::kNone && !S_ISREG(info.st_mode)) {
    errno = EINVAL;
    failure = CopyFailure::kRead;
  }
  char buffer[kCopyChunk];
  while (failure == CopyFailure::kNone) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure = CopyFailure::kRead;
    if (got <= 0) break;
    if (!WriteAll(to, std::string_view(buffer, static_cast<size_t>(got)))) failure = CopyFailure::kWrite;
  }
  const int saved = errno;
  ::close(from);
  errno = saved;
  return failure;
}

// What a failed save says: the step, its reason, that the file is as it was, and a temporary
// that could not be removed.
std::string SaveFailure(std::string_view verb, const std::string& shown, std::string_view step, int error) {
  std::string text = std::string(verb) + " " + shown + (step.empty() ? "" : " (" + std::string(step) + ")") + ": " +
                     std::strerror(error);
  return text + "; " + shown + " unchanged";
}

bool WriteThroughTemporary(const fs::path& path, std::string_view bytes, bool keepOld, std::string& error,
                           const NameSuffixSource& suffixes) {
  const std::string shown = path.string();
  fs::path target;
  if (!ResolveSaveTarget(path, target, error)) return false;
  if (IsReadOnly(target)) {
    error = "cannot write " + shown + ": the file is read-only";
    return false;
  }
  RemoveStaleTemporaries(target);
  fs::path temporary;
  const int fd = CreateTemporary(target, ModeFor(target), suffixes, temporary);
  if (fd < 0) {
    error = "cannot create " + shown + ": " + Reason();
    return false;
  }
  RemoveOnInterrupt(temporary.c_str());
  const CopyFailure copy = keepOld ? CopyContents(target, fd) : CopyFailure::kNone;
  if (copy == CopyFailure::kRead) {
    error = SaveFailure("cannot read", shown, "", errno);
  } else if (copy == CopyFailure::kWrite || !WriteAll(fd, bytes)) {
    error = SaveFailure("cannot write", shown, "", errno);
  } else if (!SyncAll(fd)) {
    error = SaveFailure("cannot write", shown, "fsync", errno);
  }
  const bool written = error.empty();
  if (!CloseChecked(fd) && written) error = SaveFailure("cannot write", shown, "close", errno);
  if (error.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = SaveFailure("cannot replace", shown, "rename", errno);
  }
  if (error.empty()) {
    KeepOnInterrupt();
    return true;
  }
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
    error += "; temporary " + temporary.filename().string() + " left: " + Reason();
  }
  KeepOnInterrupt();
  return false;
}

}  // namespace

std::string ShownName(std::string_view name) {
  // Counted in characters: the bytes that continue a UTF-8 character are not counted.
  size_t characters = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    if (characters++ == kShownNameLength) return std::string(name.substr(0, i)) + "\u2026";
  }
  return std::string(name);
}

int OpenRetrying(const char* path, int flags, mode_t mode) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool SyncAll(int fd) {
  int result;
  do result = ::fsync(fd);
  while (result != 0 && errno == EINTR);
  return result == 0;
}

// On Linux the descriptor is closed even when close says it was interrupted: no failure.
bool CloseChecked(int fd) { return ::close(fd) == 0 || errno == EINTR; }

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {  // no progress: fail rather than loop for ever
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

fs::path ResolveDosPath(std::string_view dosName) {
  std::string name = Cp437ToUtf8(dosName);
  std::replace(name.begin(), name.end(), '\\', '/');
  fs::path path(name);
  std::error_code ec;
  if (name.empty() || fs::exists(path, ec)) return path;
  // Component by component: each part that does not exist as typed is replaced by the one
  // entry of its directory that matches it ignoring case.
  fs::path resolved = path.root_path();
  for (const fs::path& part : path.relative_path()) {
    const fs::path typed = resolved / part;
    if (part == "." || part == ".." || fs::exists(typed, ec)) {
      resolved = typed;
      continue;
    }
    const fs::path directory = resolved.empty() ? fs::path(".") : resolved;
    fs::path match;
    int matches = 0;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
      if (EqualIgnoringCase(it->path().filename().string(), part.string())) {
        match = resolved / it->path().filename();
        ++matches;
      }
    }
    if (matches != 1) return path;
    resolved = match;
  }
  return resolved;
}

bool FileExists(std::string_view dosName) {
  if (dosName.empty() || dosName.find_first_of("?*") != std::string_view::npos) return false;
  std::error_code ec;
  // Plain files only: opening a pipe would wait for a writer for ever.
  return fs::is_regular_file(ResolveDosPath(dosName), ec);
}

std::string RandomNameSuffix() {
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, kSuffixAlphabet.size() - 1);
  std::string suffix(kSuffixLength, ' ');
  for (char& c : suffix) c = kSuffixAlphabet[pick(random)];
  return suffix;
}

std::string TemporaryFileName(std::string_view fileName, std::string_view suffix) {
  return TemporaryPrefix(fileName) + std::string(suffix) + kTemporaryEnd;
}

bool ReplaceFileContents(const fs::path& path, std::string_view bytes, std::string& error,
                         const NameSuffixSource& suffixes) {
  return WriteThroughTemporary(path, bytes, false, error, suffixes);
}

bool AppendFileContents(const fs::path& path, std::string_view bytes, std::string& error,
                        const NameSuffixSource& suffixes) {
  return WriteThroughTemporary(path, bytes, true, error, suffixes);
}

bool ChangeDirectory(std::string_view dosPath) {
  if (dosPath.empty() || dosPath.find_first_of("?*") != std::string_view::npos) return false;
  std::error_code ec;
  const fs::path path = ResolveDosPath(dosPath);
  if (!fs::is_directory(path, ec)) return false;
  fs::current_path(path, ec);
  return !ec;
}

CreateResult CreateNewFile(const fs::path& path, std::string_view bytes, std::string& error) {
  const std::string shown = path.string();
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return CreateResult::kExists;
    error = "cannot create " + shown + ": " + Reason();
    return CreateResult::kFailed;
  }
  if (!WriteAll(fd, bytes)) {
    error = "cannot write " + shown + ": " + Reason();
  } else if (!SyncAll(fd)) {
    error = "cannot write " + shown + " (fsync): " + Reason();
  }
  if (!CloseChecked(fd) && error.empty()) error = "cannot write " + shown + " (close): " + Reason();
  if (error.empty()) return CreateResult::kCreated;
  if (::unlink(path.c_str()) != 0) error += "; the part written stays: " + Reason();
  return CreateResult::kFailed;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool WritableDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

fs::path HelpPathFor(const fs::path& executablePath) {
  std::error_code ec;
  if (!executablePath.empty()) {
    const fs::path besideProgram = executablePath.parent_path() / ".." / "share" / "quorvel" / "QUORVEL.HLP";
    if (fs::is_regular_file(besideProgram, ec)) return besideProgram.lexically_normal();
  }
  const fs::path installed(QUORVEL_HELP_INSTALL_PATH);
#ifdef QUORVEL_HELP_SOURCE_PATH
  if (fs::is_regular_file(installed, ec)) return installed;
  return fs::path(QUORVEL_HELP_SOURCE_PATH);
#else
  return installed;
#endif
}

fs::path InstalledHelpPath() {
  std::error_code ec;
  return HelpPathFor(fs::read_symlink("/proc/self/exe", ec));
}

}  // namespace platform
