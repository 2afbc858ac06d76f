#include "draw/mapping.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace draw {

int SaturatingSubtract(int a, int b) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{a} - b, INT_MIN, INT_MAX));
}

int RowOf(int deviceHeight, double y) { return SaturatingSubtract(deviceHeight, ToPixel(y)); }

namespace {

// The axis's range and scale for a world range over its device size; false for a range a
// mapping cannot use: empty, or with a range or scale that is not a finite number (a range so
// small that the scale overflows is as unusable as an empty one).
bool AxisOnto(AxisMapping& axis, const WorldRange& world) {
  const double range = world.high - world.low;
  if (range == 0 || !std::isfinite(range)) return false;
  const double scale = axis.device / range;
  if (!std::isfinite(scale)) return false;
  axis.origin = world.low;
  axis.range = range;
  axis.scale = scale;
  return true;
}

}  // namespace

bool UseWorldWindow(Mapping& mapping, const WorldWindow& window) {
  Mapping candidate = mapping;
  if (!AxisOnto(candidate.x, window.x) || !AxisOnto(candidate.y, window.y)) return false;
  mapping = candidate;
  return true;
}

Mapping MappingOnto(const Mapping& current, int deviceWidth, int deviceHeight, const WorldWindow& window) {
  Mapping mapping = current;
  mapping.x.device = deviceWidth;
  mapping.y.device = deviceHeight;
  UseWorldWindow(mapping, window);
  return mapping;
}

double ClampCoord(double v, double lo, double hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

double Map(const AxisMapping& axis, double v) {
  return ClampCoord((v - axis.origin) * axis.scale, -kDeviceLimit, kDeviceLimit);
}
double Scale(const AxisMapping& axis, double d) { return ClampCoord(d * axis.scale, -kDeviceLimit, kDeviceLimit); }

int ToPixel(double v) {
  if (std::isnan(v)) return 0;
  v = std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
  const double below = std::floor(v);
  const double fraction = v - below;
  double rounded = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) rounded = below + 1;
  return static_cast<int>(std::min(rounded, static_cast<double>(INT_MAX)));
}

ViewportPixel WorldToViewport(const Mapping& mapping, double x, double y) {
  return {ToPixel(Map(mapping.x, x)), RowOf(mapping.y.device, Map(mapping.y, y))};
}

}  // namespace draw
