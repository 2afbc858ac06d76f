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

void PrintDataListing(platform::Console& console, const data::DataSet& data, const data::FitLines* fit,
                      platform::PrinterPorts& ports) {
  platform::PrintJob job(console, ports, kLpt1);
  const bool sent = SendLines(job, data::FormatDataListing(data, fit));
  if (job.End(sent) && sent) return;
  // The command before may have left the status line's short window; the main screen that
  // follows redraws the whole screen anyway.
  console.SetWindow(1, 1, 80, 1);
  console.GotoXY(1, 1);
  console.ClearToEndOfLine();
  console.Alert();
  console.WriteGlyphs(data::PrinterFailureMessage(job.LastError()));
  console.Delay(kMessagePauseMs);
}

}  // namespace dialogs
