#pragma once
// Walking an axis in whole steps from its crossing point, bounded however fine the step is
// and however far the crossing lies: the tick, label and grid loops all go through here.

#include <algorithm>
#include <cmath>

namespace plot {

// A step that leaves at least one pixel between neighbours: a finer one is coarsened to a
// whole multiple of itself. 0 for a step that is not a positive finite number.
inline double ReachableStep(double step, double span, int pixels) {
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(span)) return 0;
  const double count = std::fabs(span) / step;
  const double limit = std::max(pixels, 1);
  if (count > limit) step *= std::ceil(count / limit);
  return std::isfinite(step) ? step : 0;
}

// Calls visit(origin + k × step) for k = 1, 2, ... within lo..hi, then visit(origin − k × step)
// likewise (and visit(origin) first when withOrigin). A position that misses an end by
// rounding only is taken as that end, so the last tick of 0..1 in steps of 0.1 is not lost.
template <typename Visit>
void ForEachStep(double origin, double step, double lo, double hi, bool withOrigin, Visit visit) {
  constexpr double kSlack = 1e-9;  // of one step
  constexpr double kMaxVisits = 4096;
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(origin) || !(lo <= hi)) return;
  const auto at = [&](double k) { return std::clamp(origin + k * step, lo, hi); };
  if (withOrigin && origin >= lo && origin <= hi) visit(origin);
  const auto walk = [&](double first, double last, double direction) {
    const double count = last - first;
    if (!(count >= 0)) return;  // nothing in range, or not a number
    const int visits = static_cast<int>(std::min(count, kMaxVisits));
    for (int i = 0; i <= visits; ++i) visit(at(direction * (first + i)));
  };
  walk(std::max(1.0, std::ceil((lo - origin) / step - kSlack)), std::floor((hi - origin) / step + kSlack), 1);
  walk(std::max(1.0, std::ceil((origin - hi) / step - kSlack)), std::floor((origin - lo) / step + kSlack), -1);
}

}  // namespace plot
