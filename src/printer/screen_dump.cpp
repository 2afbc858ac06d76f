#include "printer/screen_dump.h"

#include <algorithm>
#include <string>

#include "console/display_text.h"
#include "printer/dump_drivers.h"

namespace printer {

namespace {

constexpr uint8_t kEsc = 27;

// Waits of a port, watching the keyboard: Esc abandons the print; other keys typed while a
// byte waits are dropped. Ports that never wait (a spool file, a parallel printer that
// takes every byte at once) never look at the keyboard, so keys typed ahead stay for after
// the dump; a serial byte always waits its millisecond, so a serial print, minutes long at
// a large magnification, can be abandoned at any byte.
class KeyboardWaiter : public PortWaiter {
 public:
  explicit KeyboardWaiter(platform::Console& console) : console_(console) {}

  bool Wait(int milliseconds) override {
    if (abandoned_) return false;
    console_.Delay(milliseconds);
    return !EscPressed();
  }
  bool EscPressed() {
    while (!abandoned_ && console_.KeyPressed()) abandoned_ = console_.ReadKey() == kEsc;
    return abandoned_;
  }
  bool Abandoned() const { return abandoned_; }

 private:
  platform::Console& console_;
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
    const uint16_t status = waiter_.Abandoned() ? serial_status::kTimeOut : ports_.SendByte(port_, byte, waiter_);
    if (waiter_.Abandoned() || status == platform::printer_status::kTimeOut ||
        status == platform::printer_status::kIoError) {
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

std::string FailureMessage(const KeyboardWaiter& waiter, const DumpOutcome& outcome, const PrinterPorts& ports) {
  if (waiter.Abandoned()) return "Print abandoned: Esc pressed";
  if (!outcome.completed || IsFatalStatus(outcome.status)) {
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
    context.ports.EndJob();
    message = FailureMessage(waiter, outcome, context.ports);
  }
  if (!message.empty()) ShowFailureLine(context, message);
  if (graphicsOn) graphics.SetViewport(saved.left, saved.top, saved.right, saved.bottom, saved.clip);
  return static_cast<int16_t>(outcome.status);
}

}  // namespace printer
