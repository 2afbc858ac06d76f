#pragma once
// The plot window: where the window and its plot area lie on the screen, which data range each
// axis shows, linear or logarithmic axes, where the axes cross, and the tick and label steps.
// Also the plot scales record that the graph display and the interpolation cursor share, and
// the canvas record every drawing piece of the plot takes.
//
// World coordinates are data units, Y upwards; device coordinates are screen pixels, Y
// downwards. Two mappings: the full-window mapping (each axis's fullMin..fullMax over the
// window, for axes, ticks, labels, titles, border and grids) and the plot-area mapping (the
// plot limits, or their logarithms on a logarithmic axis, over the plot area, for points and
// curves). Both are values the drawing pieces pass on; the drawing layer's own mapping is
// left alone but for SelectFullWindowMapping.

#include <cstdint>
#include <optional>
#include <span>

#include "draw/draw_state.h"
#include "plot/canvas.h"

namespace plot {

// The margins every plot uses (fractions of the window width and height).
inline constexpr double kMarginLeft = 0.15;
inline constexpr double kMarginTop = 0.12;
inline constexpr double kMarginRight = 0.05;
inline constexpr double kMarginBottom = 0.12;
// Magnitudes below this have no usable logarithm and count as 1E-16.
inline constexpr double kTinyMagnitude = 1e-16;
// The lowest decade a logarithmic axis reaches, and the smallest value it shows: one decade
// lower, the whole window's world range (in data units) would be too small for a pixel scale.
inline constexpr int kLowestDecade = -305;
inline constexpr double kSmallestLogValue = 1e-305;

enum class AxisKind { Linear, Log };
// The kind an axis type of the settings stands for: 1 is logarithmic, every other value linear.
inline AxisKind AxisKindOf(int settingsType) { return settingsType == 1 ? AxisKind::Log : AxisKind::Linear; }

// One axis of the plot: the data range it shows and where that lies on the screen, linear or
// logarithmic, where the other axis crosses it, and its tick and label steps. The X axis's low
// end is at the left, the Y axis's at the bottom.
struct Axis {
  // World coordinates of the whole window, derived from the plot limits and the margins.
  double fullMin = 0, fullMax = 1000;
  // The plot area's limits (the axis limits). On a logarithmic axis the decade limits in data
  // units, not their logarithms.
  double min = 0, max = 1000;
  // The margins at the low and high end, fractions of the window's size along this axis.
  double marginLow = 0, marginHigh = 0;
  // Screen column (X) or row (Y) of the window's edges and of the plot area's edges, at the
  // low and the high end: on Y the low end is the lower row, with the larger number.
  int16_t winLow = 0, winHigh = 0;
  int16_t plotLow = 0, plotHigh = 0;
  AxisKind kind = AxisKind::Linear;
  // On a logarithmic axis: the limits are 10 to these powers (set by SetPlotScale), so that
  // decade counts and labels come from whole numbers, not from logarithms of the limits.
  int lowExponent = 0, highExponent = 0;
  // Tick intervals (linear) or decades (logarithmic); written when the axis is drawn.
  int16_t tickCount = 0;
  double cross = 0;  // where on this axis the other one stands
  // Between labelled ticks (linear) or one decade (logarithmic); also the grid spacing.
  double labelStep = 0;
  // Between ticks (linear) or the decade width in world units (logarithmic).
  double tickStep = 0;

