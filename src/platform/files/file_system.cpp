#include "platform/files/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/cp437.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Reason() { return std::strerror(errno); }

// Writes all bytes, retrying after interruptions and short writes.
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

}  // namespace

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

bool ReplaceFileContents(const fs::path& path, std::string_view bytes, std::string& error) {
  const std::string target = path.string();
  if (IsReadOnly(path)) {
    error = "cannot write " + target + ": the file is read-only";
    return false;
  }
  fs::path temporary = path;
  temporary += ".tmp~";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ModeFor(path));
  if (fd < 0) {
    error = "cannot create " + target + ": " + Reason();
    return false;
  }
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!ok) error = "cannot write " + target + ": " + Reason();
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = "cannot close " + target + ": " + Reason();
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = "cannot replace " + target + ": " + Reason();
  }
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

bool ReadFileContents(const fs::path& path, std::string& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path.string() + ": " + Reason();
    return false;
  }
  std::string contents;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = "cannot read " + path.string() + ": " + Reason();
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  bytes = std::move(contents);
  return true;
}

bool ChangeDirectory(std::string_view dosPath) {
  if (dosPath.empty() || dosPath.find_first_of("?*") != std::string_view::npos) return false;
  std::error_code ec;
  const fs::path path = ResolveDosPath(dosPath);
  if (!fs::is_directory(path, ec)) return false;
  fs::current_path(path, ec);
  return !ec;
}

fs::path InstalledHelpPath() {
  const fs::path installed(QUORVEL_HELP_INSTALL_PATH);
  std::error_code ec;
  if (fs::is_regular_file(installed, ec)) return installed;
  return fs::path(QUORVEL_HELP_SOURCE_PATH);
}

}  // namespace platform
