#include "platform/ports/spool_job.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/file_system.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr char kJobEnd[] = ".tmp";
constexpr size_t kKeptNameLength = 200;  // the temporary name must fit the 255 bytes of a name
constexpr int kCreateAttempts = 100;
constexpr size_t kCopyChunk = 64 * 1024;

std::string Reason() { return std::strerror(errno); }

fs::path DirectoryOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// Removes the temporary files that killed jobs of this spool left: regular files of ours
// with a job's name whose lock nobody holds. Nothing is followed.
void RemoveLeftovers(const fs::path& spool) {
  const std::string prefix = SpoolJobPrefix(spool.filename().string());
  DIR* directory = ::opendir(DirectoryOf(spool).c_str());
  if (directory == nullptr) return;
  const int directoryFd = ::dirfd(directory);
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || !name.ends_with(kJobEnd)) continue;
    struct stat info {};
    if (::fstatat(directoryFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    const UniqueFd leftover(::openat(directoryFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (leftover.IsOpen() && ::flock(leftover.Get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(directoryFd, entry->d_name, 0);
  }
  ::closedir(directory);
}

}  // namespace

std::string SpoolJobPrefix(std::string_view spoolFileName) {
  return "." + std::string(spoolFileName.substr(0, kKeptNameLength)) + ".quorvel-job-";
}

SpoolJob::SpoolJob(fs::path spool, bool followLinks) : spool_(std::move(spool)), followLinks_(followLinks) {}

bool SpoolJob::SpoolIsRefused() {
  struct stat info {};
  const int found = followLinks_ ? ::stat(spool_.c_str(), &info) : ::lstat(spool_.c_str(), &info);
  if (found != 0 || S_ISREG(info.st_mode)) return false;
  error_ = spool_.string() + " is not a regular file";
  return true;
}

bool SpoolJob::Begin() {
  Discard();
  if (SpoolIsRefused()) return false;
  RemoveLeftovers(spool_);
  const fs::path directory = DirectoryOf(spool_);
  const std::string prefix = SpoolJobPrefix(spool_.filename().string());
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    temporaryPath_ = directory / (prefix + RandomNameSuffix() + kJobEnd);
    temporary_.Reset(::open(temporaryPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (temporary_.IsOpen() || errno != EEXIST) break;
  }
  if (!temporary_.IsOpen()) {
    error_ = "cannot write " + spool_.string() + ": " + Reason();
    return false;
  }
  ::flock(temporary_.Get(), LOCK_EX);  // a fresh file nobody else has open: taken at once
  return true;
}

bool SpoolJob::Write(std::string_view bytes) {
  if (WriteAll(temporary_.Get(), bytes)) return true;
  error_ = "cannot write " + spool_.string() + ": " + Reason();
  return false;
}

bool SpoolJob::AppendTo(int spool) {
  if (::lseek(temporary_.Get(), 0, SEEK_SET) != 0) return false;
  char buffer[kCopyChunk];
  for (;;) {
    const ssize_t got = ::read(temporary_.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    if (!WriteAll(spool, std::string_view(buffer, static_cast<size_t>(got)))) return false;
  }
}

bool SpoolJob::Commit() {
  if (!Begun()) return true;
  // O_NONBLOCK: should a FIFO appear under that name meanwhile, the open must not hang on
  // it; it is refused just below.
  const int noFollow = followLinks_ ? 0 : O_NOFOLLOW;
  const UniqueFd spool(
      ::open(spool_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | noFollow, 0666));
  struct stat info {};
  bool ok = false;
  if (!spool.IsOpen() && errno != ELOOP) {
    error_ = "cannot open " + spool_.string() + ": " + Reason();
  } else if (!spool.IsOpen() || ::fstat(spool.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error_ = spool_.string() + " is not a regular file";
  } else {
    // The lock makes another session's job wait until this one is in whole.
    while (::flock(spool.Get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    const off_t start = ::lseek(spool.Get(), 0, SEEK_END);
    ok = AppendTo(spool.Get());
    if (!ok) {
      error_ = "cannot write " + spool_.string() + ": " + Reason();
      if (start >= 0 && ::ftruncate(spool.Get(), start) != 0) error_ += " (the spool keeps a part)";
    }
  }
  Discard();
  return ok;
}

void SpoolJob::Discard() {
  if (!temporary_.IsOpen()) return;
  ::unlink(temporaryPath_.c_str());
  temporary_.Reset();
}

}  // namespace platform
