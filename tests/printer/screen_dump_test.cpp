#include "printer/screen_dump.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/text/console.h"
#include "platform/text/scripted_backend.h"
#include "printer/dump_drivers.h"
#include "platform/ports/print_job.h"
#include "printer/printer_fixtures.h"
#include "support/file_size_limit.h"
#include "support/temporary_directory.h"

namespace printer {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

platform::PrinterDevice SpoolPrinter(int port) {
  return platform::PrinterDevice("/nonexistent/quorvel-test-lp", "LPT" + std::to_string(port) + ".PRN");
}

class ScreenDumpTest : public ::testing::Test {
 protected:
  ScreenDumpTest() {
    screen_.graphics.AttachConsole(&console_);
    for (int x = 0; x < 64; ++x) screen_.framebuffer.SetPixel(x, x % 48, 9);  // a diagonal, also in the top row
  }

  DumpReport Dump(const config::PrinterSettings& settings) {
    DumpContext context{screen_.graphics, console_, ports_, "\a\a"};
    return DumpScreen(context, settings);
  }
  // A serial printer whose handshake never says ready (CTS stays low).
  void UseDeadSerialPrinter() {
    ports_.openSerialLink = [this](const std::filesystem::path&, const std::string&, const platform::SerialLineSettings&) {
      const platform::ModemLines notReady{.cts = false, .dsr = true};
      return platform::SerialOpenResult{std::make_unique<RecordingLink>(serialBytes_, notReady), {}};
    };
    ASSERT_EQ(ports_.OpenSerialPort(0, 9600, 'N', 1, 8), platform::serial_open::kOpened);
  }
  // The console's words on the graphics screen, as the picture protocols get them.
  std::string ConsoleText() const {
    std::string text;
    for (const platform::TextRun& run : screen_.graphics.Text().Runs()) {
      if (run.face == platform::TextFace::Console8x16) text += run.text;
    }
    return text;
  }
  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 640; ++x) pixels.push_back(screen_.framebuffer.Pixel(x, y));
    }
    return pixels;
  }

  scenario::TemporaryDirectory directory_;
  platform::ScriptedBackend keys_;
  platform::Console console_{keys_};
  TestScreen screen_{640, 48};  // 80 text columns, as on the real screen
  platform::PrinterPorts ports_{SpoolPrinter};
  std::string serialBytes_;
};

TEST_F(ScreenDumpTest, TheWholeScreenGoesToThePortAndTheViewportComesBack) {
  config::PrinterSettings s;
  s.drv = 3;
  ByteRecorder expected;
  EncodeScreen(screen_.graphics, s, expected);
  screen_.graphics.SetViewport(5, 6, 30, 31, true);
  keys_.Type("x");  // typed ahead: stays for after the dump

  EXPECT_EQ(Dump(s).result, DumpResult::kPrinted);
  EXPECT_EQ(scenario::ReadFileBytes("LPT1.PRN"), expected.bytes);
  EXPECT_EQ(screen_.graphics.Viewport(), (platform::ViewportSettings{5, 6, 30, 31, true}));
  EXPECT_EQ(keys_.NowMilliseconds(), 0);
  EXPECT_EQ(keys_.Transcript(), "");
  EXPECT_FALSE(keys_.ScriptEmpty());
}

TEST_F(ScreenDumpTest, EscWhileThePrinterIsNotReadyAbandonsTheDump) {
  UseDeadSerialPrinter();
  const std::vector<uint8_t> before = Pixels();
  keys_.Type("\x1b");
  config::PrinterSettings s;
  s.prt = 2;
  EXPECT_EQ(Dump(s).result, DumpResult::kAbandoned);
  EXPECT_EQ(serialBytes_, "");
  EXPECT_EQ(keys_.Transcript(), "\a\aPrint abandoned: Esc pressed");
  EXPECT_EQ(keys_.NowMilliseconds(), 1);  // the first wait saw the Esc
  // The line stays over the picture, as text, until the next key takes the plot away.
  EXPECT_NE(Pixels(), before);
  EXPECT_EQ(ConsoleText(), "Print abandoned: Esc pressed");
}

