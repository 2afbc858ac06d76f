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
//
// The append itself is whole or nothing too: before it, a small journal beside the spool
// (".LPT1.PRN.quorvel-journal") records the spool's length, and it goes once the job is in
// and synced. A journal found under the spool's lock is a killed append's, or one whose
// rollback failed: the spool is cut back to that length before anything else is added.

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
  // Drops the job: the temporary file goes, the spool is untouched. Says so when the
  // temporary could not be removed; empty otherwise.
  std::string Discard();

  bool Begun() const { return temporary_.IsOpen(); }
  const std::filesystem::path& Spool() const { return spool_; }
  // Why the last step failed, one line.
  const std::string& LastError() const { return error_; }
  // What the last commit found and put right besides the job (an unfinished print taken
  // out of the spool), or a journal it could not remove; empty when nothing.
  const std::string& Notice() const { return notice_; }

 private:
  bool SpoolIsRefused();
  bool AppendTo(int spool);
  bool AppendWithJournal(int spool);
  std::string Shown() const;

  std::filesystem::path spool_;
  bool followLinks_;
  std::filesystem::path temporaryPath_;
  UniqueFd temporary_;
  std::string error_;
  std::string notice_;
};

// The journal of appends to this spool file.
std::filesystem::path SpoolJournalPath(const std::filesystem::path& spool);

// What putting a spool right did: failed, and a message (empty when there was nothing to do).
struct SpoolRecovery {
  bool failed = false;
  std::string message;
};
// Puts the spool back to the length its journal gives, if a killed append left one; under the
// spool's lock, as an append. followLinks as for SpoolJob.
SpoolRecovery RecoverSpool(const std::filesystem::path& spool, bool followLinks);

// The start of the temporary file names of jobs for this spool file name.
std::string SpoolJobPrefix(std::string_view spoolFileName);

}  // namespace platform
