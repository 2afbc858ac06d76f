// A user's sessions with the printer: the setup dialog from the Graph options menu, the plot
// printed after the display, a printer that is slow or not there, and the listing print
// refusing a spool file that is no file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/configuration_file.h"
#include "printer/dump_drivers.h"
#include "printer/printer_fixtures.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::pair<double, double>> Points() {
  std::vector<std::pair<double, double>> points;
  for (int i = 1; i <= 12; ++i) points.emplace_back(i, (i - 6.0) * (i - 6.0));
  return points;
}

constexpr char kPrintAndGo[] = "P\r\r";  // print switch on, Go, automatic scale
// The setup dialog's answers for a LaserJet on COM1 at 9600 N 1 8, 75 dpi, Hm = Vm = 4.
constexpr char kSerialLaserJetAtFour[] = "3\r3\r1\r9600\rn1\r8\r0\r4\r4\r0\r0\r0\r";

// What the dump of the plot now on the screen gives with these settings.
std::string DumpOfScreen(Scenario& s, const config::PrinterSettings& settings) {
  printer::ByteRecorder recorder;
  printer::EncodeScreen(s.program.graphics, settings, recorder);
  return recorder.bytes;
}

void UsePrinterSettings(Scenario& s, const config::PrinterSettings& printer) {
  config::Settings settings;
  settings.printer = printer;
  WriteFileBytes(s.directory.Path() / config::kConfigurationFileName, config::FormatConfiguration(settings));
}

TEST(PrinterScenario, SetUpASerialLaserJetThenPrintThePlotIntoCom1Prn) {
  Scenario s;
  // HP LaserJet, COM1 at 9600 N 1 8 (no serial device here: the port spools), 150 dpi,
  // Hm 1, Vm 1, normal, portrait, form feed.
  s.Type(EnterPairs(Points()) + "GC" + "3\r3\r1\r9600\rn1\r8\r2\r1\r1\r0\r0\r0\r" + kPrintAndGo);
  s.Run();
  for (const char* screen : {"Select Printer Driver", "Select Printer Port: 1=LPT1, 2=LPT2, 3=COM1/2: ",
                             "Select COM Port# 1 or 2: ", "Possible Baud Rates for COM#1 are: 300,1200,2400,4800,9600",
                             "Select [N]o, [E]ven, or [O]dd parity: N", "Select 7 or 8 bit word length: ",
                             "Select HP Laser Jet Print Mode", "Enter HORZ Magnification (Hm > 0.0): ",
                             "Enter VERT Magnification (Vm > 0.0): ", "Select Black on White, or White on Black print mode",
                             "Enter 0 = Form Feed when done or 1 = NONE: "}) {
    EXPECT_THAT(s.Transcript(), HasSubstr(screen));
  }
  EXPECT_THAT(s.Transcript(), Not(HasSubstr("Error opening the serial port")));
  const config::PrinterSettings& chosen = s.program.settings.printer;
  EXPECT_EQ(chosen.drv, 3);
  EXPECT_EQ(chosen.prt, 2);
  EXPECT_EQ(chosen.res, 2);
  ASSERT_TRUE(s.keys.GraphicsMode());  // the plot waits for its key
  const std::string printed = s.File("COM1.PRN");
  EXPECT_EQ(printed.substr(0, 12), "\x1b*t150R\x1b*r0A");
  EXPECT_EQ(printed, DumpOfScreen(s, chosen));
  // The plot is in it: some raster row carries dots.
  bool ink = false;
  for (size_t at = printed.find("\x1b*b80W"); at != std::string::npos; at = printed.find("\x1b*b80W", at + 1)) {
    ink = ink || printed.substr(at + 6, 80).find_first_not_of('\0') != std::string::npos;
  }
  EXPECT_TRUE(ink);
  EXPECT_FALSE(s.HasFile("LPT1.PRN"));
}

TEST(PrinterScenario, AnEpsonOnLpt1GetsThePlot) {
  Scenario s;
  s.Type(EnterPairs(Points()) + "GC" + "0\r1\r0\r1\r1\r0\r0\r0\r" + kPrintAndGo);
  s.Run();
  ASSERT_TRUE(s.keys.GraphicsMode());
  EXPECT_EQ(s.File("LPT1.PRN"), DumpOfScreen(s, s.program.settings.printer));
  EXPECT_THAT(s.Transcript(), Not(HasSubstr("Printer not ready")));
}

// A printer that takes 4 KB and then nothing more, like one that is off line.
platform::PrinterDevice SlowPrinter(int) { return platform::PrinterDevice("slow-lp0", "LPT1.PRN"); }

TEST(PrinterScenario, EscWhileTheSlowPrinterWaitsAbandonsThePrintAndSaysSo) {
  Scenario s;
  ASSERT_EQ(::mkfifo((s.directory.Path() / "slow-lp0").c_str(), 0600), 0);
  const int printer = ::open((s.directory.Path() / "slow-lp0").c_str(), O_RDONLY | O_NONBLOCK);
  ::fcntl(printer, F_SETPIPE_SZ, 4096);
  s.program.openParallelPrinter = SlowPrinter;
  // The LaserJet at Hm = Vm = 2: far more than the printer takes.
  s.Type(EnterPairs(Points()) + "GC" + "3\r1\r0\r2\r2\r0\r0\r0\r" + kPrintAndGo + "\x1b");
  s.Run();
  EXPECT_THAT(s.Transcript(), HasSubstr("Print abandoned: Esc pressed"));
  ASSERT_TRUE(s.keys.GraphicsMode());  // the plot stays, waiting for its key
  EXPECT_FALSE(s.HasFile("LPT1.PRN"));
  ::close(printer);
}

