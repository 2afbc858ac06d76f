#include "dialogs/print_listing.h"

#include <string_view>

#include "data/data_listing_print.h"
#include "platform/ports/print_job.h"

namespace dialogs {

namespace {

constexpr int kMessagePauseMs = 2000;
constexpr int16_t kLpt1 = 0;

// Every line of the listing in order; false at the first that ends the print.
bool SendLines(platform::PrintJob& job, std::string_view listing) {
  while (!listing.empty()) {
    const size_t end = listing.find('\n');
    const size_t length = end == std::string_view::npos ? listing.size() : end + 1;
    if (platform::EndsPrint(job.SendText(listing.substr(0, length)))) return false;
    listing.remove_prefix(length);
  }
  return true;
}

}  // namespace

// The command before may have left the status line's short window; the main screen that
// follows redraws the whole screen anyway.
void ShowTopLine(platform::Console& console, std::string_view line) {
  console.SetWindow(1, 1, 80, 1);
  console.GotoXY(1, 1);
  console.ClearToEndOfLine();
  console.WriteGlyphs(line);
}

void PrintDataListing(platform::Console& console, const data::DataSet& data, const data::FitLines* fit,
                      platform::PrinterPorts& ports) {
  platform::PrintJob job(console, ports, kLpt1);
  bool waitingShown = false;
  job.OnWaiting([&] {
    waitingShown = true;
    ShowTopLine(console, platform::kWaitingLine);
  });
  const bool sent = SendLines(job, data::FormatDataListing(data, fit));
  const bool printed = job.End(sent) && sent;
  if (printed && !waitingShown && job.LastNotice().empty()) return;
  if (printed) {
    ShowTopLine(console, job.LastNotice().empty() ? "Listing printed" : job.LastNotice());
  } else {
    console.Alert();
    ShowTopLine(console, job.Abandoned() ? "Print abandoned: Esc pressed" : data::PrinterFailureMessage(job.LastError()));
  }
  console.Delay(kMessagePauseMs);
}

}  // namespace dialogs
