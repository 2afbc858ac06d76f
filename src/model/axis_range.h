#pragma once
// Limits asked for one axis from outside the plot's own dialogue (the command line): either
// end may be left to the automatic scale.

#include <optional>

namespace plot {

struct AxisRange {
  std::optional<double> low;
  std::optional<double> high;
  bool Given() const { return low || high; }
  bool operator==(const AxisRange&) const = default;
};

struct AxisRanges {
  AxisRange x;
  AxisRange y;
  bool operator==(const AxisRanges&) const = default;
};

}  // namespace plot