// The print switch set and the menu left with Q: the graphical interpolation prints too, once
// its cursor has ended (the read-out of the last cursor position is in the printout), and it
// leaves the switch on; only a plot from the Graph options menu clears it.
TEST(PrinterScenario, ThePrintSwitchLeftOnAlsoPrintsTheGraphicalInterpolation) {
  const std::string setUpAndLeave = "GC0\r1\r0\r1\r1\r0\r0\r0\rPQ";
  Scenario s;
  s.Type(EnterPairs(Points()) + setUpAndLeave + "CL2\rN" + "CIG\r" + "MMQ");
  s.Run();
  ASSERT_TRUE(s.keys.GraphicsMode());
  EXPECT_EQ(s.File("LPT1.PRN"), DumpOfScreen(s, s.program.settings.printer));
  EXPECT_TRUE(s.program.graphOptions.printAfterDisplay);

  Scenario next;  // Enter closes it; a plot from the menu, closed by Enter too
  next.Type(EnterPairs(Points()) + setUpAndLeave + "CL2\rN" + "CIG\r" + "MMQ" + "\r" + "G\r\r" + "\r");
  next.Run();
  EXPECT_EQ(next.File("LPT1.PRN").size(), 2 * s.File("LPT1.PRN").size());
  EXPECT_FALSE(next.program.graphOptions.printAfterDisplay);
}

TEST(PrinterScenario, OutOfRangeSettingsFromTheConfigurationFile) {
  config::PrinterSettings odd;
  odd.drv = 9;   // prints as the Epson MX
  odd.prt = 7;   // LPT1
  odd.res = 12;  // mode 0
  Scenario s;
  UsePrinterSettings(s, odd);
  s.Type(EnterPairs(Points()) + "G" + kPrintAndGo);
  s.Run();
  config::PrinterSettings plain;
  plain.drv = 0;
  plain.res = 0;
  EXPECT_EQ(s.File("LPT1.PRN"), DumpOfScreen(s, plain));

  config::PrinterSettings huge;
  huge.xm = 1000;  // 640 000 dots: more than any printer's count can hold
  Scenario t;
  UsePrinterSettings(t, huge);
  t.Type(EnterPairs(Points()) + "G" + kPrintAndGo);
  t.Run();
  EXPECT_THAT(t.Transcript(), HasSubstr("ERROR: Magnification out of range (0 to 50), plot not printed"));
  EXPECT_FALSE(t.HasFile("LPT1.PRN"));
}

TEST(PrinterScenario, AFifoNamedLpt1PrnMakesTheListingPrintFailInItsTwoSeconds) {
  Scenario baseline;
  baseline.Type(EnterPairs(Points()) + "B");
  baseline.Run();

  Scenario s;
  ASSERT_EQ(::mkfifo((s.directory.Path() / "LPT1.PRN").c_str(), 0600), 0);
  s.Type(EnterPairs(Points()) + "PB");
  s.Run();
  EXPECT_THAT(s.Transcript(), HasSubstr("ERROR: Print failed: LPT1.PRN is not a regular file"));
  EXPECT_EQ(s.keys.NowMilliseconds(), baseline.keys.NowMilliseconds() + 2000);
  EXPECT_THAT(s.Transcript(), HasSubstr("Bell now OFF"));  // and the program goes on
}

TEST(PrinterScenario, EscAbandonsASerialPrintEvenWhenThePrinterIsReady) {
  // Every byte on a serial line takes a millisecond: at Hm = Vm = 4 the LaserJet would keep
  // COM1 busy for ten minutes. The Esc typed during it ends the print at once.
  Scenario s;
  std::string line;
  s.program.printerPorts.openSerialLink = [&line](const std::filesystem::path&, const std::string&,
                                                  const platform::SerialLineSettings&) {
    return platform::SerialOpenResult{std::make_unique<printer::RecordingLink>(line), {}};
  };
  s.Type(EnterPairs(Points()) + "GC" + kSerialLaserJetAtFour + kPrintAndGo + "\x1b");
  s.Run();
  EXPECT_THAT(s.Transcript(), HasSubstr("Print abandoned: Esc pressed"));
  ASSERT_TRUE(s.keys.GraphicsMode());  // the plot stays, waiting for its key
  EXPECT_LT(line.size(), 10u);
  EXPECT_FALSE(s.HasFile("COM1.PRN"));
}

TEST(PrinterScenario, ACom1PrnSpoolFileTakesTheWholePlotAtOnce) {
  // The same ten-minute print, to COM1.PRN where no serial device is: no waits at all.
  Scenario s;
  s.Type(EnterPairs(Points()) + "GC" + kSerialLaserJetAtFour + kPrintAndGo);
  s.Run();
  ASSERT_TRUE(s.keys.GraphicsMode());
  const std::string printed = s.File("COM1.PRN");
  EXPECT_EQ(printed, DumpOfScreen(s, s.program.settings.printer));
  EXPECT_GT(printed.size(), 600000u);
  EXPECT_THAT(s.Transcript(), Not(HasSubstr("abandoned")));
  // The fake clock only moves by the waits; the session before the print takes some anyway.
  Scenario before;
  before.Type(EnterPairs(Points()) + "GC" + kSerialLaserJetAtFour + "PQ");
  before.Run();
  EXPECT_LT(s.keys.NowMilliseconds() - before.keys.NowMilliseconds(), 1000);
}

}  // namespace
}  // namespace scenario
