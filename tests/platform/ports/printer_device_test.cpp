#include "platform/ports/printer_device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>
#include "support/file_size_limit.h"
#include "support/temporary_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) { return scenario::ReadFileBytes(path); }

// Offers the bytes one at a time, as the ports do; the outcome of the first that is not
// written, or Written.
WriteOutcome Offer(PrinterDevice& printer, std::string_view bytes) {
  for (char c : bytes) {
    const WriteOutcome outcome = printer.TryWriteByte(static_cast<uint8_t>(c));
    if (outcome != WriteOutcome::Written) return outcome;
  }
  return WriteOutcome::Written;
}

class PrinterDeviceTest : public ::testing::Test {
 protected:
  scenario::TemporaryDirectory directory_;
  const fs::path dir_ = directory_.Path();
};

TEST_F(PrinterDeviceTest, WithoutTheDeviceBytesAreAppendedToTheSpoolFile) {
  std::ofstream("LPT1.PRN", std::ios::binary) << "earlier\r\n";
  {
    PrinterDevice printer(dir_ / "no-such-lp0", "LPT1.PRN");
    EXPECT_FALSE(fs::exists(dir_ / "no-such-lp0"));
    EXPECT_EQ(Offer(printer, "line\r\n\f"), WriteOutcome::Written);
    EXPECT_EQ(printer.Destination(), fs::path("LPT1.PRN"));
    EXPECT_TRUE(printer.Finish());
  }
  EXPECT_EQ(Read("LPT1.PRN"), "earlier\r\nline\r\n\f");
}

TEST_F(PrinterDeviceTest, NothingIsCreatedUntilTheFirstByte) {
  { PrinterDevice printer(dir_ / "no-such-lp0", "LPT2.PRN"); }
  EXPECT_FALSE(fs::exists("LPT2.PRN"));
}

TEST_F(PrinterDeviceTest, TheDeviceIsUsedWhenItOpens) {
  std::ofstream(dir_ / "lp0") << "";
  {
    PrinterDevice printer(dir_ / "lp0", "LPT1.PRN");
    EXPECT_EQ(Offer(printer, "abc"), WriteOutcome::Written);
    EXPECT_EQ(printer.Destination(), dir_ / "lp0");
    EXPECT_TRUE(printer.Finish());
  }
  EXPECT_EQ(Read(dir_ / "lp0"), "abc");
  EXPECT_FALSE(fs::exists("LPT1.PRN"));
}

TEST_F(PrinterDeviceTest, FailedWritesAnswerFailed) {
  PrinterDevice full("/dev/full", "LPT1.PRN");
  EXPECT_EQ(Offer(full, "abc"), WriteOutcome::Failed);
  EXPECT_NE(full.LastError().find("/dev/full"), std::string::npos) << full.LastError();

  PrinterDevice nowhere(dir_ / "no-such-lp0", "NoSuchDir/LPT1.PRN");
  EXPECT_EQ(nowhere.TryWriteByte('x'), WriteOutcome::Failed);
  EXPECT_FALSE(nowhere.IsOpen());
}

TEST_F(PrinterDeviceTest, ASpoolThatIsNotARegularFileIsRefusedWithoutWaiting) {
  // With nobody reading, opening a FIFO for writing would wait for ever.
  ASSERT_EQ(::mkfifo("LPT1.PRN", 0600), 0);
  PrinterDevice printer(dir_ / "no-such-lp0", "LPT1.PRN");
  EXPECT_EQ(Offer(printer, "abc"), WriteOutcome::Failed);
  EXPECT_EQ(printer.LastError(), "LPT1.PRN is not a regular file");
  EXPECT_EQ(printer.TryWriteByte('x'), WriteOutcome::Failed);

  // Nor with a reader: the bytes would go to whoever reads, not to a file.
  const int reader = ::open("LPT1.PRN", O_RDONLY | O_NONBLOCK);
  PrinterDevice again(dir_ / "no-such-lp0", "LPT1.PRN");
  EXPECT_EQ(Offer(again, "abc"), WriteOutcome::Failed);
  ::close(reader);
}

