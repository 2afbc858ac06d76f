#include "plot/plot_picture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>

#include "draw/mapping.h"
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
  SetAxisTypes(window, EffectiveAxisType(plot.xatype, points.UsedXs()), EffectiveAxisType(plot.yatype, points.UsedYs()));
}

void DrawChosenAxes(PlotCanvas& canvas, const PlotScales& s, int colour) {
  PlotWindow& w = canvas.window;
  SetPlotScale(w, s.minX, s.minY, s.maxX, s.maxY);
  CrossAxesAt(w, ChosenLimitsCrossing(s));
  DrawAxis(canvas, Orientation::Horizontal, std::abs(s.maxX - s.minX) * kChosenXTickFraction, kLowSide, colour);
  DrawAxis(canvas, Orientation::Vertical, std::abs(s.maxY - s.minY) * kChosenYTickFraction, kLowSide, colour);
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

struct ScreenPoint {
  int16_t x = 0;
  int16_t y = 0;
};

// Where the full-window mapping, the one the axes are drawn with, puts a world point on the
// screen.
ScreenPoint FullWindowPoint(const draw::Mapping& full, const PlotWindow& w, double x, double y) {
  const draw::ViewportPixel pixel = draw::WorldToViewport(full, x, y);
  const auto screen = [](int origin, int offset) {
    return static_cast<int16_t>(std::clamp(origin + offset, -32767, 32767));
  };
  return {screen(w.x.winLow, pixel.x), screen(w.y.winHigh, pixel.y)};
}

// A limit's screen position on one axis: on a linear axis where the full-window mapping puts
// it; on a logarithmic axis, whose full-window world is not in data units, through the
// logarithmic plot-area mapping the points and the curve are drawn with (end: the axis's
// decade limit on the limit's side).
int16_t LimitPixel(const Axis& axis, double limit, double end, int16_t fullWindowPixel) {
  return axis.log ? PixelOf(ScreenOf(axis, limit), ScreenOf(axis, end)) : fullWindowPixel;
}

double PerPixel(double low, double high, int pixels) {
  return pixels != 0 ? std::abs(high - low) / std::abs(pixels) : 0.0;
}

// The limits' screen positions for the cursor.
void MapLimitsToScreen(const PlotCanvas& canvas, PlotScales& s) {
  const PlotWindow& w = canvas.window;
  const draw::Mapping full = FullWindowMapping(canvas);
  const ScreenPoint high = FullWindowPoint(full, w, s.maxX, s.maxY);
  const ScreenPoint low = FullWindowPoint(full, w, s.minX, s.minY);
  s.pxMaxX = LimitPixel(w.x, s.maxX, w.x.max, high.x);
  s.pyMaxY = LimitPixel(w.y, s.maxY, w.y.max, high.y);
  s.pxMinX = LimitPixel(w.x, s.minX, w.x.min, low.x);
  s.pyMinY = LimitPixel(w.y, s.minY, w.y.min, low.y);
  s.xPerPixel = PerPixel(s.minX, s.maxX, s.pxMaxX - s.pxMinX);
  s.yPerPixel = PerPixel(s.minY, s.maxY, s.pyMinY - s.pyMaxY);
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
    DrawFittedCurve(canvas, input.fit, scales.minX, scales.maxX, plot.colorFit);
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
    AutoScaleAxes(pc, points.xs, points.ys, points.count, plot.colorAxis);
  }
  DrawGrids(pc, input);
  PlotMarkers(pc, points.xs, points.ys, points.count, plot.colorPoint, plot.marker);
  MapLimitsToScreen(pc, state.scales);
  DrawTitles(pc, plot);
  DrawOverlay(pc, input, state.scales, points);
  // The pieces pass their mappings on; the full-window one is left in force.
  SelectFullWindowMapping(pc);
}

void TakeDataLimits(const data::DataSet& data, PlotScales& scales) {
  const int n = data::UsedPointCount(data);
  if (n == 0) {
    scales.minX = scales.maxX = scales.minY = scales.maxY = 0;
    return;
  }
  numeric::ArrayRange(scales.minX, scales.maxX, std::span(data.x).subspan(1, n));
  numeric::ArrayRange(scales.minY, scales.maxY, std::span(data.f).subspan(1, n));
}

AutoScaleCheck CheckAutoScale(const data::DataSet& data, const config::PlotSettings& plot, const LayoutRect& layout) {
  const WorkingArrays points = CopyPoints(data);
  PlotWindow probe;
  SetPlotMargins(probe, kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
  SetWindowRectangle(probe, layout.left, layout.top, layout.right, layout.bottom);
  const AutoScale a = AutoScaleLimits(points.xs, points.ys, points.count, plot.xatype == 1, plot.yatype == 1);
  SetAxisTypes(probe, a.logX ? 1 : 0, a.logY ? 1 : 0);
  SetPlotScale(probe, a.x.low, a.y.low, a.x.high, a.y.high);
  if (!AxisMappable(probe.x) || a.x.high > probe.x.max) return AutoScaleCheck::XTooLarge;
  if (!AxisMappable(probe.y) || a.y.high > probe.y.max) return AutoScaleCheck::YTooLarge;
  return AutoScaleCheck::Fits;
}

}  // namespace plot
