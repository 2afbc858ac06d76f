#include "data/data_listing_print.h"

#include <string_view>

#include "format/text_fitting.h"
#include "platform/cp437.h"
#include "platform/ports/print_job.h"

namespace data {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kFormFeed = 12;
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

std::string PrinterFailureMessage(std::string_view systemReason) {
  return format::CutToWidth("ERROR: Printer not ready, listing abandoned: " + platform::Utf8ToCp437(systemReason),
                             format::RoomFrom(1));
}

std::string FormatDataListing(const DataSet& data, const FitLines* fit) {
  std::string text = std::string(kLineEnd) + kLineEnd + kTableHeader + kLineEnd;
  for (int i = 1; i <= data.count && i <= kMaxPoints; ++i) {
    const bool fitted = fit != nullptr && static_cast<size_t>(i) <= fit->pointLines.size();
    text += (fitted ? fit->pointLines[i - 1] : PointLine(data, i)) + kLineEnd;
  }
  if (fit == nullptr) return text;
  text += kLineEnd;
  for (const std::string& line : fit->coefficientLines) text += line + kLineEnd;
  text += kFormFeed;
  text += kLineEnd;
  return text;
}

void PrintDataListing(platform::Console& console, const DataSet& data, const FitLines* fit,
                      platform::PrinterPorts& ports) {
  platform::PrintJob job(console, ports, kLpt1);
  const bool sent = SendLines(job, FormatDataListing(data, fit));
  if (job.End(sent) && sent) return;
  // The command before may have left the status line's short window; the main screen that
  // follows redraws the whole screen anyway.
  console.SetWindow(1, 1, 80, 1);
  console.GotoXY(1, 1);
  console.ClearToEndOfLine();
  console.Alert();
  console.WriteGlyphs(PrinterFailureMessage(job.LastError()));
  console.Delay(kMessagePauseMs);
}

}  // namespace data
