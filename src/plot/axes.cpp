#include "plot/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw/mapping.h"
#include "format/number_format.h"
#include "platform/cp437.h"
#include "plot/axis_steps.h"

namespace plot {

namespace {

constexpr int kMaxDecimals = 20;
constexpr int kShortScientificWidth = 10;  // the scientific form with two significant digits
// From 1E17 on, a number written in full has more digits than a double holds: those beyond
// are noise (1E23 would read 99999999999999991611392), so such labels take the scientific form.
constexpr int kExactDigits = 17;

double SideSign(int side) { return side == kLowSide ? 1.0 : -1.0; }

int16_t ToCount(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int16_t>(std::clamp(std::round(v), 0.0, 32767.0));
}

// Pixels between the plot area's edges along the axis.
int PlotPixels(const Axis& a) { return std::abs(a.plotHigh - a.plotLow); }

// Where the axes differ when drawn: tick, long tick and label distance as fractions of the
// other axis's range.
struct AxisLook {
  double tick = 0;
  double labelTick = 0;
  double labelGap = 0;
};
constexpr AxisLook kHorizontalLook{0.015, 0.03, 0.035};
constexpr AxisLook kVerticalLook{0.01, 0.015, 0.02};

const AxisLook& LookOf(Orientation o) { return o == Orientation::Horizontal ? kHorizontalLook : kVerticalLook; }

// One axis being drawn: the surface, the window's region and full-window mapping, the axis
// and the other one, and the screen colour of its lines, ticks and labels.
struct AxisPen {
  Canvas& surface;
  LayoutRect region;
  draw::Mapping mapping;
  Orientation orientation;
  Axis& along;
  const Axis& across;
  int colour;

