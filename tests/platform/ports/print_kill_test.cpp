// A print killed (SIGKILL) at every one of its system calls in turn, in a process of its own:
// strace stops it at the Nth write, fsync, ftruncate, unlink, clone or wait of the job. A spool
// file is then the old spool or the old spool and the whole job, once the next print or start
// has seen the journal; a command gets the whole job or none of it. Nothing torn, nothing half.
//
// The print itself runs in this test program started again under strace, with
// QUORVEL_PRINT_KILL_JOB saying which print to make (the helper tests below do nothing
// otherwise).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ports/printer_ports.h"
#include "platform/ports/spool_job.h"
#include "support/temporary_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr char kJobVariable[] = "QUORVEL_PRINT_KILL_JOB";
const std::string kEarlier = "earlier job\f";

std::string Job() {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(i * 131 + i / 256));
  return bytes;
}

class NeverWaiting : public PortWaiter {
 public:
  bool Wait(int) override { return true; }
};

// The print the started copy makes: the job to LPT1 as the variable says, in the current directory.
void PrintTheJob(const std::string& kind) {
  const PortTarget target = kind == "spool" ? TargetFromSetting("LPT1.PRN", StandardParallelTarget(1))
                                            : TargetFromSetting("|cat > printed.bin", StandardParallelTarget(1));
  PrinterPorts ports([target](int) { return PrinterDevice(target); });
  NeverWaiting waiter;
  ports.SendString(0, Job(), waiter);
  ports.EndJob(waiter);
}

TEST(PrintKillHelper, PrintsTheJobWhenStartedForIt) {
  const char* kind = std::getenv(kJobVariable);
  if (kind == nullptr) GTEST_SKIP() << "only in the copy a kill test starts";
  PrintTheJob(kind);
}

struct Run {
  bool killed = false;
  bool ran = false;  // strace could start it
};

// Runs the helper under strace in directory, killed at the nth call given ("write", 3); waits
// until the helper and every process it started (a print command) have ended: they all hold
// the write end of a pipe whose end this reads.
Run RunKilled(const fs::path& directory, const std::string& kind, const std::string& call, int nth) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string inject = "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(nth);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::setenv(kJobVariable, kind.c_str(), 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // LeakSanitizer cannot work under a tracer
    ::execlp("strace", "strace", "-qq", "-o", "/dev/null", "-e", ("trace=" + call).c_str(), "-e", inject.c_str(),
             self.c_str(), "--gtest_filter=PrintKillHelper.*", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ends[1]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  char byte;
  while (::read(ends[0], &byte, 1) != 0 && errno == EINTR) {
  }
  ::close(ends[0]);
  const bool killed = WIFSIGNALED(status) ? WTERMSIG(status) == SIGKILL : WEXITSTATUS(status) == 128 + SIGKILL;
  return {killed, !(WIFEXITED(status) && (WEXITSTATUS(status) == 127 || WEXITSTATUS(status) == 126))};
}

bool StraceCanTrace() { return std::system("strace -qq -o /dev/null true > /dev/null 2>&1") == 0; }

// Every call of each kind in turn, until one past the last (the print then ends by itself).
template <typename Check>
void KillAtEveryCall(const std::string& kind, const std::vector<std::string>& calls, Check check) {
  if (!StraceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
  scenario::TemporaryDirectory directory;
  int kills = 0;
  for (const std::string& call : calls) {
    for (int nth = 1; nth < 1000; ++nth) {
      const fs::path run = directory.Path() / (call + std::to_string(nth));
      fs::create_directory(run);
      scenario::WriteFileBytes(run / "LPT1.PRN", kEarlier);
      const Run result = RunKilled(run, kind, call, nth);
      ASSERT_TRUE(result.ran);
      check(run, call + " " + std::to_string(nth), result.killed);
      if (!result.killed) break;
      ++kills;
    }
  }
  EXPECT_GT(kills, 10);
}

TEST(PrintKillTest, ASpoolAppendKilledAnywhereLeavesTheOldSpoolOrTheWholeJob) {
  const std::string job = Job();
  KillAtEveryCall("spool", {"write", "fsync", "ftruncate", "unlink", "flock"},
                  [&job](const fs::path& run, const std::string& at, bool killed) {
                    // The next print's start: a journal left by the kill is put right.
                    const SpoolRecovery recovery = RecoverSpool(run / "LPT1.PRN", false);
                    EXPECT_FALSE(recovery.failed) << at << ": " << recovery.message;
                    const std::string spool = scenario::ReadFileBytes(run / "LPT1.PRN");
                    EXPECT_TRUE(spool == kEarlier || spool == kEarlier + job)
                        << at << ": a spool of " << spool.size() << " bytes";
                    if (!killed) {
                      EXPECT_EQ(spool, kEarlier + job) << at;
                    }
                    EXPECT_FALSE(fs::exists(SpoolJournalPath(run / "LPT1.PRN"))) << at;
                  });
}

TEST(PrintKillTest, APipelinePrintKilledAnywhereGivesTheCommandTheWholeJobOrNothing) {
  const std::string job = Job();
  KillAtEveryCall("command", {"write", "clone", "wait4", "lseek"},
                  [&job](const fs::path& run, const std::string& at, bool killed) {
                    const fs::path printed = run / "printed.bin";
                    if (fs::exists(printed)) {
                      EXPECT_EQ(scenario::ReadFileBytes(printed).size(), job.size()) << at;
                      EXPECT_TRUE(scenario::ReadFileBytes(printed) == job) << at;
                    } else {
                      EXPECT_TRUE(killed) << at << ": the print ended without reaching the command";
                    }
                  });
}

// The rollback of a failed append fails too (the disk fails twice): the journal stays, and the
// next print puts the spool back before it adds its own job.
TEST(PrintKillTest, AFailedRollbackIsPutRightByTheNextPrint) {
  if (!StraceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
  scenario::TemporaryDirectory directory;
  scenario::WriteFileBytes("LPT1.PRN", kEarlier);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // Of the calls on the spool itself, its second write and the rollback fail.
  const std::string command = "QUORVEL_PRINT_KILL_JOB=spool ASAN_OPTIONS=detect_leaks=0 strace -qq -o /dev/null "
                              "-P LPT1.PRN -e trace=write,ftruncate -e inject=write:error=ENOSPC:when=2 "
                              "-e inject=ftruncate:error=EIO '" + self +
                              "' --gtest_filter=PrintKillHelper.* > /dev/null 2>&1";
  std::system(command.c_str());
  const std::string torn = scenario::ReadFileBytes("LPT1.PRN");
  ASSERT_TRUE(fs::exists(SpoolJournalPath("LPT1.PRN"))) << "spool of " << torn.size() << " bytes";
  EXPECT_GT(torn.size(), kEarlier.size());

  PrintTheJob("spool");
  EXPECT_EQ(scenario::ReadFileBytes("LPT1.PRN"), kEarlier + Job());
  EXPECT_FALSE(fs::exists(SpoolJournalPath("LPT1.PRN")));
}

}  // namespace
}  // namespace platform
