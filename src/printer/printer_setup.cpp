#include "printer/printer_setup.h"

#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/prompted_input.h"
#include "printer/dump_drivers.h"

namespace printer {

namespace {

constexpr int kModeNoticeMs = 2000;

void WriteLines(platform::Console& console, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) console.WriteLine(line);
}

// The integer question at (1, row) until the answer is allowed.
template <typename Allowed>
int16_t AskInteger(platform::Console& console, int row, std::string_view prompt, Allowed allowed) {
  return console::PromptIntegerUntil(console, 1, row, prompt, console::LineEnd::Stay, allowed);
}

int16_t AskRange(platform::Console& console, int row, std::string_view prompt, int low, int high) {
  return AskInteger(console, row, prompt, [&](int16_t a) { return a >= low && a <= high; });
}

// Magnifications above the bound would overflow the printers' 16-bit dot counts.
double AskMagnification(platform::Console& console, int row, std::string_view prompt) {
  return console::PromptRealUntil(console, 1, row, prompt, console::LineEnd::Stay, MagnificationAllowed);
}

void AskDriver(platform::Console& console, config::PrinterSettings& settings) {
  console.WriteLine("Select Printer Driver");
  console.WriteLine();
  const auto& drivers = Drivers();
  for (size_t number = 0; number < drivers.size(); ++number) {
    std::string lead = std::to_string(number) + " ";
    for (std::string_view line : drivers[number].description) {
      console.WriteLine(lead + std::string(line));
      lead.assign(lead.size(), ' ');
    }
    console.WriteLine();
  }
  const int highest = static_cast<int>(drivers.size()) - 1;
  settings.drv = AskRange(console, 24, "Select driver 0->" + std::to_string(highest) + ": ", 0, highest);
}

char AskParity(platform::Console& console) {
  console.GotoXY(1, 6);
  for (;;) {
    console.Write("Select [N]o, [E]ven, or [O]dd parity: ");
    const char key = static_cast<char>(std::toupper(console.ReadKey()));
    console.Write(std::string_view(&key, 1));
    if (key == 'E' || key == 'N' || key == 'O') return key;
    console::ClearLineAndBeep(console, 1, 6);
  }
}

void ReportSerialFailure(platform::Console& console, const config::PrinterSettings& s, int16_t result) {
  console.WriteLine();
  console.WriteLine();
  console.Write("\a\a");
  WriteLines(console, {"Error opening the serial port with the following", ""});
  console.WriteLine("COMM Port# : " + std::to_string(s.portNum));
  console.WriteLine("Baud Rate  : " + std::to_string(s.baudRate));
  console.WriteLine(std::string("Parity     : ") + s.parity);
  console.WriteLine("Stop Bits  : " + std::to_string(s.stopBits));
  console.WriteLine("Word Length: " + std::to_string(s.wordLength));
  console.Write("ERROR CODE : " + std::to_string(result) + "   HIT any key to reset COMM Port# " +
                std::to_string(s.portNum));
  console.WaitForKey();  // the key stays for the port question that follows
}

void AskSerialLine(platform::Console& console, config::PrinterSettings& s, platform::PrinterPorts& ports) {
  for (;;) {
    console.ClearScreen();
    s.portNum = AskRange(console, 1, "Select COM Port# 1 or 2: ", 1, 2);
    console.GotoXY(1, 3);
    console.WriteLine("Possible Baud Rates for COM#" + std::to_string(s.portNum) + " are: 300,1200,2400,4800,9600");
    s.baudRate = AskInteger(console, 4, "Select Baud Rate: ", [](int16_t a) {
      return a == 300 || a == 1200 || a == 2400 || a == 4800 || a == 9600;
    });
    s.parity = AskParity(console);
    s.stopBits = AskRange(console, 8, "Select 1 or 2 stop bits: ", 1, 2);
    s.wordLength = AskInteger(console, 10, "Select 7 or 8 bit word length: ", [](int16_t a) { return a == 7 || a == 8; });
    const int16_t result =
        ports.OpenSerialPort(static_cast<int16_t>(s.portNum - 1), s.baudRate, s.parity, s.stopBits, s.wordLength);
    if (result == platform::serial_open::kOpened) return;
    ReportSerialFailure(console, s, result);
  }
}

void AskMode(platform::Console& console, config::PrinterSettings& s) {
  console.ClearScreen();
  const ModeQuestion& question = DriverFor(s.drv).modes;
  if (!question.notice.empty()) {
    console.WriteLine(question.notice);
    s.res = question.fixedMode;
    console.Delay(kModeNoticeMs);
    return;
  }
  console.WriteLine(question.heading);
  console.WriteLine();
  for (size_t mode = 0; mode < question.labels.size(); ++mode) {
    console.WriteLine(std::to_string(mode) + " = " + std::string(question.labels[mode]));
    console.WriteLine();
  }
  s.res = AskRange(console, question.promptRow, "Select Print Mode: ", 0, static_cast<int>(question.labels.size()) - 1);
}

void AskMagnifications(platform::Console& console, config::PrinterSettings& s) {
  console.ClearScreen();
  WriteLines(console, {"There is a direct relationship between the print density selected",
                       "and the horizontal and magnification factors  to  be entered next", "",
                       "Use them with CAUTION, and if your plot does  not look right, then",
                       "adjust them until you find the right  combination for your current",
                       "needs.  If the  resulting  number  of dots sent to the printer are",
                       "larger than the printer resolution, the graph may overrun the page",
                       "and/or not print at all!  Finally, using Hm and Vm < 1 can lead to",
                       "results difficult to predict and is not recommended", "",
                       "Enter horizontal magnification [Hm>0.0] to be applied to screen",
                       "pixels when printing on the graphics printer", ""});
  s.xm = AskMagnification(console, 15, "Enter HORZ Magnification (Hm > 0.0): ");
  console.ClearScreen();
  WriteLines(console, {"Enter vertical magnification [Vm>0.0] to be applied to screen",
                       "pixels when printing on the graphics printer", ""});
  s.ym = AskMagnification(console, 5, "Enter VERT Magnification (Vm > 0.0): ");
}

void AskLayout(platform::Console& console, config::PrinterSettings& s) {
  console.ClearScreen();
  WriteLines(console, {"Select Black on White, or White on Black print mode", "",
                       "0 = All colors printed as black dots on white background", "",
                       "1 = All colors printed as white dots on black background", ""});
  s.rv = AskRange(console, 7, "Enter Mode: ", 0, 1);
  s.dr = AskRange(console, 10, "Enter 0 = Portrait or 1 = Landscape Mode: ", 0, 1);
  s.ff = AskRange(console, 12, "Enter 0 = Form Feed when done or 1 = NONE: ", 0, 1);
}

}  // namespace

void RunPrinterSetup(platform::Console& console, config::PrinterSettings& settings, platform::PrinterPorts& ports) {
  AskDriver(console, settings);
  console.ClearScreen();
  settings.prt = static_cast<int16_t>(AskRange(console, 1, "Select Printer Port: 1=LPT1, 2=LPT2, 3=COM1/2: ", 1, 3) - 1);
  if (settings.prt == 2) AskSerialLine(console, settings, ports);
  AskMode(console, settings);
  AskMagnifications(console, settings);
  AskLayout(console, settings);
}

}  // namespace printer
