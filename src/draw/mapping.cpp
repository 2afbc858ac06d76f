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

WorldWindow MakeWorldWindow(double xMin, double yMin, double xMax, double yMax) { return {xMin, yMin, xMax, yMax}; }

bool UseWorldWindow(Mapping& mapping, const WorldWindow& window) {
  const double xRange = window.xMax - window.xMin;
  const double yRange = window.yMax - window.yMin;
  if (xRange == 0 || yRange == 0 || !std::isfinite(xRange) || !std::isfinite(yRange)) return false;
  const double xScale = mapping.deviceWidth / xRange;
  const double yScale = mapping.deviceHeight / yRange;
  // A range so small that the scale overflows is as unusable as an empty one.
  if (!std::isfinite(xScale) || !std::isfinite(yScale)) return false;
  mapping.xMin = window.xMin;
  mapping.yMin = window.yMin;
  mapping.xRange = xRange;
  mapping.yRange = yRange;
  mapping.xScale = xScale;
  mapping.yScale = yScale;
  return true;
}

Mapping MappingOnto(const Mapping& current, int deviceWidth, int deviceHeight, const WorldWindow& window) {
  Mapping mapping = current;
  mapping.deviceWidth = deviceWidth;
  mapping.deviceHeight = deviceHeight;
  UseWorldWindow(mapping, window);
  return mapping;
}

double ClampCoord(double v, double lo, double hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

double MapX(const Mapping& mapping, double x) {
  return ClampCoord((x - mapping.xMin) * mapping.xScale, -kDeviceLimit, kDeviceLimit);
}
double MapY(const Mapping& mapping, double y) {
  return ClampCoord((y - mapping.yMin) * mapping.yScale, -kDeviceLimit, kDeviceLimit);
}
double ScaleX(const Mapping& mapping, double dx) {
  return ClampCoord(dx * mapping.xScale, -kDeviceLimit, kDeviceLimit);
}
double ScaleY(const Mapping& mapping, double dy) {
  return ClampCoord(dy * mapping.yScale, -kDeviceLimit, kDeviceLimit);
}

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
  return {ToPixel(MapX(mapping, x)), RowOf(mapping.deviceHeight, MapY(mapping, y))};
}

}  // namespace draw