TEST_F(ScreenDumpTest, APrinterThatNeverGetsReadyCostsOneTimeOut) {
  UseDeadSerialPrinter();
  ports_.serialSendTimeout = 20;
  for (int16_t drv : {6, 1, 3}) {  // 8-pin, 24-pin with its form feed, and a raster driver that never looks
    keys_.ClearTranscript();
    const int64_t start = keys_.NowMilliseconds();
    config::PrinterSettings s;
    s.prt = 2;
    s.drv = drv;
    s.res = drv == 1 ? 4 : 0;
    EXPECT_EQ(Dump(s).result, DumpResult::kFailed);
    EXPECT_EQ(keys_.NowMilliseconds() - start, 20) << drv;
    EXPECT_EQ(keys_.Transcript(), "\a\aPrint failed: COM1 not ready") << drv;
  }
  EXPECT_EQ(serialBytes_, "");
}

TEST_F(ScreenDumpTest, MagnificationsOutOfBoundsPrintNothing) {
  for (auto [xm, ym] : {std::pair{1000.0, 1.0}, {1.0, 0.0}, {-1.0, 1.0}, {std::nan(""), 1.0}, {1.0, 50.5}}) {
    keys_.ClearTranscript();
    config::PrinterSettings s;
    s.xm = xm;
    s.ym = ym;
    EXPECT_EQ(Dump(s).result, DumpResult::kBadMagnification);
    EXPECT_EQ(keys_.Transcript(), "\a\aERROR: Magnification out of range (0 to 50), plot not printed") << xm << " " << ym;
  }
  EXPECT_FALSE(std::filesystem::exists("LPT1.PRN"));
}

TEST_F(ScreenDumpTest, ASerialPortNeverOpenedIsReported) {
  config::PrinterSettings s;
  s.prt = 2;
  EXPECT_EQ(Dump(s).result, DumpResult::kPortNotOpen);
  EXPECT_EQ(keys_.Transcript(), "\a\aERROR: The serial port is not open: set it up with CFGprint");
}

TEST_F(ScreenDumpTest, AFifoNamedLpt1PrnIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo("LPT1.PRN", 0600), 0);
  config::PrinterSettings s;
  EXPECT_EQ(Dump(s).result, DumpResult::kFailed);
  EXPECT_EQ(keys_.Transcript(), "\a\aPrint failed: LPT1.PRN is not a regular file");
  EXPECT_EQ(keys_.NowMilliseconds(), 0);
}

// Esc pressed at a given moment of the fake clock.
class EscAtBackend : public platform::ScriptedBackend {
 public:
  explicit EscAtBackend(int64_t at) : at_(at) {}
  void Sleep(int milliseconds) override {
    ScriptedBackend::Sleep(milliseconds);
    if (NowMilliseconds() == at_) Type("\x1b");
  }

 private:
  int64_t at_;
};

// A printer that never gets ready: after a second the top row says what the print waits for,
// and an Esc then ends the wait at once.
TEST(DumpWaitingTest, AWaitOfMoreThanASecondIsSaidAndEscEndsIt) {
  for (const int64_t esc : {400, 1500, 7000}) {
    scenario::TemporaryDirectory directory;
    EscAtBackend keys(esc);
    platform::Console console{keys};
    TestScreen screen{640, 48};
    screen.graphics.AttachConsole(&console);
    platform::PrinterPorts ports{SpoolPrinter};
    std::string sent;
    ports.openSerialLink = [&sent](const std::filesystem::path&, const std::string&, const platform::SerialLineSettings&) {
      return platform::SerialOpenResult{std::make_unique<RecordingLink>(sent, platform::ModemLines{.cts = false}), {}};
    };
    ASSERT_EQ(ports.OpenSerialPort(0, 9600, 'N', 1, 8), platform::serial_open::kOpened);
    config::PrinterSettings s;
    s.prt = 2;
    DumpContext context{screen.graphics, console, ports, "\a"};
    EXPECT_EQ(DumpScreen(context, s).result, DumpResult::kAbandoned) << esc;
    EXPECT_EQ(keys.NowMilliseconds(), esc);
    const std::string waiting = esc > platform::kWaitingNoticeMs ? std::string(platform::kWaitingLine) : "";
    EXPECT_EQ(keys.Transcript(), waiting + "\aPrint abandoned: Esc pressed") << esc;
    EXPECT_EQ(sent, "");
  }
}

