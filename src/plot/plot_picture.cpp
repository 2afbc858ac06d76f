#include "plot/plot_picture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "draw/mapping.h"
#include "format/number_format.h"
#include "numeric/statistics.h"
#include "plot/axes.h"
#include "plot/plot_rendering.h"

namespace plot {

namespace {

// The chosen scale: 100 X tick intervals with every 10th labelled, 40 Y intervals with every
// 5th labelled.
constexpr double kChosenXTickFraction = 0.01;
constexpr double kChosenYTickFraction = 0.025;
constexpr int kChosenXLabelEvery = 10;
constexpr int kChosenYLabelEvery = 5;

// The data points as the plot draws them: element k holds point k + 1.
struct WorkingArrays {
  std::array<double, kCurveCapacity> xs{};
  std::array<double, kCurveCapacity> ys{};
  int count = 0;

  std::span<const double> UsedXs() const { return std::span<const double>(xs).first(count); }
  std::span<const double> UsedYs() const { return std::span<const double>(ys).first(count); }
};

WorkingArrays CopyPoints(const data::DataSet& data) {
  WorkingArrays arrays;
  arrays.count = data::UsedPointCount(data);
  std::copy_n(data.x.begin() + 1, arrays.count, arrays.xs.begin());
  std::copy_n(data.f.begin() + 1, arrays.count, arrays.ys.begin());
  return arrays;
}

// A logarithmic axis is kept only when some data value has a logarithm, whichever the scale;
// otherwise this display draws that axis linear.
void ChooseAxisTypes(PlotWindow& window, const config::PlotSettings& plot, const WorkingArrays& points) {
  window.x.kind = EffectiveAxisKind(AxisKindOf(plot.xatype), points.UsedXs());
  window.y.kind = EffectiveAxisKind(AxisKindOf(plot.yatype), points.UsedYs());
}

void DrawChosenAxes(PlotCanvas& canvas, const PlotScales& s, int colour) {
  PlotWindow& w = canvas.window;
  SetPlotScale(w, {s.x.min, s.x.max}, {s.y.min, s.y.max});
  CrossAxesAt(w, ChosenLimitsCrossing(s));
  DrawAxis(canvas, Orientation::Horizontal, std::abs(s.x.max - s.x.min) * kChosenXTickFraction, kLowSide, colour);
  DrawAxis(canvas, Orientation::Vertical, std::abs(s.y.max - s.y.min) * kChosenYTickFraction, kLowSide, colour);
  LabelAxis(canvas, Orientation::Horizontal, kChosenXLabelEvery, kLowSide, colour);
  LabelAxis(canvas, Orientation::Vertical, kChosenYLabelEvery, kLowSide, colour);
}

void DrawGrids(PlotCanvas& canvas, const PictureInput& input) {
  const GraphOptions& options = input.options;
  const config::PlotSettings& plot = input.plot;
  if (options.horzGridEvery > 0) {
    DrawGrid(canvas, Orientation::Horizontal, options.horzGridEvery, plot.colorGrid, plot.gridLineType);
  }
  if (options.vertGridEvery > 0) {
    DrawGrid(canvas, Orientation::Vertical, options.vertGridEvery, plot.colorGrid, plot.gridLineType);
  }
}

// Screen position of a limit through the plot-area mapping; a limit the logarithmic axis
// cannot show stands where fallback does (the decade limit at that end of the axis).
int16_t PixelOf(std::optional<double> position, std::optional<double> fallback) {
  return static_cast<int16_t>(std::clamp(draw::ToPixel(position ? *position : fallback.value_or(0)), -32767, 32767));
}

// One limit's screen position on an axis: on a linear axis where the full-window mapping, the
// one the axes are drawn with, puts it; on a logarithmic axis, whose full-window world is not
// in data units, through the logarithmic plot-area mapping the points and the curve are drawn
// with (end: the axis's decade limit on the limit's side). The pixel is the window's column on
// X, its row on Y.
int16_t LimitPixel(const Axis& axis, double limit, double end, const draw::AxisMapping& full, int windowOrigin,
                   bool rowsDownwards) {
  if (axis.IsLog()) return PixelOf(ScreenOf(axis, limit), ScreenOf(axis, end));
  const double device = draw::Map(full, limit);
  const int offset = rowsDownwards ? draw::RowOf(full.device, device) : draw::ToPixel(device);
  return static_cast<int16_t>(std::clamp(windowOrigin + offset, -32767, 32767));
}

double PerPixel(double low, double high, int pixels) {
  return pixels != 0 ? std::abs(high - low) / std::abs(pixels) : 0.0;
}

// One axis's limits' screen positions for the cursor.
void MapLimits(const Axis& axis, const draw::AxisMapping& full, int windowOrigin, bool rowsDownwards,
               ScaleLimits& limits) {
  limits.pixelMax = LimitPixel(axis, limits.max, axis.max, full, windowOrigin, rowsDownwards);
  limits.pixelMin = LimitPixel(axis, limits.min, axis.min, full, windowOrigin, rowsDownwards);
  limits.perPixel = PerPixel(limits.min, limits.max, limits.pixelMax - limits.pixelMin);
}

void MapLimitsToScreen(const PlotCanvas& canvas, PlotScales& s) {
  const PlotWindow& w = canvas.window;
  const draw::Mapping full = FullWindowMapping(canvas);
  MapLimits(w.x, full.x, w.x.winLow, false, s.x);
  MapLimits(w.y, full.y, w.y.winHigh, true, s.y);
}

// The count of points a logarithmic axis cannot show, when there are any, as one line between
// the plot title and the plot area, clear of the title up the left side.
void DrawPointsOffLogAxes(PlotCanvas& canvas, int count, int colour) {
  if (count == 0) return;
  const std::string note = PointsOffLogAxesNote(count);
  PutTitleText(canvas, 50, 935, note,
               TextStyle{Colour{ColourRole::Label, colour}, FontRole::Label, HorizontalAlign::Left, VerticalAlign::Centre,
                         TextDirection::Horizontal});
}

int CountOffLogAxes(const PlotWindow& window, const WorkingArrays& points) {
  int count = 0;
  for (int i = 0; i < points.count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const bool xLost = window.x.IsLog() && !HasLogarithm(points.xs[k]);
    const bool yLost = window.y.IsLog() && !HasLogarithm(points.ys[k]);
    if (xLost || yLost) ++count;
  }
  return count;
}

void DrawTitles(PlotCanvas& canvas, const config::PlotSettings& plot) {
  DrawPlotTitle(canvas, plot.plotName, plot.colorTitle);
  DrawAxisTitle(canvas, Orientation::Horizontal, plot.xaxisName, plot.colorTitle);
  DrawAxisTitle(canvas, Orientation::Vertical, plot.yaxisName, plot.colorTitle);
}

// Exactly one kind: the fitted curve while the fit is valid, else the band when one is set,
// else the moving averages.
void DrawOverlay(PlotCanvas& canvas, const PictureInput& input, const PlotScales& scales,
                 const WorkingArrays& points) {
  const config::PlotSettings& plot = input.plot;
  const Overlay& overlay = input.overlay;
  if (overlay.fitValid) {
    DrawFittedCurve(canvas, input.fit, {scales.x.min, scales.x.max}, plot.colorFit);
  } else if (overlay.bandFactor > 0) {
    DrawToleranceBand(canvas, points.xs, points.ys, points.count, overlay.bandFactor, plot.colorBand);
  } else {
    DrawMovingAverages(canvas, input.data, plot, overlay.movAvgPoints1, overlay.movAvgPoints2);
  }
}

}  // namespace

void DrawPlotPicture(Canvas& canvas, const PictureInput& input, const LayoutRect& layout, PictureState& state) {
  const config::PlotSettings& plot = input.plot;
  const WorkingArrays points = CopyPoints(input.data);
  PlotCanvas pc{canvas, state.mapping, state.window};

  canvas.Clear(layout, Colour{ColourRole::Ground, 0});
  DefinePlotWindow(pc, layout.left, layout.top, layout.right, layout.bottom);
  DrawWindowBorder(pc, plot.colorBorder);
  FillPlotArea(pc, plot.colorBackground, plot.colorBorder);

  ChooseAxisTypes(state.window, plot, points);
  if (input.options.graphicalInterpolation) canvas.PrepareCursor(Colour{ColourRole::Cursor, plot.colorAxis});

  if (state.scales.chosen) {
    DrawChosenAxes(pc, state.scales, plot.colorAxis);
  } else {
    AutoScaleAxes(pc, points.xs, points.ys, points.count, plot.colorAxis, input.options.ranges);
  }
  DrawGrids(pc, input);
  PlotMarkers(pc, points.xs, points.ys, points.count, plot.colorPoint, plot.marker);
  MapLimitsToScreen(pc, state.scales);
  DrawTitles(pc, plot);
  DrawPointsOffLogAxes(pc, CountOffLogAxes(state.window, points), plot.colorAxis);
  DrawOverlay(pc, input, state.scales, points);
  // The pieces pass their mappings on; the full-window one is left in force.
  SelectFullWindowMapping(pc);
}

void TakeDataLimits(const data::DataSet& data, PlotScales& scales) {
  const int n = data::UsedPointCount(data);
  if (n == 0) {
    scales.x.min = scales.x.max = scales.y.min = scales.y.max = 0;
    return;
  }
  numeric::ArrayRange(scales.x.min, scales.x.max, std::span(data.x).subspan(1, n));
  numeric::ArrayRange(scales.y.min, scales.y.max, std::span(data.f).subspan(1, n));
}

int PointsOffLogAxes(const data::DataSet& data, const config::PlotSettings& plot) {
  const WorkingArrays points = CopyPoints(data);
  PlotWindow window;
  ChooseAxisTypes(window, plot, points);
  return CountOffLogAxes(window, points);
}

std::string PointsOffLogAxesNote(int count) {
  return (count == 1 ? std::string("1 point") : format::FormatInteger(count) + " points") +
         " not shown: zero or negative on a log axis";
}

AutoScaleCheck CheckAutoScale(const data::DataSet& data, const config::PlotSettings& plot, const LayoutRect& layout,
                              const AxisRanges& ranges) {
  const WorkingArrays points = CopyPoints(data);
  PlotWindow probe;
  SetPlotMargins(probe, kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
  SetWindowRectangle(probe, layout.left, layout.top, layout.right, layout.bottom);
  probe.x.kind = AxisKindOf(plot.xatype);
  probe.y.kind = AxisKindOf(plot.yatype);
  const AutoScale a = AutoScaleLimits(points.xs, points.ys, points.count, probe, ranges);
  probe.x.kind = a.x.kind;
  probe.y.kind = a.y.kind;
  SetPlotScale(probe, a.x.span, a.y.span);
  if (!AxisMappable(probe.x) || a.x.span.high > probe.x.max) return AutoScaleCheck::XTooLarge;
  if (!AxisMappable(probe.y) || a.y.span.high > probe.y.max) return AutoScaleCheck::YTooLarge;
  return AutoScaleCheck::Fits;
}

}  // namespace plot
