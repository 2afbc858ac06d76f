#pragma once
// The plot window: where the window and its plot area lie on the screen, which data range each
// axis shows, linear or logarithmic axes, where the axes cross, and the tick and label steps.
// Also the plot scales record that the graph display and the interpolation cursor share, and
// the canvas record every drawing piece of the plot takes.
//
// World coordinates are data units, Y upwards; device coordinates are screen pixels, Y
// downwards. Two mappings: the full-window mapping (fullXMin..fullXMax over the window, for
// axes, ticks, labels, titles, border and grids) and the plot-area mapping (the plot limits, or
// their logarithms on a logarithmic axis, over the plot area, for points and curves).

#include <cstdint>
#include <optional>
#include <span>

#include "draw/draw_state.h"
#include "platform/raster/graphics.h"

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

struct PlotWindow {
  // World coordinates of the whole window, derived from the plot limits and the margins.
  double fullXMin = 0, fullYMin = 0, fullXMax = 1000, fullYMax = 1000;
  // The plot area's limits (the axis limits). On a logarithmic axis the decade limits in data
  // units, not their logarithms.
  double xMin = 0, yMin = 0, xMax = 1000, yMax = 1000;
  double marginLeft = kMarginLeft, marginBottom = kMarginBottom;
  double marginRight = kMarginRight, marginTop = kMarginTop;
  int16_t plotLeft = 0, plotBottom = 0, plotRight = 0, plotTop = 0;
  int16_t winLeft = 0, winBottom = 0, winRight = 0, winTop = 0;
  bool logX = false, logY = false;
  // On a logarithmic axis: the limits are 10 to these powers (set by SetPlotScale), so that
  // decade counts and labels come from whole numbers, not from logarithms of the limits.
  int xLowExponent = 0, xHighExponent = 0, yLowExponent = 0, yHighExponent = 0;
  // Tick intervals (linear) or decades (logarithmic); written when the axis is drawn.
  int16_t xTickCount = 0, yTickCount = 0;
  double xCross = 0;  // X at which the Y axis stands
  double yCross = 0;  // Y at which the X axis stands
  // Between labelled ticks (linear) or one decade (logarithmic); also the grid spacing.
  double xLabelStep = 0, yLabelStep = 0;
  // Between ticks (linear) or the decade width in world units (logarithmic).
  double xTickStep = 0, yTickStep = 0;
};

// The limits in force for one display and their pixel mapping (the interpolation cursor's).
struct PlotScales {
  double minX = 0, maxX = 0;  // X limits: the data extremes or the limits the user chose
  double minY = 0, maxY = 0;  // likewise for F(X)
  bool chosen = false;        // the user reviewed the limits
  int16_t pxMinX = 0, pxMaxX = 0;  // screen columns of minX and maxX
  int16_t pyMinY = 0, pyMaxY = 0;  // screen rows of minY and maxY (pyMinY > pyMaxY)
  double xPerPixel = 0, yPerPixel = 0;  // data units per pixel
};

// What every drawing piece of the plot works on: the raster library, the drawing layer's
// state and the plot window.
struct PlotCanvas {
  platform::Graphics& graphics;
  draw::DrawState& draw;
  PlotWindow& window;
};

// A low..high range (also the result of widening one).
struct AxisSpan {
  double low = 0;
  double high = 0;
  bool operator==(const AxisSpan&) const = default;
};

