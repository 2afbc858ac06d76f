#include "printer/printer_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/scripted_backend.h"

namespace printer {
namespace {

using ::testing::HasSubstr;

// An open that always works, or fails while failuresLeft > 0.
struct FakeOpens {
  std::vector<std::string> devices;
  std::vector<platform::SerialLineSettings> lines;
  int failuresLeft = 0;
};

class NullLink : public platform::SerialLink {
 public:
  platform::ModemLines Modem() override { return {}; }
  bool TransmitterReady() override { return true; }
  bool WriteByte(uint8_t) override { return true; }
  size_t ReadAvailable(uint8_t*, size_t) override { return 0; }
  void SetRts(bool) override {}
  std::string Destination() const override { return "null"; }
  std::string LastError() const override { return {}; }
};

class Dialog {
 public:
  Dialog() {
    ports.openSerialLink = [this](const std::filesystem::path& device, const std::string&,
                                  const platform::SerialLineSettings& line) {
      opens.devices.push_back(device.string());
      opens.lines.push_back(line);
      if (opens.failuresLeft > 0) {
        --opens.failuresLeft;
        return platform::SerialOpenResult{nullptr, "refused"};
      }
      return platform::SerialOpenResult{std::make_unique<NullLink>(), {}};
    };
  }
  // True when the dialog ended; false when it waits for a key the script does not have.
  bool Run(std::string_view keys) {
    backend.Type(keys);
    try {
      RunPrinterSetup(console, settings, ports);
      return true;
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
  }
  std::string Screen() const { return platform::ScreenText(console.Screen()); }
  std::string Row(int row) const {
    std::string line = console.Screen().RowText(row);
    return line.erase(line.find_last_not_of(' ') + 1);
  }

  platform::ScriptedBackend backend;
  platform::Console console{backend};
  config::PrinterSettings settings;
  platform::PrinterPorts ports;
  FakeOpens opens;
};

// The screen as rows of text, 25 in all.
std::string Rows(std::vector<std::string> rows) {
  rows.resize(25);
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

TEST(PrinterSetupTest, TheDriverList) {
  Dialog d;
  EXPECT_FALSE(d.Run(""));
  EXPECT_EQ(d.Screen(), Rows({"Select Printer Driver", "",
                              "0 Epson MX:   Use for emulators such as Okidata, IBM Proprinter",
                              "              IBM Graphics printer, Star Gemini, etc", "",
                              "1 Epson LQ:   Use with Epson 24 pin printers and emulators of",
                              "              the Epson 24 pin printe graphics protocol",
                              "              Star Gemini and Panasonic 24 pin printers", "",
                              "2 ToshibaP:   Use with Toshiba 24 pin printers", "",
                              "3 HPLaserJet: Use with all HP Laser Jets, Laser Jet Emulators",
                              "              and HP Desk Jet", "",
                              "4 HPInkJet:   Use with HP Ink Jet printer", "",
                              "5 Epson FX:   Use with Epson FX printers and emulators", "",
                              "6 Epson RX:   Use with Epson RX printers and emulators", "", "", "", "",
                              "Select driver 0->6:"}));
}

TEST(PrinterSetupTest, AnswersOutOfRangeAreAskedAgainOnTheirOwnRow) {
  Dialog d;
  EXPECT_FALSE(d.Run("7\r-1\r5\r0\r4\r"));
  EXPECT_EQ(d.backend.BellCount(), 2 * 2 + 2 * 2);  // two refusals at each question, two bells each
  EXPECT_EQ(d.settings.drv, 5);
  EXPECT_EQ(d.Screen(), Rows({"Select Printer Port: 1=LPT1, 2=LPT2, 3=COM1/2:"}));
}

TEST(PrinterSetupTest, AParallelPortSkipsTheSerialQuestionsAndEveryAnswerIsStored) {
  Dialog d;
  config::PrinterSettings before;
  before.portNum = 2;
  before.baudRate = 1200;
  before.parity = 'E';
  d.settings = before;
  ASSERT_TRUE(d.Run("1\r2\r8\r" "0\r-1.5\r51\r0.5\r" "2\r" "1\r2\r1\r2\r1\r"));
  config::PrinterSettings expected = before;
  expected.drv = 1;
  expected.prt = 1;
  expected.res = 8;
  expected.xm = 0.5;
  expected.ym = 2;
  expected.rv = 1;
  expected.dr = 1;
  expected.ff = 1;
  EXPECT_EQ(d.settings, expected);
  EXPECT_TRUE(d.opens.devices.empty());
}

TEST(PrinterSetupTest, PrintModesByDriver) {
  struct Case {
    const char* driver;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"0", {"Select MX,FX,RX print mode", "", "0 = Single density and normal speed", "",
             "1 = Double density and half speed", "", "2 = Double density and normal speed", "",
             "3 = Quadruple density", "", "", "Select Print Mode:"}},
      {"6", {"Select MX,FX,RX print mode", "", "0 = Single density and normal speed", "",
             "1 = Double density and half speed", "", "2 = Double density and normal speed", "",
             "3 = Quadruple density", "", "", "Select Print Mode:"}},
      {"1", {"Select Epson LQ print mode", "", "0 = Single density, normal speed, 8 pin mode", "",
             "1 = Double density, half speed, 8 pin mode", "", "2 = Double density, normal speed, 8 pin mode", "",
             "3 = Quadruple density, 8 pin mode", "", "4 = Standard density, 24 pin mode", "",
             "5 = Double density, 24 pin mode", "", "6 = CRT III, 24 pin mode", "",
             "7 = Triple density, 24 pin mode", "", "8 = Hex density, 24 pin mode", "", "", "Select Print Mode:"}},
      {"2", {"Select Toshiba P print mode", "", "0 = 180x180 dot image transfer", "", "1 = 180x360 dot image transfer",
             "", "Select Print Mode:"}},
      {"3", {"Select HP Laser Jet Print Mode", "", "0 =  75 dots/inch", "", "1 = 100 dots/inch", "",
             "2 = 150 dots/inch", "", "3 = 300 dots/inch", "", "", "Select Print Mode:"}},
  };
  for (const Case& c : cases) {
    Dialog d;
    EXPECT_FALSE(d.Run(std::string(c.driver) + "\r1\r"));
    EXPECT_EQ(d.Screen(), Rows(c.rows)) << c.driver;
  }
  // The highest mode of each driver is taken, one more is refused.
  for (auto [driver, modes] : {std::pair{"0", "4\r3\r"}, {"1", "9\r8\r"}, {"2", "2\r1\r"}, {"3", "4\r3\r"}}) {
    Dialog d;
    EXPECT_FALSE(d.Run(std::string(driver) + "\r1\r" + modes));
    EXPECT_EQ(d.backend.BellCount(), 2) << driver;
    EXPECT_EQ(d.settings.res, modes[2] - '0') << driver;
  }
}

TEST(PrinterSetupTest, TheInkJetAsksNoModeAndTakesFour) {
  Dialog d;
  d.settings.res = 2;
  EXPECT_FALSE(d.Run("4\r1\r"));
  EXPECT_EQ(d.settings.res, 4);
  EXPECT_EQ(d.backend.NowMilliseconds(), 2000);
  EXPECT_THAT(d.backend.Transcript(), HasSubstr("Selected HP Ink Jet Driver"));
  EXPECT_EQ(d.Row(15), "Enter HORZ Magnification (Hm > 0.0):");  // straight on to the magnifications
}

TEST(PrinterSetupTest, MagnificationAndLayoutScreens) {
  Dialog horizontal;
  EXPECT_FALSE(horizontal.Run("0\r1\r0\r"));
  EXPECT_EQ(horizontal.Screen(),
            Rows({"There is a direct relationship between the print density selected",
                  "and the horizontal and magnification factors  to  be entered next", "",
                  "Use them with CAUTION, and if your plot does  not look right, then",
                  "adjust them until you find the right  combination for your current",
                  "needs.  If the  resulting  number  of dots sent to the printer are",
                  "larger than the printer resolution, the graph may overrun the page",
                  "and/or not print at all!  Finally, using Hm and Vm < 1 can lead to",
                  "results difficult to predict and is not recommended", "",
                  "Enter horizontal magnification [Hm>0.0] to be applied to screen",
                  "pixels when printing on the graphics printer", "", "", "Enter HORZ Magnification (Hm > 0.0):"}));
  Dialog vertical;
  EXPECT_FALSE(vertical.Run("0\r1\r0\r1\r"));
  EXPECT_EQ(vertical.Screen(), Rows({"Enter vertical magnification [Vm>0.0] to be applied to screen",
                                     "pixels when printing on the graphics printer", "", "",
                                     "Enter VERT Magnification (Vm > 0.0):"}));
  // Beyond 50 the dot counts would overflow: refused like 0.
  Dialog bounds;
  EXPECT_FALSE(bounds.Run("0\r1\r0\r1000\r50\r0\r1e9\r0.001\r"));
  EXPECT_EQ(bounds.settings.xm, 50);
  EXPECT_EQ(bounds.settings.ym, 0.001);
  EXPECT_EQ(bounds.backend.BellCount(), 3 * 2);

  Dialog layout;
  EXPECT_FALSE(layout.Run("0\r1\r0\r1\r1\r0\r2\r"));
  EXPECT_EQ(layout.Screen(), Rows({"Select Black on White, or White on Black print mode", "",
                                   "0 = All colors printed as black dots on white background", "",
                                   "1 = All colors printed as white dots on black background", "",
                                   "Enter Mode: 0", "", "", "Enter 0 = Portrait or 1 = Landscape Mode:"}));
  Dialog formFeed;
  EXPECT_FALSE(formFeed.Run("0\r1\r0\r1\r1\r0\r0\r2\r"));
  EXPECT_EQ(formFeed.Row(12), "Enter 0 = Form Feed when done or 1 = NONE:");
  EXPECT_EQ(formFeed.backend.BellCount(), 2);
}

TEST(PrinterSetupTest, TheSerialQuestions) {
  const std::string start = "0\r3\r2\r600\r1200\r";
  Dialog d;
  EXPECT_FALSE(d.Run(start));
  EXPECT_EQ(d.Screen(), Rows({"Select COM Port# 1 or 2: 2", "", "Possible Baud Rates for COM#2 are: 300,1200,2400,4800,9600",
                              "Select Baud Rate: 1200", "", "Select [N]o, [E]ven, or [O]dd parity:"}));
  EXPECT_EQ(d.backend.BellCount(), 2);  // 600 is refused here, though the port itself takes it

  Dialog refused;
  EXPECT_FALSE(refused.Run(start + "x"));
  EXPECT_EQ(refused.backend.BellCount(), 4);
  EXPECT_EQ(refused.Row(6), "Select [N]o, [E]ven, or [O]dd parity:");

  Dialog accepted;
  EXPECT_FALSE(accepted.Run(start + "xe3\r2\r9\r7\r"));
  EXPECT_EQ(accepted.Screen(), Rows({"Select MX,FX,RX print mode", "", "0 = Single density and normal speed", "",
                                     "1 = Double density and half speed", "", "2 = Double density and normal speed", "",
                                     "3 = Quadruple density", "", "", "Select Print Mode:"}));
  EXPECT_THAT(accepted.backend.Transcript(), HasSubstr("Select [N]o, [E]ven, or [O]dd parity: E"));
  ASSERT_EQ(accepted.opens.devices, std::vector<std::string>{"/dev/ttyS1"});
  const platform::SerialLineSettings& line = accepted.opens.lines[0];
  EXPECT_EQ(line.speed, 1200);
  EXPECT_EQ(line.parity, 'E');
  EXPECT_EQ(line.stopBits, 2);
  EXPECT_EQ(line.dataBits, 7);
  EXPECT_EQ(accepted.settings.prt, 2);
  EXPECT_EQ(accepted.settings.portNum, 2);
  EXPECT_EQ(accepted.settings.baudRate, 1200);
  EXPECT_EQ(accepted.settings.parity, 'E');
  EXPECT_EQ(accepted.settings.stopBits, 2);
  EXPECT_EQ(accepted.settings.wordLength, 7);
  EXPECT_TRUE(accepted.ports.SerialReady());
}

TEST(PrinterSetupTest, APortThatDoesNotOpenIsReportedAndAskedAgain) {
  const std::string start = "0\r3\r1\r9600\rn1\r8\r";
  Dialog d;
  d.opens.failuresLeft = 1;
  EXPECT_FALSE(d.Run(start));
  EXPECT_EQ(d.Screen(), Rows({"Select COM Port# 1 or 2: 1", "", "Possible Baud Rates for COM#1 are: 300,1200,2400,4800,9600",
                              "Select Baud Rate: 9600", "", "Select [N]o, [E]ven, or [O]dd parity: N", "",
                              "Select 1 or 2 stop bits: 1", "", "Select 7 or 8 bit word length: 8", "",
                              "Error opening the serial port with the following", "", "COMM Port# : 1",
                              "Baud Rate  : 9600", "Parity     : N", "Stop Bits  : 1", "Word Length: 8",
                              "ERROR CODE : 6   HIT any key to reset COMM Port# 1"}));
  EXPECT_THAT(d.backend.Transcript(), HasSubstr("\r\n\r\n\a\aError opening the serial port with the following"));

  // The key that leaves the report is the first answer of the questions asked again.
  Dialog again;
  again.opens.failuresLeft = 1;
  EXPECT_FALSE(again.Run(start + "2"));
  EXPECT_EQ(again.Row(1), "Select COM Port# 1 or 2: 2");
  Dialog done;
  done.opens.failuresLeft = 1;
  EXPECT_TRUE(done.Run(start + "2\r300\ro2\r8\r" "0\r1\r1\r0\r0\r0\r"));
  EXPECT_EQ(done.opens.devices, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS1"}));
  EXPECT_EQ(done.settings.portNum, 2);
  EXPECT_EQ(done.settings.parity, 'O');
  EXPECT_EQ(done.settings.baudRate, 300);
}

}  // namespace
}  // namespace printer
