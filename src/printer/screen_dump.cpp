#include "printer/screen_dump.h"

#include <algorithm>
#include <string>

#include "format/text_fitting.h"
#include "printer/dump_drivers.h"
#include "platform/ports/print_job.h"

namespace printer {

namespace {

// The print job as the drivers' byte sink.
class JobSink : public ByteSink {
 public:
  explicit JobSink(platform::PrintJob& job) : job_(job) {}
  PortStatus Send(uint8_t byte) override { return job_.Send(byte); }

 private:
  platform::PrintJob& job_;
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
  const size_t row = format::RoomFrom(1);
  const size_t width = onPicture ? static_cast<size_t>(graphics.TextSink().TextColumns()) - 1 : row;
  console.Write(format::CutToWidth(message, std::min(width, row)));
  console.Delay(kFailureMessageMs);
  if (onPicture) graphics.PutImage(0, 0, under, platform::PutMode::Copy);
}

std::string FailureMessage(const platform::PrintJob& job, const DumpOutcome& outcome, bool ended) {
  if (job.Abandoned()) return "Print abandoned: Esc pressed";
  if (!ended || !outcome.completed || platform::EndsPrint(outcome.status)) {
    const std::string& why = job.LastError();
    return "ERROR: Printer not ready, plot print abandoned" + (why.empty() ? std::string() : ": " + why);
  }
  if (outcome.status == PortStatus::NotOpen) return "ERROR: The serial port is not open: set it up with CFGprint";
  return {};
}

}  // namespace

int16_t DumpScreen(DumpContext& context, const config::PrinterSettings& settings) {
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
    platform::PrintJob job(context.console, context.ports, settings.prt);
    JobSink sink(job);
    outcome = EncodeScreen(graphics, settings, sink);
    const bool ended = job.End(outcome.completed && !platform::EndsPrint(outcome.status));
    message = FailureMessage(job, outcome, ended);
  }
  if (!message.empty()) ShowFailureLine(context, message);
  if (graphicsOn) graphics.SetViewport(saved.left, saved.top, saved.right, saved.bottom, saved.clip);
  return static_cast<int16_t>(platform::BiosStatusWord(outcome.status, platform::IsSerialPort(settings.prt)));
}

}  // namespace printer