TEST_F(PrinterDeviceTest, ADeviceThatTakesNothingIsBusyWithoutWaiting) {
  ASSERT_EQ(::mkfifo("lp0", 0600), 0);
  const int reader = ::open("lp0", O_RDONLY | O_NONBLOCK);  // a printer that takes nothing
  PrinterDevice printer(dir_ / "lp0", "LPT1.PRN");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Offer(printer, std::string(1 << 20, 'x')), WriteOutcome::Busy);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(printer.TryWriteByte('x'), WriteOutcome::Busy);
  ::close(reader);
}

// Bytes offered one at a time reach the spool file whole, or the failure is told: at the
// byte where the disk filled, or by Finish when only the last bytes found no room; and then
// the spool is as it was before the job.
TEST_F(PrinterDeviceTest, ASpoolThatRunsOutOfRoomSaysSo) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7));
  struct Case {
    rlim_t room;
    bool someByteFails;
    bool finishes;
  };
  const std::string earlier = "earlier job\f";
  for (const Case c : {Case{RLIM_INFINITY, false, true}, Case{1000, true, false}, Case{bytes.size(), false, false}}) {
    std::ofstream("LPT1.PRN", std::ios::binary | std::ios::trunc) << earlier;
    bool failed = false;
    bool finished = false;
    std::string error;
    {
      scenario::FileSizeLimit limit(c.room);
      PrinterDevice printer(dir_ / "no-such-lp0", "LPT1.PRN");
      for (char b : bytes) failed = printer.TryWriteByte(static_cast<uint8_t>(b)) == WriteOutcome::Failed || failed;
      finished = printer.Finish();
      error = printer.LastError();
    }
    EXPECT_EQ(failed, c.someByteFails) << c.room;
    EXPECT_EQ(finished, c.finishes) << c.room;
    if (c.finishes) {
      EXPECT_EQ(Read("LPT1.PRN"), earlier + bytes);
    } else {
      EXPECT_THAT(error, ::testing::StartsWith("cannot write LPT1.PRN: File too large")) << c.room;
      EXPECT_EQ(Read("LPT1.PRN"), earlier) << c.room;
    }
  }
}

TEST_F(PrinterDeviceTest, AJobCutShortIsTakenOutOfTheSpoolAgain) {
  std::ofstream("LPT1.PRN", std::ios::binary) << "earlier job\f";
  PrinterDevice printer(dir_ / "no-such-lp0", "LPT1.PRN");
  for (int i = 0; i < 100000; ++i) ASSERT_EQ(printer.TryWriteByte('x'), WriteOutcome::Written);
  EXPECT_TRUE(printer.Finish(false));
  EXPECT_EQ(Read("LPT1.PRN"), "earlier job\f");
}

// The names in the directory besides the given ones.
std::vector<std::string> OtherEntries(const fs::path& directory, std::initializer_list<std::string> known) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
  }
  return others;
}

TEST_F(PrinterDeviceTest, ASpoolNameThatIsALinkIsRefusedAndItsTargetUntouched) {
  fs::create_directory("elsewhere");
  scenario::WriteFileBytes("elsewhere/victim.txt", "victim\n");
  struct Case {
    const char* target;
    const char* created;  // what a followed link would have made, or nullptr
  };
  for (const Case c : {Case{"elsewhere/victim.txt", nullptr}, Case{"elsewhere/dangling.txt", "elsewhere/dangling.txt"}}) {
    fs::remove("LPT1.PRN");
    fs::create_symlink(c.target, "LPT1.PRN");
    PrinterDevice printer(dir_ / "no-such-lp0", "LPT1.PRN");
    EXPECT_EQ(Offer(printer, "job"), WriteOutcome::Failed) << c.target;
    EXPECT_EQ(printer.LastError(), "LPT1.PRN is not a regular file");
    EXPECT_TRUE(printer.Finish());
    if (c.created != nullptr) {
      EXPECT_FALSE(fs::exists(c.created));
    }
  }
  EXPECT_EQ(Read("elsewhere/victim.txt"), "victim\n");
  // Not even a link swapped in after the first byte is followed: the job is refused at its end.
  fs::remove("LPT1.PRN");
  PrinterDevice printer(dir_ / "no-such-lp0", "LPT1.PRN");
  EXPECT_EQ(Offer(printer, "job"), WriteOutcome::Written);
  fs::create_symlink("elsewhere/victim.txt", "LPT1.PRN");
  EXPECT_FALSE(printer.Finish());
  EXPECT_EQ(printer.LastError(), "LPT1.PRN is not a regular file");
  EXPECT_EQ(Read("elsewhere/victim.txt"), "victim\n");
}