// Where the axes cross and on which side each axis carries its ticks and labels: 0 (kLowSide)
// below the X axis / left of the Y axis, any other value (kHighSide) above / right.
inline constexpr int kLowSide = 0;
inline constexpr int kHighSide = 1;
struct AxisCrossing {
  double xCross = 0;  // X at which the Y axis stands
  double yCross = 0;  // Y at which the X axis stands
  int xSide = kLowSide;  // side of the X axis's ticks and labels
  int ySide = kLowSide;  // side of the Y axis's ticks and labels
  bool operator==(const AxisCrossing&) const = default;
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
void SetWorldWindow(PlotWindow& window, double xMin, double yMin, double xMax, double yMax);
// 1 means logarithmic, every other value linear.
void SetAxisTypes(PlotWindow& window, int xType, int yType);
// The limits to plot: exactly these on a linear axis, whole decades around them on a
// logarithmic one (the lower decade always below the upper one).
void SetPlotScale(PlotWindow& window, double xLow, double yLow, double xHigh, double yHigh);
void SetAxisCrossing(PlotWindow& window, double xCross, double yCross);
// SetAxisCrossing with the crossing's positions, except that a logarithmic axis is crossed at
// its lower decade: zero has no place on it, and its full-window world is not in data units.
void CrossAxesAt(PlotWindow& window, const AxisCrossing& crossing);
// Rounds a data range to tidy limits that never touch the data, and picks the tick step.
NiceRange NiceAxisRange(double low, double high);

// The automatic scale's crossing for the (rounded) limits of two linear axes: at the lower
// limit of positive data, at zero for data on both sides of it, and at the upper limit of data
// all at or below zero, the other axis's ticks and labels then turning to the high side. A
// logarithmic axis takes no part (it crosses at its lower decade, known once it is scaled).
AxisCrossing AutoAxisCrossing(AxisSpan x, AxisSpan y, bool logX, bool logY);
// The chosen limits' crossing: at zero when the limits straddle it (or touch it), otherwise at
// the lower limit; both sides low.
AxisCrossing ChosenLimitsCrossing(const PlotScales& scales);

// A range whose ends are equal gets room before it reaches a mapping: 25 % either side of a
// non-zero value (as the one-point rule does), -1..1 around 0. Other ranges are returned as
// they are. The automatic scale passes the data extremes through here, the chosen-limits path
// its limits through WidenNarrowSpan, which widens the same way.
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
std::optional<double> AreaCoordinate(double value, bool isLog);
// The axis type to use for this display: a logarithmic type (1) stays logarithmic only when
// at least one of the values can be shown on it; otherwise the axis is drawn linear (0).
int EffectiveAxisType(int axisType, std::span<const double> values);
// trunc(log10 |v|) with magnitudes below 1E-16 counting as -16 and exact powers of ten as
// their exponent even when the logarithm rounds just short of it.
int TruncLog10(double value);
// 10 to a whole power: the decade limits and log-axis labels, as exact as a double allows.
double PowerOfTen(int exponent);

// Whether the drawing layer can map the X (Y) axis of the plot as it is scaled: the whole
// window's world limits on that axis, the range between them and its pixel scale are finite.
// On a linear axis data near the largest doubles leave no room for the margins.
bool XAxisMappable(const PlotWindow& window);
bool YAxisMappable(const PlotWindow& window);

// World windows of the two mappings. The plot area's uses the logarithms of the decade
// limits on a logarithmic axis.
draw::WorldWindow FullWindowLimits(const PlotWindow& window);
draw::WorldWindow PlotAreaLimits(const PlotWindow& window);

// Screen column / row (whole-screen pixels, rows downwards) of a data value through the
// plot-area mapping, logarithmic on a logarithmic axis; nothing for a value the axis cannot
// show. The inverse gives the data value at a screen column / row.
std::optional<double> ScreenXOf(const PlotWindow& window, double x);
std::optional<double> ScreenYOf(const PlotWindow& window, double y);
double DataXAtScreenX(const PlotWindow& window, double column);
double DataYAtScreenY(const PlotWindow& window, double row);

// ---- On the canvas ---------------------------------------------------------------------

// SetWindowRectangle, and the drawing layer's viewport set to the window.
void DefinePlotWindow(PlotCanvas& canvas, int left, int top, int right, int bottom);
// Makes the full-window limits the drawing layer's world window over the current viewport.
void SelectFullWindowMapping(PlotCanvas& canvas);
// A line from (x1, y1) to (x2, y2) in the drawing layer's current world window.
void DrawWorldLine(PlotCanvas& canvas, double x1, double y1, double x2, double y2);

}  // namespace plot