// A serial printer that takes every byte at once: still a millisecond a byte, so a big plot
// takes minutes. The user presses Esc once 40 bytes are out.
TEST_F(ScreenDumpTest, EscAbandonsASerialPrintThatIsUnderWay) {
  const auto escAfter40 = [this] {
    if (serialBytes_.size() == 40) keys_.Type("\x1b");
  };
  ports_.openSerialLink = [this, escAfter40](const std::filesystem::path&, const std::string&,
                                             const platform::SerialLineSettings&) {
    auto link = std::make_unique<RecordingLink>(serialBytes_, platform::ModemLines{}, escAfter40);
    return platform::SerialOpenResult{std::move(link), {}};
  };
  ASSERT_EQ(ports_.OpenSerialPort(0, 9600, 'N', 1, 8), platform::serial_open::kOpened);
  config::PrinterSettings s;
  s.prt = 2;
  s.drv = 3;  // the raster drivers never look at the status: only Esc ends them early
  Dump(s);
  EXPECT_EQ(serialBytes_.size(), 40u);  // the Esc is seen at the next byte's millisecond
  EXPECT_EQ(keys_.Transcript(), "\a\aPrint abandoned: Esc pressed");
  EXPECT_EQ(keys_.NowMilliseconds(), 41);
}

// The disk fills up under the spool file: early in the dump, or with only its last bytes
// left to write. The broken print is taken out of the spool again.
TEST_F(ScreenDumpTest, ASpoolFileThatRunsOutOfRoomIsReported) {
  config::PrinterSettings s;
  s.drv = 3;
  ByteRecorder expected;
  EncodeScreen(screen_.graphics, s, expected);
  for (rlim_t room : {rlim_t{100}, rlim_t{expected.bytes.size() - 1}}) {
    scenario::WriteFileBytes("LPT1.PRN", "earlier");
    keys_.ClearTranscript();
    {
      scenario::FileSizeLimit limit(room);
      Dump(s);
    }
    EXPECT_EQ(keys_.Transcript(), "\a\aPrint failed: cannot write LPT1.PRN: File too large")
        << room;
    EXPECT_EQ(scenario::ReadFileBytes("LPT1.PRN"), "earlier") << room;
  }
}

// A clock that runs on while nothing waits, as a real one does: each reading is 100 ms later.
class RunningClockBackend : public platform::ScriptedBackend {
 public:
  int64_t NowMilliseconds() override { return ScriptedBackend::NowMilliseconds() + 100 * ++readings_; }

 private:
  int64_t readings_ = 0;
};

// A spool file never makes a byte wait, so a big dump (at Hm = Vm = 50, 96 MB and most of a
// minute) would never see the keyboard: once the dump has run a while, Esc ends it.
TEST(LongDumpTest, EscEndsADumpToASpoolFileOnceItHasRunAWhile) {
  for (int16_t drv : {3, 0}) {  // a raster driver that never looks at the status, and an 8-pin one
    scenario::TemporaryDirectory directory;
    RunningClockBackend keys;
    platform::Console console{keys};
    TestScreen screen{640, 480};
    screen.graphics.AttachConsole(&console);
    platform::PrinterPorts ports{SpoolPrinter};
    scenario::WriteFileBytes("LPT1.PRN", "earlier");
    keys.Type("\x1b");
    DumpContext context{screen.graphics, console, ports, ""};
    DumpScreen(context, Settings(drv, 0, 10.0, 10.0));  // 3.8 MB
    EXPECT_EQ(keys.Transcript(), "Print abandoned: Esc pressed") << drv;
    // The part that was spooled is taken out again: no broken print before the next one.
    EXPECT_EQ(scenario::ReadFileBytes("LPT1.PRN"), "earlier") << drv;
  }
}

}  // namespace
}  // namespace printer
