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

}  // namespace

void ShowTopLine(DumpContext& context, const std::string& message, std::string_view bell) {
  platform::Graphics& graphics = context.graphics;
  platform::Console& console = context.console;
  const bool onPicture = graphics.InGraphicsMode() && console.InGraphicsMode();
  console.SetWindow(1, 1, 80, 25);
  console.GotoXY(1, 1);
  console.ClearToEndOfLine();
  console.Write(bell);
  const size_t row = format::RoomFrom(1);
  const size_t width = onPicture ? static_cast<size_t>(graphics.TextSink().TextColumns()) - 1 : row;
  console.Write(format::CutToWidth(message, std::min(width, row)));
}

namespace {

DumpReport Failure(const platform::PrintJob& job, const DumpOutcome& outcome, bool ended) {
  const std::string& why = job.LastError();
  if (job.Abandoned()) return {DumpResult::kAbandoned, "Print abandoned: Esc pressed"};
  if (!ended || !outcome.completed || platform::EndsPrint(outcome.status)) {
    // Short before the reason: a block picture in 80 columns has 64 for the line.
    return {DumpResult::kFailed, "Print failed" + (why.empty() ? std::string() : ": " + why)};
  }
  if (outcome.status == PortStatus::NotOpen) {
    return {DumpResult::kPortNotOpen, "ERROR: The serial port is not open: set it up with CFGprint"};
  }
  return {DumpResult::kPrinted, job.LastNotice()};
}

}  // namespace

DumpReport DumpScreen(DumpContext& context, const config::PrinterSettings& settings) {
  platform::Graphics& graphics = context.graphics;
  const bool graphicsOn = graphics.Initialised();
  const platform::ViewportSettings saved = graphics.Viewport();
  if (graphicsOn) graphics.SetViewport(0, 0, graphics.MaxX(), graphics.MaxY(), false);

  DumpReport report;
  bool waitingShown = false;
  if (!MagnificationAllowed(settings.xm) || !MagnificationAllowed(settings.ym)) {
    // Out of bounds only from an edited configuration file: too many dots for the printer's counts.
    report = {DumpResult::kBadMagnification, "ERROR: Magnification out of range (0 to 50), plot not printed"};
  } else {
    platform::PrintJob job(context.console, context.ports, settings.prt);
    job.OnWaiting([&] {
      waitingShown = true;
      ShowTopLine(context, std::string(platform::kWaitingLine), {});
    });
    JobSink sink(job);
    const DumpOutcome outcome = EncodeScreen(graphics, settings, sink);
    const bool ended = job.End(outcome.completed && !platform::EndsPrint(outcome.status));
    report = Failure(job, outcome, ended);
  }
  if (report.result != DumpResult::kPrinted) {
    ShowTopLine(context, report.message, context.bellSequence);
  } else if (!report.message.empty() || waitingShown) {
    ShowTopLine(context, report.message.empty() ? "Plot printed" : report.message, {});
  }
  if (graphicsOn) graphics.SetViewport(saved.left, saved.top, saved.right, saved.bottom, saved.clip);
  return report;
}

}  // namespace printer