// A job is written beside the spool and reaches it only when it is finished; nothing of it
// stays behind either way.
TEST_F(PrinterDeviceTest, AJobReachesTheSpoolOnlyWhenFinished) {
  scenario::WriteFileBytes("LPT1.PRN", "earlier\f");
  for (bool keep : {false, true}) {
    PrinterDevice printer(dir_ / "no-such-lp0", "LPT1.PRN");
    ASSERT_EQ(Offer(printer, std::string(200000, 'j')), WriteOutcome::Written);
    EXPECT_EQ(Read("LPT1.PRN"), "earlier\f");
    const std::vector<std::string> during = OtherEntries(dir_, {"LPT1.PRN"});
    ASSERT_EQ(during.size(), 1u);
    EXPECT_TRUE(during[0].starts_with(SpoolJobPrefix("LPT1.PRN"))) << during[0];
    EXPECT_TRUE(printer.Finish(keep));
    EXPECT_EQ(OtherEntries(dir_, {"LPT1.PRN"}), std::vector<std::string>{});
  }
  EXPECT_EQ(Read("LPT1.PRN"), "earlier\f" + std::string(200000, 'j'));
  // A device destroyed in the middle of a job (the program ending) drops it too.
  {
    PrinterDevice printer(dir_ / "no-such-lp0", "LPT1.PRN");
    ASSERT_EQ(Offer(printer, "half a job"), WriteOutcome::Written);
  }
  EXPECT_EQ(Read("LPT1.PRN").size(), 8u + 200000u);
  EXPECT_EQ(OtherEntries(dir_, {"LPT1.PRN"}), std::vector<std::string>{});
}

// A killed session's job file has no lock holder: the next print removes it. A job file
// another session still writes is locked and stays.
TEST_F(PrinterDeviceTest, TheNextPrintRemovesKilledJobsLeftoversOnly) {
  const std::string prefix = SpoolJobPrefix("LPT1.PRN");
  scenario::WriteFileBytes(prefix + "killed01.tmp", "broken band");
  scenario::WriteFileBytes(prefix + "running1.tmp", "live job");
  scenario::WriteFileBytes(".LPT2.PRN.quorvel-job-otherprn.tmp", "another spool's");
  scenario::WriteFileBytes("notes.tmp", "the user's");
  const int live = ::open((prefix + "running1.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  PrinterDevice printer(dir_ / "no-such-lp0", "LPT1.PRN");
  ASSERT_EQ(Offer(printer, "next"), WriteOutcome::Written);
  EXPECT_TRUE(printer.Finish());
  EXPECT_FALSE(fs::exists(prefix + "killed01.tmp"));
  EXPECT_TRUE(fs::exists(prefix + "running1.tmp"));
  EXPECT_TRUE(fs::exists(".LPT2.PRN.quorvel-job-otherprn.tmp"));
  EXPECT_TRUE(fs::exists("notes.tmp"));
  EXPECT_EQ(Read("LPT1.PRN"), "next");
  ::close(live);
}

// Two sessions finish large jobs at the same moment: the spool holds one whole job, then
// the other whole.
TEST_F(PrinterDeviceTest, TwoSessionsJobsLandOneAfterTheOtherEachWhole) {
  constexpr size_t kJob = 8 << 20;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> sessions;
  for (char mark : {'a', 'b'}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      PrinterDevice printer(dir_ / "no-such-lp0", "LPT1.PRN");
      bool ok = printer.TryWriteByte(static_cast<uint8_t>(mark)) == WriteOutcome::Written;
      char started;
      ok = ::read(go[0], &started, 1) == 0 && ok;  // both start together once the pipe closes
      for (size_t i = 1; i < kJob && ok; ++i) ok = printer.TryWriteByte(static_cast<uint8_t>(mark)) == WriteOutcome::Written;
      ::_exit(ok && printer.Finish() ? 0 : 1);
    }
    sessions.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : sessions) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string spool = Read("LPT1.PRN");
  ASSERT_EQ(spool.size(), 2 * kJob);
  const char first = spool[0];
  const char second = first == 'a' ? 'b' : 'a';
  EXPECT_EQ(spool.find_first_not_of(first), kJob);
  EXPECT_EQ(spool.find_first_not_of(second, kJob), std::string::npos);
}

}  // namespace
}  // namespace platform
