#include "printer/screen_dump.h"

#include <algorithm>
#include <string>

#include "printer/dump_drivers.h"

namespace printer {

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kMessageColour = 15;

// Waits of a port that is not ready, watching the keyboard: Esc abandons the print; other
// keys typed while the printer is not ready are dropped. A ready printer is never held up
// by the keyboard, and keys typed ahead then stay for after the dump.
class KeyboardWaiter : public PortWaiter {
 public:
  explicit KeyboardWaiter(platform::Console& console) : console_(console) {}

  bool Wait(int milliseconds) override {
    if (abandoned_) return false;
    console_.Delay(milliseconds);
    return !EscPressed();
  }
  void Pause(int milliseconds) override { console_.Delay(milliseconds); }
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

// One line in the top text row of the graphics screen for two seconds, then the picture
// under it is put back, so the plot stays as it was.
void ShowFailureLine(DumpContext& context, const std::string& message) {
  platform::Graphics& graphics = context.graphics;
  platform::Console& console = context.console;
  console.Write(context.bellSequence);
  if (!graphics.InGraphicsMode()) {
    console.WriteLine(message);
    console.Delay(kFailureMessageMs);
    return;
  }
  platform::GraphicsTextSink& text = graphics.TextSink();
  const int bottom = std::min(graphics.MaxY(), platform::FramebufferTextSink::kCellHeight - 1);
  const platform::Image under = graphics.GetImage(0, 0, graphics.MaxX(), bottom);
  text.ClearCells(1, 1, text.TextColumns());
  for (int i = 0; i < static_cast<int>(message.size()) && i < text.TextColumns(); ++i) {
    text.PutGlyph(i + 1, 1, static_cast<uint8_t>(message[i]), kMessageColour);
  }
  console.Delay(kFailureMessageMs);
  graphics.PutImage(0, 0, under, platform::PutMode::Copy);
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
