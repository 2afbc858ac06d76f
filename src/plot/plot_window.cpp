#include "plot/plot_window.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "draw/mapping.h"

namespace plot {

namespace {

int16_t Pixel(double v) { return static_cast<int16_t>(std::clamp<int>(draw::ToPixel(v), INT16_MIN, INT16_MAX)); }

// The plot area is the window shrunk by the margins at either end.
void UpdatePlotArea(Axis& a) {
  const double size = a.winHigh - a.winLow;
  a.plotLow = Pixel(a.winLow + size * a.marginLow);
  a.plotHigh = Pixel(a.winHigh - size * a.marginHigh);
}

// The plot limits, and the whole window's world limits that put them on the plot-area edges.
void SetAxisLimits(Axis& a, double min, double max) {
  const double inner = 1 - (a.marginLow + a.marginHigh);
  a.fullMin = min - (max - min) * a.marginLow / inner;
  a.fullMax = max + (max - min) * a.marginHigh / inner;
  a.min = min;
  a.max = max;
}

constexpr int kHighestDecade = 308;

// trunc(log10 m) for a finite m > 0, an exact power of ten counting as its exponent even when
// the logarithm rounds just short of it.
int ExponentOf(double m) {
  double l = std::log10(m);
  const double nearest = std::round(l);
  if (std::fabs(l - nearest) < 1e-12) l = nearest;
  return static_cast<int>(std::trunc(l));
}

// TruncLog10 for a decade limit: a magnitude below 1E-16 that is not 0 keeps its own exponent
// (down to the lowest decade), so that tiny data get decades of their own instead of lying
// below an axis that starts at 1E-17.
int DecadeExponent(double value) {
  const double m = std::fabs(value);
  if (m > 0 && m < kTinyMagnitude) return std::max(ExponentOf(m), kLowestDecade + 1);
  return TruncLog10(value);
}

struct Decades {
  int low = 0;
  int high = 0;
};

// The decades around low..high; the lower always below the upper, whatever the limits.
Decades DecadesAround(double low, double high) {
  const double a = low + low / 10000;
  const double b = high - high / 10000;
  Decades d{DecadeExponent(a), DecadeExponent(b) + 1};
  if (d.low <= 0) d.low -= 1;
  d.high = std::min(d.high, kHighestDecade);  // 1E309 is no double
  if (d.low >= d.high) d.low = d.high - 1;
  return d;
}

// Where v lies between from and to, as a fraction of the distance; nothing for an empty or
// unusable distance.
std::optional<double> FractionOf(double v, double from, double to) {
  const double t = (v - from) / (to - from);
  return std::isfinite(t) ? std::optional<double>(t) : std::nullopt;
}

// One linear axis's crossing on the other axis, tested in this order, a later match winning;
// data all at or below zero turn the other axis's ticks and labels to the high side.
void LinearCrossing(AxisSpan span, double& cross, int& otherSide) {
  if (span.high >= 0 && span.low >= 0) cross = span.low;
  if (span.high >= 0 && span.low < 0) cross = 0;
  if (span.high <= 0 && span.low <= 0) {
    cross = span.high;
    otherSide = kHighSide;
  }
}

// A world range from low to high over this many pixels that a mapping can use.
bool MappableRange(double low, double high, int pixels) {
  const double range = high - low;
  return std::isfinite(low) && std::isfinite(high) && range > 0 && std::isfinite(range) &&
         std::isfinite(pixels / range);
}

}  // namespace

void SetPlotMargins(PlotWindow& window, double left, double top, double right, double bottom) {
  window.x.marginLow = left;
  window.x.marginHigh = right;
  window.y.marginLow = bottom;
  window.y.marginHigh = top;
  UpdatePlotArea(window.x);
  UpdatePlotArea(window.y);
}

void SetWorldWindow(PlotWindow& window, AxisSpan x, AxisSpan y) {
  SetAxisLimits(window.x, x.low, x.high);
  SetAxisLimits(window.y, y.low, y.high);
}

// Logarithmic axes keep the exponents of their decade limits.
void ScaleAxis(Axis& a, AxisSpan span) {
  if (!a.IsLog()) {
    SetAxisLimits(a, span.low, span.high);
    return;
  }
  const Decades d = DecadesAround(span.low, span.high);
  a.lowExponent = d.low;
  a.highExponent = d.high;
  SetAxisLimits(a, PowerOfTen(d.low), PowerOfTen(d.high));
}

void SetPlotScale(PlotWindow& window, AxisSpan x, AxisSpan y) {
  ScaleAxis(window.x, x);
  ScaleAxis(window.y, y);
}

void CrossAxesAt(PlotWindow& window, const AxisCrossing& crossing) {
  const auto cross = [](Axis& a, const AxisPlacement& p) { a.cross = a.IsLog() ? a.min : p.cross; };
  cross(window.x, crossing.x);
  cross(window.y, crossing.y);
}

NiceRange NiceAxisRange(double low, double high) {
  if (!std::isfinite(low) || !std::isfinite(high)) return {low, high, 0};
  const bool negLow = low < 0;
  const bool posHigh = high > 0;
  const int e = std::max(TruncLog10(high), TruncLog10(low)) - 1;
  const double p = PowerOfTen(e);
  const double h = high / p;
  const double l = low / p;
  double top = std::trunc(h + (h - l) * 0.05);
  if (top > 0) {
    top += 1;
    if (h <= 0) top = 0;
  }
  double bottom = std::trunc(l - (h - l) * 0.05);
  if (bottom < 0) {
    bottom -= 1;
    if (l >= 0) bottom = 0;
  }
  const double topUnit = std::fabs(top) < 60 ? 5 : 10;
  top = (std::trunc(top / topUnit) + (posHigh ? 1 : 0)) * topUnit;
  const double bottomUnit = std::fabs(bottom) < 60 ? 5 : 10;
  bottom = (std::trunc(bottom / bottomUnit) - (negLow ? 1 : 0)) * bottomUnit;
  const double span = std::fabs(top - bottom);
  double s = 100;
  if (span < 10) {
    s = span / 5;
  } else if (span < 20) {
    s = 2;
  } else if (span < 50) {
    s = 5;
  } else if (span < 80) {
    s = 10;
  } else if (span < 151) {
    s = 20;
  } else if (span < 200) {
    s = 50;
  }
  return {bottom * p, top * p, s * p / 10};
}

AxisCrossing AutoAxisCrossing(const AutoScale& scale) {
  AxisCrossing c;
  if (scale.x.kind == AxisKind::Linear) LinearCrossing(scale.x.span, c.x.cross, c.y.side);
  if (scale.y.kind == AxisKind::Linear) LinearCrossing(scale.y.span, c.y.cross, c.x.side);
  return c;
}

AxisCrossing ChosenLimitsCrossing(const PlotScales& s) {
  const auto cross = [](const ScaleLimits& l) { return l.min <= 0 && 0 <= l.max ? 0.0 : l.min; };
  return {{cross(s.x), kLowSide}, {cross(s.y), kLowSide}};
}

AxisSpan WidenZeroSpan(double low, double high) {
  if (low != high) return {low, high};
  if (low == 0) return {-1, 1};
  const double quarter = std::fabs(low) / 4;
  // Below the smallest normal numbers a quarter may round to nothing; widen by one then.
  if (quarter == 0 || low - quarter == low) return {low - 1, low + 1};
  return {std::max(low - quarter, -DBL_MAX), std::min(low + quarter, DBL_MAX)};
}

double Midpoint(double low, double high) {
  const double sum = low + high;
  return std::isfinite(sum) ? sum / 2 : low / 2 + high / 2;
}

AxisSpan WidenNarrowSpan(double low, double high) {
  constexpr double kNarrowest = 1e-12;      // of the larger magnitude of the two ends
  constexpr double kSmallestSpan = 1e-300;  // the pixel scale overflows a little below 1E-305
  const auto narrow = [](AxisSpan s) {
    const double span = s.high - s.low;
    return !(span > std::max(std::fabs(s.low), std::fabs(s.high)) * kNarrowest) || !(span > kSmallestSpan);
  };
  if (!narrow({low, high})) return {low, high};
  const double middle = Midpoint(low, high);
  const AxisSpan widened = WidenZeroSpan(middle, middle);
  return narrow(widened) ? AxisSpan{middle - 1, middle + 1} : widened;
}

double PowerOfTen(int exponent) {
  return exponent >= 0 ? std::pow(10.0, exponent) : 1.0 / std::pow(10.0, -exponent);
}

bool HasLogarithm(double value) { return std::isfinite(value) && value >= kSmallestLogValue; }

std::optional<double> AreaCoordinate(double value, AxisKind kind) {
  if (kind == AxisKind::Log) return HasLogarithm(value) ? std::optional<double>(std::log10(value)) : std::nullopt;
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

AxisKind EffectiveAxisKind(AxisKind kind, std::span<const double> values) {
  if (kind != AxisKind::Log) return kind;
  return std::any_of(values.begin(), values.end(), HasLogarithm) ? AxisKind::Log : AxisKind::Linear;
}

int TruncLog10(double value) {
  const double m = std::fabs(value);
  if (!(m >= kTinyMagnitude)) return -16;  // NaN too
  if (!std::isfinite(m)) return 308;
  return ExponentOf(m);
}

Axis& AxisAlong(PlotWindow& window, Orientation orientation) {
  return orientation == Orientation::Horizontal ? window.x : window.y;
}

const Axis& AxisAcross(const PlotWindow& window, Orientation orientation) {
  return orientation == Orientation::Horizontal ? window.y : window.x;
}

bool AxisMappable(const Axis& a) {
  const AxisSpan area = AreaSpan(a);
  return MappableRange(a.fullMin, a.fullMax, a.winHigh - a.winLow) &&
         MappableRange(area.low, area.high, a.plotHigh - a.plotLow);
}

AxisSpan AreaSpan(const Axis& a) {
  if (a.IsLog()) return {static_cast<double>(a.lowExponent), static_cast<double>(a.highExponent)};
  return {a.min, a.max};
}

draw::WorldWindow FullWindowLimits(const PlotWindow& w) {
  return {{w.x.fullMin, w.x.fullMax}, {w.y.fullMin, w.y.fullMax}};
}

draw::WorldWindow PlotAreaLimits(const PlotWindow& w) {
  return {AreaSpan(w.x), AreaSpan(w.y)};
}

std::optional<double> ScreenOf(const Axis& a, double value) {
  const std::optional<double> v = AreaCoordinate(value, a.kind);
  const AxisSpan area = AreaSpan(a);
  const std::optional<double> t = v ? FractionOf(*v, area.low, area.high) : std::nullopt;
  if (!t) return std::nullopt;
  return a.plotLow + *t * (a.plotHigh - a.plotLow);
}

double DataAt(const Axis& a, double pixel) {
  const AxisSpan area = AreaSpan(a);
  const double t = FractionOf(pixel, a.plotLow, a.plotHigh).value_or(0);
  const double v = area.low + t * (area.high - area.low);
  return a.IsLog() ? std::pow(10.0, v) : v;
}

void SetWindowRectangle(PlotWindow& w, int left, int top, int right, int bottom) {
  w.x.kind = AxisKind::Linear;
  w.y.kind = AxisKind::Linear;
  w.x.winLow = static_cast<int16_t>(left);
  w.x.winHigh = static_cast<int16_t>(right);
  w.y.winLow = static_cast<int16_t>(bottom);
  w.y.winHigh = static_cast<int16_t>(top);
  UpdatePlotArea(w.x);
  UpdatePlotArea(w.y);
  SetWorldWindow(w, {0, 1000}, {0, 1000});
}

void DefinePlotWindow(PlotCanvas& canvas, int left, int top, int right, int bottom) {
  SetWindowRectangle(canvas.window, left, top, right, bottom);
  canvas.mapping.x.device = right - left;
  canvas.mapping.y.device = bottom - top;
}

LayoutRect WindowRegion(const PlotWindow& w) { return {w.x.winLow, w.y.winHigh, w.x.winHigh, w.y.winLow}; }

LayoutRect PlotAreaRegion(const PlotWindow& w) { return {w.x.plotLow, w.y.plotHigh, w.x.plotHigh, w.y.plotLow}; }

draw::Mapping WindowMapping(const PlotCanvas& canvas, const draw::WorldWindow& world) {
  const PlotWindow& w = canvas.window;
  return draw::MappingOnto(canvas.mapping, w.x.winHigh - w.x.winLow, w.y.winLow - w.y.winHigh, world);
}

draw::Mapping FullWindowMapping(const PlotCanvas& canvas) {
  return WindowMapping(canvas, FullWindowLimits(canvas.window));
}

draw::Mapping PlotAreaMapping(const PlotCanvas& canvas) {
  const PlotWindow& w = canvas.window;
  return draw::MappingOnto(FullWindowMapping(canvas), w.x.plotHigh - w.x.plotLow, w.y.plotLow - w.y.plotHigh,
                           PlotAreaLimits(w));
}

void SelectFullWindowMapping(PlotCanvas& canvas) { canvas.mapping = FullWindowMapping(canvas); }

RegionPoint RegionPointOf(const draw::Mapping& mapping, WorldPoint point) {
  return {draw::Map(mapping.x, point.x), draw::Map(mapping.y, point.y)};
}

}  // namespace plot
