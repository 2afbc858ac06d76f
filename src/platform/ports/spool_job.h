#pragma once
// One print job for a spool file. Its bytes go to a private temporary file beside the spool
// (created new, as saves create theirs) and are appended whole, under an exclusive lock on
// the spool, once the job is complete. A job that never completes (abandoned, failed, the
// program ended by a signal or killed) never reaches the spool: its temporary file goes
// when the job goes, or at the next job when the process was killed. Two sessions' jobs
// land one after the other, each whole.
//
// A live job holds a lock on its own temporary file; that is how the next job tells a
// killed job's leftover from another session's job under way.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ports/unique_fd.h"

namespace platform {

class SpoolJob {
 public:
  // followLinks false: a spool name that is a link is refused like any other entry that is
  // not a regular file. The spool is neither opened nor created before Commit.
  SpoolJob(std::filesystem::path spool, bool followLinks);
  ~SpoolJob() { Discard(); }
  SpoolJob(SpoolJob&&) = default;
  SpoolJob& operator=(SpoolJob&&) = default;

  // Checks the spool and creates the temporary file, after removing killed jobs' leftovers.
  bool Begin();
  bool Write(std::string_view bytes);
  // Appends the job to the spool and removes the temporary file. On failure the spool is
  // left as it was.
  bool Commit();
  // Drops the job: the temporary file goes, the spool is untouched.
  void Discard();

  bool Begun() const { return temporary_.IsOpen(); }
  const std::filesystem::path& Spool() const { return spool_; }
  // Why the last step failed, one line.
  const std::string& LastError() const { return error_; }

 private:
  bool SpoolIsRefused();
  bool AppendTo(int spool);

  std::filesystem::path spool_;
  bool followLinks_;
  std::filesystem::path temporaryPath_;
  UniqueFd temporary_;
  std::string error_;
};

// The start of the temporary file names of jobs for this spool file name.
std::string SpoolJobPrefix(std::string_view spoolFileName);

}  // namespace platform
