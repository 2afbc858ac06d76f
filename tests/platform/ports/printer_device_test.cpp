#include "platform/ports/printer_device.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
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
      EXPECT_EQ(error, "cannot write LPT1.PRN: File too large") << c.room;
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

}  // namespace
}  // namespace platform
