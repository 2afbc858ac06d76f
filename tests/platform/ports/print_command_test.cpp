// Print jobs piped into a command, and the settings that name a port's device, file or command.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sched.h>

#include <string>

#include "platform/ports/printer_ports.h"
#include "support/temporary_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(PortTargetTest, WhatASettingMakesOfAPort) {
  struct Case {
    const char* setting;
    PortTarget::Kind kind;
    const char* path;
    const char* command;
  };
  const Case cases[] = {
      {nullptr, PortTarget::Kind::Standard, "/dev/lp0", ""},
      {"", PortTarget::Kind::Standard, "/dev/lp0", ""},
      {"/dev/usb/lp0", PortTarget::Kind::Path, "/dev/usb/lp0", ""},
      {"prints/plot.prn", PortTarget::Kind::Path, "prints/plot.prn", ""},
      {"|lp -d QUEUE -o raw", PortTarget::Kind::Command, "", "lp -d QUEUE -o raw"},
      {"| gzip > 'job|1.gz'", PortTarget::Kind::Command, "", " gzip > 'job|1.gz'"},
  };
  for (const Case& c : cases) {
    const PortTarget target = TargetFromSetting(c.setting, StandardParallelTarget(1));
    EXPECT_EQ(target.kind, c.kind) << (c.setting ? c.setting : "none");
    EXPECT_EQ(target.path, fs::path(c.path)) << (c.setting ? c.setting : "none");
    EXPECT_EQ(target.command, c.command) << (c.setting ? c.setting : "none");
  }
  EXPECT_EQ(StandardParallelTarget(2).spool, "LPT2.PRN");
  EXPECT_EQ(StandardSerialTarget(2).path, fs::path("/dev/ttyS1"));
  EXPECT_EQ(StandardSerialTarget(1).spool, "COM1.PRN");
}

// Waits without sleeping: the command runs on meanwhile. Counts the waits.
class YieldingWaiter : public PortWaiter {
 public:
  bool Wait(int) override {
    ++waits;
    ::sched_yield();
    return true;
  }
  long waits = 0;
};

class PrintCommandTest : public ::testing::Test {
 protected:
  // LPT1 piped into command; a generous budget of waits, since none of them sleeps.
  void UseCommand(const std::string& command, int budget = 1 << 30) {
    ports_ = std::make_unique<PrinterPorts>(
        [command](int) { return PrinterDevice(PortTarget{PortTarget::Kind::Command, {}, {}, command}); });
    ports_->parallelBusyTimeoutMs = budget;
  }
  PortStatus Send(std::string_view bytes) { return ports_->SendString(0, bytes, waiter_); }

  scenario::TemporaryDirectory directory_;
  std::unique_ptr<PrinterPorts> ports_;
  YieldingWaiter waiter_;
};

std::string EveryByteValue(size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 131 + i / 256));
  return bytes;
}

TEST_F(PrintCommandTest, EachJobIsOneRunOfTheCommandInTheCurrentDirectory) {
  UseCommand("cat > job.bin; echo ran >> runs");
  const std::string first = EveryByteValue(3 << 20);  // far more than the command's input holds at once
  EXPECT_EQ(Send(first), PortStatus::Ready);
  EXPECT_TRUE(ports_->EndJob(waiter_)) << ports_->LastError();
  EXPECT_EQ(scenario::ReadFileBytes("job.bin"), first);
  EXPECT_FALSE(fs::exists("runs.bin"));
  EXPECT_EQ(Send("second job\f"), PortStatus::Ready);
  EXPECT_TRUE(ports_->EndJob(waiter_)) << ports_->LastError();
  EXPECT_EQ(scenario::ReadFileBytes("job.bin"), "second job\f");
  EXPECT_EQ(scenario::ReadFileBytes("runs"), "ran\nran\n");
  EXPECT_FALSE(fs::exists("LPT1.PRN"));
  // A job that sends nothing starts nothing.
  EXPECT_TRUE(ports_->EndJob(waiter_));
  EXPECT_EQ(scenario::ReadFileBytes("runs"), "ran\nran\n");
}

