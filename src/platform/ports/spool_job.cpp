#include "platform/ports/spool_job.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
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

// The journal: the spool's length before an append, in decimal, and a newline that says it
// was written whole. Synced before the append starts.
bool WriteJournal(const fs::path& journal, off_t length) {
  const UniqueFd fd(OpenRetrying(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  return fd.IsOpen() && WriteAll(fd.Get(), std::to_string(length) + "\n") && SyncAll(fd.Get());
}

// A journal that lies beside the locked spool is a killed or failed append's: the spool goes
// back to the length it gives. A journal never written whole came before any byte of the
// append and is only removed.
SpoolRecovery RecoverFromJournal(int spool, const fs::path& journal, const fs::path& spoolPath) {
  const UniqueFd fd(OpenRetrying(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.IsOpen()) return {};
  char text[32] = {};
  const ssize_t got = ::read(fd.Get(), text, sizeof text - 1);
  const std::string_view written(text, got > 0 ? static_cast<size_t>(got) : 0);
  off_t length = -1;
  if (written.size() > 1 && written.back() == '\n') {
    const auto [end, error] = std::from_chars(written.data(), written.data() + written.size() - 1, length);
    if (error != std::errc{} || end != written.data() + written.size() - 1) length = -1;
  }
  struct stat info {};
  const bool cut = length >= 0 && ::fstat(spool, &info) == 0 && info.st_size > length;
  const std::string shown = ShownName(spoolPath.string());
  if (cut && (::ftruncate(spool, length) != 0 || !SyncAll(spool))) {
    return {true, "cannot take the part of an unfinished print out of " + shown + ": " + Reason()};
  }
  ::unlink(journal.c_str());
  if (!cut) return {};
  return {false, "the part of an unfinished print was taken out of " + shown};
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

// Appends under the spool's lock, with the journal saying how long the spool was until the
// job is in whole: a kill at any instant leaves the old spool, or the old spool and a journal
// the next append puts right.
bool SpoolJob::AppendWithJournal(int spool) {
  while (::flock(spool, LOCK_EX) != 0 && errno == EINTR) {
  }
  const fs::path journal = SpoolJournalPath(spool_);
  const SpoolRecovery recovered = RecoverFromJournal(spool, journal, spool_);
  if (recovered.failed) {
    error_ = recovered.message;
    return false;
  }
  notice_ = recovered.message;
  const off_t start = ::lseek(spool, 0, SEEK_END);
  if (start < 0) {
    error_ = "cannot write " + Shown() + ": " + Reason();
    return false;
  }
  if (!WriteJournal(journal, start)) {
    error_ = "cannot write " + Shown() + " (journal): " + Reason() + "; " + Shown() + " unchanged";
    return false;
  }
  const char* step = !AppendTo(spool) ? "" : !SyncAll(spool) ? " (fsync)" : nullptr;
  if (step == nullptr) {
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT) {
      notice_ = "journal " + ShownName(journal.string()) + " left: " + Reason();
    }
    return true;
  }
  error_ = "cannot write " + Shown() + step + ": " + Reason();
  if (::ftruncate(spool, start) == 0 && SyncAll(spool)) {
    ::unlink(journal.c_str());
    error_ += "; " + Shown() + " unchanged";
  } else {
    error_ += "; the part written goes at the next print (journal " + ShownName(journal.string()) + ")";
  }
  return false;
}

bool SpoolJob::Commit() {
  if (!Begun()) return true;
  error_.clear();
  notice_.clear();
  // O_NONBLOCK: should a FIFO appear under that name meanwhile, the open must not hang on
  // it; it is refused just below.
  const int noFollow = followLinks_ ? 0 : O_NOFOLLOW;
  const UniqueFd spool(OpenRetrying(spool_.c_str(),
                                    O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | noFollow, 0666));
  struct stat info {};
  bool ok = false;
  if (!spool.IsOpen() && errno != ELOOP) {
    error_ = "cannot open " + Shown() + ": " + Reason();
  } else if (!spool.IsOpen() || ::fstat(spool.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error_ = Shown() + " is not a regular file";
  } else {
    ok = AppendWithJournal(spool.Get());
  }
  // A job in the spool with its temporary left behind is printed: that is only said.
  if (const std::string left = Discard(); !left.empty()) {
    std::string& said = ok ? notice_ : error_;
    said = said.empty() ? left : said + "; " + left;
  }
  return ok;
}

std::string SpoolJob::Discard() {
  if (!temporary_.IsOpen()) return {};
  std::string left;
  if (::unlink(temporaryPath_.c_str()) != 0 && errno != ENOENT) {
    left = "temporary " + ShownName(temporaryPath_.string()) + " left: " + Reason();
  }
  temporary_.Reset();
  return left;
}

std::string SpoolJob::Shown() const { return ShownName(spool_.string()); }

fs::path SpoolJournalPath(const fs::path& spool) {
  return DirectoryOf(spool) / ("." + spool.filename().string().substr(0, kKeptNameLength) + ".quorvel-journal");
}

SpoolRecovery RecoverSpool(const fs::path& spool, bool followLinks) {
  const fs::path journal = SpoolJournalPath(spool);
  struct stat info {};
  if (::lstat(journal.c_str(), &info) != 0) return {};
  const int noFollow = followLinks ? 0 : O_NOFOLLOW;
  const UniqueFd fd(OpenRetrying(spool.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | noFollow));
  if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  while (::flock(fd.Get(), LOCK_EX) != 0 && errno == EINTR) {
  }
  return RecoverFromJournal(fd.Get(), journal, spool);
}

}  // namespace platform
