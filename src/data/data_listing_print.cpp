#include "data/data_listing_print.h"

#include <string>
#include <string_view>

#include "format/text_fitting.h"
#include "platform/cp437.h"

namespace data {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kFormFeed = 12;

}  // namespace

std::string PrinterFailureMessage(std::string_view systemReason) {
  return format::CutToWidth("ERROR: Print failed: " + platform::Utf8ToCp437(systemReason), format::RoomFrom(1));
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

}  // namespace data