  bool IsLog() const { return kind == AxisKind::Log; }
};

struct PlotWindow {
  Axis x{.marginLow = kMarginLeft, .marginHigh = kMarginRight};
  Axis y{.marginLow = kMarginBottom, .marginHigh = kMarginTop};
};

// Which axis a drawing piece works on: the X axis runs across the screen, the Y axis up it.
enum class Orientation { Horizontal, Vertical };
// The axis of that orientation, and the other one.
Axis& AxisAlong(PlotWindow& window, Orientation orientation);
const Axis& AxisAcross(const PlotWindow& window, Orientation orientation);

using WorldPoint = draw::WorldPoint;
// The point at `along` on the axis of that orientation and `across` on the other one.
inline WorldPoint PointAt(Orientation orientation, double along, double across) {
  return orientation == Orientation::Horizontal ? WorldPoint{along, across} : WorldPoint{across, along};
}

// One axis's limits in force for a display and their pixel mapping (the interpolation
// cursor's).
struct ScaleLimits {
  double min = 0, max = 0;  // the data extremes or the limits the user chose
  // Screen column (X) or row (Y) of min and max: on Y the row of min is the larger number.
  int16_t pixelMin = 0, pixelMax = 0;
  double perPixel = 0;  // data units per pixel
};

struct PlotScales {
  ScaleLimits x;  // X
  ScaleLimits y;  // F(X)
  bool chosen = false;  // the user reviewed the limits
};

// What every drawing piece of the plot works on: the surface it draws on, the mapping in force
// (whose scales a world window the drawing layer refuses keeps) and the plot window.
struct PlotCanvas {
  Canvas& surface;
  draw::Mapping& mapping;
  PlotWindow& window;
};

// A low..high range (also the result of widening one).
using AxisSpan = draw::WorldRange;

// Where the axes cross and on which side each axis carries its ticks and labels: 0 (kLowSide)
// below the X axis / left of the Y axis, any other value (kHighSide) above / right.
inline constexpr int kLowSide = 0;
inline constexpr int kHighSide = 1;
struct AxisPlacement {
  double cross = 0;      // where on this axis the other one stands
  int side = kLowSide;   // the side of this axis's ticks and labels
  bool operator==(const AxisPlacement&) const = default;
};
struct AxisCrossing {
  AxisPlacement x;
  AxisPlacement y;
  bool operator==(const AxisCrossing&) const = default;
};

// The automatic scale of one axis: tidy limits and the tick step on a linear axis, the
// extremes of the values it can show on a logarithmic one.
struct AutoAxis {
  AxisSpan span;
  double step = 0;
  AxisKind kind = AxisKind::Linear;
  bool operator==(const AutoAxis&) const = default;
};
struct AutoScale {
  AutoAxis x;
  AutoAxis y;
};

// NiceAxisRange's result: tidy limits around the data and the tick step.
struct NiceRange {
  double low = 0;
  double high = 0;
  double step = 0;
  bool operator==(const NiceRange&) const = default;
};

// ---- Pure geometry and scales -------------------------------------------------------------

// The window rectangle (screen pixels) and the plot area inside its margins; axes reset to
// linear and world limits to 0..1000.
void SetWindowRectangle(PlotWindow& window, int left, int top, int right, int bottom);
// Stores the margins and recomputes the plot-area rectangle; world limits stay.
void SetPlotMargins(PlotWindow& window, double left, double top, double right, double bottom);
// Plot-area limits; the full-window limits follow so that the plot limits fall on the
// plot-area edges.
void SetWorldWindow(PlotWindow& window, AxisSpan x, AxisSpan y);
// The limits to plot: exactly these on a linear axis, whole decades around them on a
// logarithmic one (the lower decade always below the upper one).
void ScaleAxis(Axis& axis, AxisSpan span);
void SetPlotScale(PlotWindow& window, AxisSpan x, AxisSpan y);
// Each axis crossed at the crossing's position, except that a logarithmic axis is crossed at
// its lower decade: zero has no place on it, and its full-window world is not in data units.
void CrossAxesAt(PlotWindow& window, const AxisCrossing& crossing);
// Rounds a data range to tidy limits that never touch the data, and picks the tick step.
NiceRange NiceAxisRange(double low, double high);

// The automatic scale's crossing for the (rounded) limits of two linear axes: at the lower
// limit of positive data, at zero for data on both sides of it, and at the upper limit of data
// all at or below zero, the other axis's ticks and labels then turning to the high side. A
// logarithmic axis takes no part (it crosses at its lower decade, known once it is scaled).
AxisCrossing AutoAxisCrossing(const AutoScale& scale);
// The chosen limits' crossing: at zero when the limits straddle it (or touch it), otherwise at
// the lower limit; both sides low.
AxisCrossing ChosenLimitsCrossing(const PlotScales& scales);

// A range whose ends are equal gets room before it reaches a mapping: 25 % either side of a
// non-zero value (as the one-point rule does), -1..1 around 0. Other ranges are returned as
// they are. The automatic scale passes all-zero data and a logarithmic axis's extremes through
// here, the chosen-limits path its limits through WidenNarrowSpan, which widens the same way.
AxisSpan WidenZeroSpan(double low, double high);

// (low + high) / 2, also where the sum of two values near the largest doubles overflows.
double Midpoint(double low, double high);

// A chosen range whose ends the screen cannot tell apart (closer than a millionth of a
// millionth of their size, or than the pixel scale can resolve) is widened like an empty one,
// around its middle. Other ranges are returned as they are.
AxisSpan WidenNarrowSpan(double low, double high);

// A value a logarithmic axis can show: finite and no smaller than kSmallestLogValue (a
// smaller one counts as zero there).
bool HasLogarithm(double value);
// A value in the plot-area mapping's units: itself (when finite) on a linear axis, its
// logarithm on a logarithmic one; nothing for a value the axis cannot show.
std::optional<double> AreaCoordinate(double value, AxisKind kind);
// The axis kind to use for this display: a logarithmic axis stays logarithmic only when at
// least one of the values can be shown on it; otherwise the axis is drawn linear.
AxisKind EffectiveAxisKind(AxisKind kind, std::span<const double> values);
// trunc(log10 |v|) with magnitudes below 1E-16 counting as -16 and exact powers of ten as
// their exponent even when the logarithm rounds just short of it.
int TruncLog10(double value);
// 10 to a whole power: the decade limits and log-axis labels, as exact as a double allows.
double PowerOfTen(int exponent);

// Whether the drawing layer can map the axis as it is scaled: its whole window's world limits,
// the range between them and its pixel scale are finite, and so are its plot-area mapping's.
// On a linear axis data near the largest doubles leave no room for the margins.
bool AxisMappable(const Axis& axis);

// The axis's world range in the plot-area mapping: the logarithms of the decade limits on a
// logarithmic axis.
AxisSpan AreaSpan(const Axis& axis);
// World windows of the two mappings.
draw::WorldWindow FullWindowLimits(const PlotWindow& window);
draw::WorldWindow PlotAreaLimits(const PlotWindow& window);

// Screen column (X) / row (Y, rows downwards) of a data value through the plot-area mapping,
// logarithmic on a logarithmic axis; nothing for a value the axis cannot show. The inverse
// gives the data value at a screen column / row.
std::optional<double> ScreenOf(const Axis& axis, double value);
double DataAt(const Axis& axis, double pixel);

// ---- On the canvas ---------------------------------------------------------------------

// SetWindowRectangle, and the mapping's device size set to the window's.
void DefinePlotWindow(PlotCanvas& canvas, int left, int top, int right, int bottom);
// The window and the plot area as regions of the canvas.
LayoutRect WindowRegion(const PlotWindow& window);
LayoutRect PlotAreaRegion(const PlotWindow& window);
// A world window over the plot window; one the drawing layer refuses keeps the scales of the
// mapping in force.
draw::Mapping WindowMapping(const PlotCanvas& canvas, const draw::WorldWindow& world);
// The full-window limits over the window, and the plot-area limits over the plot area (a
// refused plot-area window keeps the full-window scales).
draw::Mapping FullWindowMapping(const PlotCanvas& canvas);
draw::Mapping PlotAreaMapping(const PlotCanvas& canvas);
// Makes the full-window mapping the mapping in force.
void SelectFullWindowMapping(PlotCanvas& canvas);
// Where the mapping puts a world point in its region, not rounded.
RegionPoint RegionPointOf(const draw::Mapping& mapping, WorldPoint point);

}  // namespace plot