TEST_F(PrintCommandTest, ACommandThatFailsOrReadsLessThanTheJobFailsItWithTheReason) {
  struct Case {
    const char* command;
    size_t jobSize;
    const char* reason;
  };
  const Case cases[] = {
      {"cat > /dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1", 3,
       "cat failed, exit status 1: lp: The printer or class does not exist."},
      {"no-such-print-command-here -d x", 3, "no-such-print-command-here failed, exit status 127: "},
      {" cat>/dev/null; kill -9 $$", 3, "cat failed, ended by signal 9"},
      {"true", 3, "true failed, read 0 of the job's 3 bytes"},
      {"exit 0", 100000, "exit failed, read 0 of the job's 100000 bytes"},
      {"head -c 10 > /dev/null", 1 << 20, "head failed, read "},
  };
  for (const Case& c : cases) {
    UseCommand(c.command);
    EXPECT_EQ(Send(std::string(c.jobSize, 'j')), PortStatus::Ready);
    EXPECT_FALSE(ports_->EndJob(waiter_)) << c.command;
    EXPECT_THAT(ports_->LastError(), HasSubstr(c.reason));
  }
}

// Says "abandoned" (Esc) at its given wait; counts the waits and the notices.
class AbandoningWaiter : public PortWaiter {
 public:
  explicit AbandoningWaiter(long at) : at_(at) {}
  bool Wait(int) override {
    ::sched_yield();
    return ++waits < at_;
  }
  void Waiting() override { ++notices; }
  long waits = 0;
  int notices = 0;

 private:
  long at_;
};

// A command that never ends is waited for, however long, until the user abandons the print;
// a wait of more than a second is told once.
TEST_F(PrintCommandTest, ACommandIsWaitedForUntilItEndsOrEscAbandonsIt) {
  for (const long esc : {500L, 1500L, 20000L}) {
    UseCommand("cat > /dev/null; exec sleep 600", 50);
    EXPECT_EQ(Send("job"), PortStatus::Ready);
    AbandoningWaiter waiter(esc);
    EXPECT_FALSE(ports_->EndJob(waiter));  // the command is stopped: this returns at once
    EXPECT_EQ(waiter.waits, esc);
    EXPECT_EQ(waiter.notices, esc > kWaitingNoticeMs ? 1 : 0);
    EXPECT_EQ(ports_->LastError(), "print abandoned");
  }
}

TEST_F(PrintCommandTest, AJobCutShortNeverStartsTheCommand) {
  UseCommand("echo started > started; cat > part.bin");
  EXPECT_EQ(Send(EveryByteValue(100000)), PortStatus::Ready);
  EXPECT_TRUE(ports_->EndJob(waiter_, true));
  EXPECT_FALSE(fs::exists("started"));
  EXPECT_FALSE(fs::exists("part.bin"));
}

TEST_F(PrintCommandTest, ASerialPortPipedIntoACommandTakesItsBytesAtOnce) {
  PrinterPorts ports;
  ports.paths.serial[1] = TargetFromSetting("|cat > com2.bin", StandardSerialTarget(2));
  ports.openSerialLink = [](const fs::path&, const std::string&, const SerialLineSettings&) -> SerialOpenResult {
    ADD_FAILURE() << "no serial line is opened for a command";
    return {nullptr, "opened"};
  };
  ASSERT_EQ(ports.OpenSerialPort(1, 9600, 'N', 1, 8), serial_open::kOpened);
  EXPECT_EQ(ports.SerialDestination(), "|cat > com2.bin");
  const std::string job = EveryByteValue(50000);
  EXPECT_EQ(ports.SendString(3, job, waiter_), PortStatus::Ready);
  EXPECT_TRUE(ports.EndJob(waiter_)) << ports.LastError();
  EXPECT_EQ(scenario::ReadFileBytes("com2.bin"), job);
  EXPECT_FALSE(fs::exists("COM2.PRN"));
}

TEST(PortPathTest, APathTheUserNamesIsUsedAsGivenLinksFollowed) {
  scenario::TemporaryDirectory directory;
  fs::create_directory("prints");
  scenario::WriteFileBytes("prints/all.prn", "before|");
  fs::create_symlink("prints/all.prn", "mine.prn");
  YieldingWaiter waiter;
  PrinterPorts ports([](int) { return PrinterDevice(TargetFromSetting("mine.prn", StandardParallelTarget(1))); });
  EXPECT_EQ(ports.SendString(0, "job", waiter), PortStatus::Ready);
  EXPECT_TRUE(ports.EndJob(waiter)) << ports.LastError();
  EXPECT_EQ(scenario::ReadFileBytes("prints/all.prn"), "before|job");
  EXPECT_FALSE(fs::exists("LPT1.PRN"));
  // A device the user names (here a file that is no regular file) is written directly.
  PrinterPorts toNull([](int) { return PrinterDevice(TargetFromSetting("/dev/null", StandardParallelTarget(1))); });
  EXPECT_EQ(toNull.SendString(0, "job", waiter), PortStatus::Ready);
  EXPECT_TRUE(toNull.EndJob(waiter)) << toNull.LastError();
}

}  // namespace
}  // namespace platform
