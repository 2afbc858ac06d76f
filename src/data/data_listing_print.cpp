#include "data/data_listing_print.h"

#include <string_view>

#include "console/display_text.h"
#include "platform/cp437.h"

namespace data {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kFormFeed = 12;
constexpr int kMessagePauseMs = 2000;

}  // namespace

std::string PrinterFailureMessage(std::string_view systemReason) {
  return console::CutToWidth("ERROR: Printer not ready, listing abandoned: " + platform::Utf8ToCp437(systemReason),
                             console::RoomFrom(1));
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
                      platform::PrinterDevice& printer) {
  const std::string listing = FormatDataListing(data, fit);
  std::string_view rest = listing;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const size_t length = end == std::string_view::npos ? rest.size() : end + 1;
    if (printer.Write(rest.substr(0, length)) != platform::printer_status::kReady) {
      // The command before may have left the status line's short window; the main screen
      // that follows redraws the whole screen anyway.
      console.SetWindow(1, 1, 80, 1);
      console.GotoXY(1, 1);
      console.ClearToEndOfLine();
      console.Alert();
      console.WriteGlyphs(PrinterFailureMessage(printer.LastError()));
      console.Delay(kMessagePauseMs);
      return;
    }
    rest.remove_prefix(length);
  }
}

}  // namespace data
