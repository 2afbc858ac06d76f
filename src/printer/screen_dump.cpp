#include "printer/screen_dump.h"

#include <algorithm>
#include <string>

#include "console/display_text.h"
#include "printer/dump_drivers.h"

namespace printer {

namespace {

constexpr uint8_t kEsc = 27;

// Waits of a port, watching the keyboard: Esc abandons the print; other keys typed while a
// byte waits are dropped. A serial byte always waits its millisecond, so a serial print,
// minutes long at a large magnification, can be abandoned at any byte. Ports that never
// wait (a spool file, a parallel printer that takes every byte at once) leave the keyboard
// alone while the dump is short, so keys typed ahead stay for after it; a dump that has
// run for a while (a large magnification makes up to 128 MB) looks for Esc every few
// thousand bytes.
class KeyboardWaiter : public PortWaiter {
 public:
  explicit KeyboardWaiter(platform::Console& console)
      : console_(console), startMs_(console.Backend().NowMilliseconds()) {}

  bool Wait(int milliseconds) override {
    if (abandoned_) return false;
    console_.Delay(milliseconds);
    return !EscPressed();
  }
  // After every byte sent.
  void Sent() {
    if (++sinceLook_ < kLookEveryBytes) return;
    sinceLook_ = 0;
    if (console_.Backend().NowMilliseconds() - startMs_ >= kLongDumpMs) EscPressed();
  }
  bool EscPressed() {
    while (!abandoned_ && console_.KeyPressed()) abandoned_ = console_.ReadKey() == kEsc;
    return abandoned_;
  }
  bool Abandoned() const { return abandoned_; }

 private:
  static constexpr int kLookEveryBytes = 16384;
  static constexpr int64_t kLongDumpMs = 250;

  platform::Console& console_;
  int64_t startMs_;
  int sinceLook_ = 0;
  bool abandoned_ = false;
};

// The port as the dump's byte sink. A port that timed out or failed a write is given up
// for the rest of the dump: its remaining bytes get the same status at once instead of
// each waiting out its own time-out.
class PortSink : public ByteSink {
 public:
  PortSink(PrinterPorts& ports, int16_t port, KeyboardWaiter& waiter) : ports_(ports), port_(port), waiter_(waiter) {}

  uint16_t Send(uint8_t byte) override {
    if (givenUp_ != 0) return givenUp_;
    uint16_t status = ports_.SendByte(port_, byte, waiter_);
    waiter_.Sent();
    // Abandoned: a fatal status, so that a dot-matrix dump ends at the band it is in.
    if (waiter_.Abandoned()) status = serial_status::kTimeOut;
    if (status == platform::printer_status::kTimeOut || status == platform::printer_status::kIoError) {
      givenUp_ = status;
    }
    return status;
  }

 private:
  PrinterPorts& ports_;
  int16_t port_;
  KeyboardWaiter& waiter_;
  uint16_t givenUp_ = 0;
};

// One line in the top text row for two seconds. On the graphics screen the picture under
// it comes back afterwards, so the plot stays as it was (and the printout never had it).
void ShowFailureLine(DumpContext& context, const std::string& message) {
  platform::Graphics& graphics = context.graphics;
  platform::Console& console = context.console;
  const bool onPicture = graphics.InGraphicsMode() && console.InGraphicsMode();
  platform::Image under;
  if (onPicture) {
    under = graphics.GetImage(0, 0, graphics.MaxX(),
                              std::min(graphics.MaxY(), platform::FramebufferTextSink::kCellHeight - 1));
  }
  console.SetWindow(1, 1, 80, 25);
  console.GotoXY(1, 1);
  console.ClearToEndOfLine();
  console.Write(context.bellSequence);
  const size_t row = console::RoomFrom(1);
  const size_t width = onPicture ? static_cast<size_t>(graphics.TextSink().TextColumns()) - 1 : row;
  console.Write(console::CutToWidth(message, std::min(width, row)));
  console.Delay(kFailureMessageMs);
  if (onPicture) graphics.PutImage(0, 0, under, platform::PutMode::Copy);
}

std::string FailureMessage(const KeyboardWaiter& waiter, const DumpOutcome& outcome, bool ended,
                           const PrinterPorts& ports) {
  if (waiter.Abandoned()) return "Print abandoned: Esc pressed";
  if (!ended || !outcome.completed || IsFatalStatus(outcome.status)) {
    const std::string& why = ports.LastError();
    return "ERROR: Printer not ready, plot print abandoned" + (why.empty() ? std::string() : ": " + why);
  }
  if (outcome.status == serial_status::kNotOpen) return "ERROR: The serial port is not open: set it up with CFGprint";
  return {};
}

}  // namespace

int16_t DumpScreen(DumpContext& context, const PrinterSettings& settings) {
  platform::Graphics& graphics = context.graphics;
  const bool graphicsOn = graphics.Initialised();
  const platform::ViewportSettings saved = graphics.Viewport();
  if (graphicsOn) graphics.SetViewport(0, 0, graphics.MaxX(), graphics.MaxY(), false);

  std::string message;
  DumpOutcome outcome;
  if (!MagnificationAllowed(settings.xm) || !MagnificationAllowed(settings.ym)) {
    // Out of bounds only from an edited configuration file: too many dots for the printer's counts.
    message = "ERROR: Magnification out of range (0 to 50), plot not printed";
  } else {
    KeyboardWaiter waiter(context.console);
    PortSink sink(context.ports, settings.prt, waiter);
    outcome = EncodeScreen(graphics, settings, sink);
    const bool cutShort = waiter.Abandoned() || !outcome.completed || IsFatalStatus(outcome.status);
    const bool ended = context.ports.EndJob(cutShort);
    message = FailureMessage(waiter, outcome, ended, context.ports);
  }
  if (!message.empty()) ShowFailureLine(context, message);
  if (graphicsOn) graphics.SetViewport(saved.left, saved.top, saved.right, saved.bottom, saved.clip);
  return static_cast<int16_t>(outcome.status);
}

}  // namespace printer