  WorldPoint At(double a, double b) const { return PointAt(orientation, a, b); }
  void Line(WorldPoint from, WorldPoint to, ColourRole role) const {
    surface.DrawLine(region, RegionPointOf(mapping, from), RegionPointOf(mapping, to), Stroke{Colour{role, colour}});
  }
  // A tick across the axis at `a`, from `b` on the other axis by length towards its low end;
  // drawn only when `a` lies within the axis's limits.
  void Tick(double a, double b, double length) const {
    if (a < along.min || a > along.max) return;
    Line(At(a, b), At(a, b - length), ColourRole::Tick);
  }
};

AxisPen PenFor(PlotCanvas& c, Orientation o, int colour) {
  return {c.surface, WindowRegion(c.window), FullWindowMapping(c), o, AxisAlong(c.window, o),
          AxisAcross(c.window, o), colour};
}

// Smallest and largest of the first n values; on a logarithmic axis of those it can show.
// Without any such value, a logarithmic axis turns linear (kind becomes Linear).
AxisSpan DataExtremes(std::span<const double> values, int n, AxisKind& kind) {
  const auto count = static_cast<std::size_t>(std::clamp<int>(n, 0, static_cast<int>(values.size())));
  const std::span<const double> used = values.first(count);
  kind = EffectiveAxisKind(kind, used);
  const bool isLog = kind == AxisKind::Log;
  bool any = false;
  AxisSpan span;
  for (double v : used) {
    if (isLog ? !HasLogarithm(v) : !std::isfinite(v)) continue;
    if (!any) span = {v, v};
    span.low = std::min(span.low, v);
    span.high = std::max(span.high, v);
    any = true;
  }
  return span;
}

// The screen's fixed form, as short as possible: rounded half up, no "-" before a zero.
std::string FixedText(double value, int decimals) {
  return format::FormatFixed(value, 0, std::clamp(decimals, 0, kMaxDecimals));
}

// Two significant digits: a blank or "-", d.d, "E", the exponent's sign and four digits.
std::string ShortScientificText(double value) { return format::FormatScientific(value, kShortScientificWidth); }

void DrawLinearAxis(const AxisPen& p, double step, double length) {
  Axis& a = p.along;
  const double at = p.across.cross;
  p.Line(p.At(a.min, at), p.At(a.max, at), ColourRole::Axis);
  step = ReachableStep(step, a.max - a.min, PlotPixels(a));
  a.tickCount = step > 0 ? ToCount((a.max - a.min) / step) : 0;
  a.tickStep = step;
  ForEachStep(a.cross, step, a.min, a.max, false, [&](double v) { p.Tick(v, at, length); });
}

// Ten ticks per decade, long ones at the decade boundaries; tick(position, length) draws one.
// Decades too narrow for ten ticks a pixel apart get only their boundary ticks.
template <typename Tick>
void DecadeTicks(double low, double decadeWidth, int decades, int pixels, double shortLength, Tick tick) {
  const int step = decades * 10 > pixels ? 9 : 1;
  for (int i = 0; i < decades; ++i) {
    for (int j = 1; j <= 10; j += step) {
      const double at = low + i * decadeWidth + decadeWidth * kDecadeTickFractions[static_cast<std::size_t>(j - 1)];
      tick(at, j % 9 == 1 ? 2 * shortLength : shortLength);
    }
  }
}

// A logarithmic axis lies on the other axis's lower limit, whatever the crossing holds.
void DrawLogAxis(const AxisPen& p, double shortLength) {
  Axis& a = p.along;
  const double at = p.across.min;
  p.Line(p.At(a.min, at), p.At(a.max, at), ColourRole::Axis);
  const int decades = std::max(a.highExponent - a.lowExponent, 1);
  a.tickCount = static_cast<int16_t>(std::min(decades, 32767));
  a.tickStep = (a.max - a.min) / decades;
  DecadeTicks(a.min, a.tickStep, decades, PlotPixels(a), shortLength,
              [&](double v, double length) { p.Tick(v, at, length); });
}

// Horizontally centred under (over) the X axis, right (left) of the Y axis.
TextStyle LabelStyle(Orientation o, int side, int colour) {
  TextStyle style{.colour = Colour{ColourRole::Label, colour}, .font = FontRole::Label};
  if (o == Orientation::Horizontal) {
    style.horizontal = HorizontalAlign::Centre;
    style.vertical = side == kLowSide ? VerticalAlign::Top : VerticalAlign::Bottom;
  } else {
    style.horizontal = side == kLowSide ? HorizontalAlign::Right : HorizontalAlign::Left;
    style.vertical = VerticalAlign::Centre;
  }
  return style;
}

// One label with its long tick at `a` on the axis, `b` on the other one, the text formatted
// from value; nothing for a position outside the axis's limits.
void PutLabel(const AxisPen& p, double a, double b, double value, int side) {
  const Axis& axis = p.along;
  if (a < axis.min || a > axis.max) return;
  const std::string text = FormatAxisNumber(value, axis.min, axis.max, axis.labelStep, axis.kind);
  const double extent = p.across.max - p.across.min;
  const AxisLook& look = LookOf(p.orientation);
  p.Tick(a, b, extent * look.labelTick * SideSign(side));
  const WorldPoint at = p.At(a, b - extent * look.labelGap * SideSign(side));
  p.surface.DrawText(p.region, RegionPointOf(p.mapping, at), TextRun{text}, LabelStyle(p.orientation, side, p.colour));
}

// Text at (x, y) of the whole window counted 0..1000 on both axes.
void PutTitleRun(PlotCanvas& c, double x, double y, const TextRun& run, const TextStyle& style) {
  const draw::Mapping square = WindowMapping(c, draw::WorldWindow{{0, 1000}, {0, 1000}});
  c.surface.DrawText(WindowRegion(c.window), RegionPointOf(square, {x, y}), run, style);
}

// A title as the user wrote it: its code-page form on the screen, its UTF-8 for surfaces that
// speak Unicode.
void DrawTitle(PlotCanvas& c, std::string_view written, TextDirection direction, double x, double y,
               HorizontalAlign horizontal, VerticalAlign vertical, int colour) {
  const std::string screen = platform::TextToCp437(written);
  const std::string unicode = platform::TextToUtf8(written);
  PutTitleRun(c, x, y, TextRun{screen, unicode},
              TextStyle{Colour{ColourRole::Title, colour}, FontRole::Title, horizontal, vertical, direction});
}

}  // namespace

AutoAxis AutoScaleAxis(std::span<const double> values, int n, AxisKind kind, const AxisRange& range) {
  AutoAxis a;
  a.kind = kind;
  const AxisSpan extremes = DataExtremes(values, n, a.kind);
  if (a.kind == AxisKind::Log) {
    a.span = WidenZeroSpan(extremes.low, extremes.high);
    if (range.low && HasLogarithm(*range.low)) a.span.low = *range.low;
    if (range.high && HasLogarithm(*range.high)) a.span.high = *range.high;
    if (!(a.span.low < a.span.high)) a.span.high = a.span.low * 10;
    return a;
  }
  // Equal values (one point, or all alike) are rounded as any range is, which gives them
  // room: 5..5 becomes 5..5.5. Only all-zero data have no scale of their own.
  a.span = extremes.low == 0 && extremes.high == 0 ? WidenZeroSpan(0, 0) : extremes;
  const NiceRange nice = NiceAxisRange(a.span.low, a.span.high);
  a.span = {nice.low, nice.high};
  a.step = nice.step;
  if (!range.Given()) return a;
  const double width = nice.high - nice.low;
  a.span = {range.low.value_or(nice.low), range.high.value_or(nice.high)};
  // An end given beyond the data's other end: the automatic width from the given one.
  if (!(a.span.low < a.span.high)) {
    a.span = range.low ? AxisSpan{a.span.low, a.span.low + width} : AxisSpan{a.span.high - width, a.span.high};
  }
  a.step = NiceAxisRange(0, a.span.high - a.span.low).step;
  return a;
}

AutoScale AutoScaleLimits(std::span<const double> xs, std::span<const double> ys, int n, const PlotWindow& window,
                          const AxisRanges& ranges) {
  return {AutoScaleAxis(xs, n, window.x.kind, ranges.x), AutoScaleAxis(ys, n, window.y.kind, ranges.y)};
}

void AutoScaleAxes(PlotCanvas& c, std::span<const double> xs, std::span<const double> ys, int n, int colour,
                   const AxisRanges& ranges) {
  PlotWindow& w = c.window;
  const AutoScale a = AutoScaleLimits(xs, ys, n, w, ranges);
  w.x.kind = a.x.kind;
  w.y.kind = a.y.kind;
  const AxisCrossing cross = AutoAxisCrossing(a);
  SetPlotScale(w, a.x.span, a.y.span);
  CrossAxesAt(w, cross);
  DrawAxis(c, Orientation::Vertical, a.y.step, cross.y.side, colour);
  DrawAxis(c, Orientation::Horizontal, a.x.step, cross.x.side, colour);
  const int nX = PlotPixels(w.x) > 400 ? 10 : 20;
  const int nY = PlotPixels(w.y) >= 75 ? 10 : 20;
  LabelAxis(c, Orientation::Vertical, nY, cross.y.side, colour);
  LabelAxis(c, Orientation::Horizontal, nX, cross.x.side, colour);
}

void DrawAxis(PlotCanvas& c, Orientation orientation, double step, int side, int colour) {
  const AxisPen p = PenFor(c, orientation, colour);
  const double length = (p.across.max - p.across.min) * LookOf(orientation).tick * SideSign(side);
  if (p.along.IsLog()) {
    DrawLogAxis(p, length);
  } else {
    DrawLinearAxis(p, step, length);
  }
}

void LabelAxis(PlotCanvas& c, Orientation orientation, int n, int side, int colour) {
  const AxisPen p = PenFor(c, orientation, colour);
  Axis& a = p.along;
  const Axis& b = p.across;
  if (a.IsLog()) {
    a.labelStep = a.tickStep;
    for (int i = 0; i <= a.tickCount; ++i) {
      PutLabel(p, a.min + i * a.labelStep, b.cross, PowerOfTen(a.lowExponent + i), side);
    }
  } else {
    a.labelStep = std::max(n, 1) * a.tickStep;
    const bool onEdge = side == kLowSide ? b.cross == b.min : b.cross == b.max;
    ForEachStep(a.cross, a.labelStep, a.min, a.max, onEdge, [&](double v) { PutLabel(p, v, b.cross, v, side); });
  }
}

std::string FormatAxisNumber(double value, double low, double high, double labelStep, AxisKind kind) {
  int m = 0, d = 0;
  if (kind == AxisKind::Log) {
    m = d = TruncLog10(value);
  } else {
    m = TruncLog10(std::fabs(low) > std::fabs(high) ? low : high);
    d = TruncLog10(labelStep) - 1;
  }
  const auto withSuffix = [&](double divisor, int shift, const char* suffix) {
    const int digits = d - shift;
    return FixedText(value / divisor, digits < 0 ? -digits : 1) + suffix;
  };
  if (m >= -4 && m <= 2) return withSuffix(1, 0, "");
  if (m >= 3 && m <= 5) return withSuffix(1e3, 3, "k");
  if (m >= 6 && m <= 8) return withSuffix(1e6, 6, "m");
  if (m >= 9 && m <= 11) return withSuffix(1e9, 9, "b");
  return d >= 0 && m < kExactDigits ? FixedText(value, d) : ShortScientificText(value);
}

void PutTitleText(PlotCanvas& c, double x, double y, std::string_view text, const TextStyle& style) {
  PutTitleRun(c, x, y, TextRun{text}, style);
}

void DrawPlotTitle(PlotCanvas& c, std::string_view text, int colour) {
  DrawTitle(c, text, TextDirection::Horizontal, 500, 980, HorizontalAlign::Centre, VerticalAlign::Top, colour);
}

void DrawAxisTitle(PlotCanvas& c, Orientation orientation, std::string_view text, int colour) {
  if (orientation == Orientation::Horizontal) {
    DrawTitle(c, text, TextDirection::Horizontal, 500, 15, HorizontalAlign::Centre, VerticalAlign::Bottom, colour);
  } else {
    DrawTitle(c, text, TextDirection::Upwards, 35, 500, HorizontalAlign::Centre, VerticalAlign::Centre, colour);
  }
}

}  // namespace plot
