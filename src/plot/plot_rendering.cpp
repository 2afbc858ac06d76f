#include "plot/plot_rendering.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "draw/mapping.h"
#include "numeric/fit_evaluation.h"
#include "numeric/smoothing.h"
#include "plot/axis_steps.h"

namespace plot {

namespace {

using CurveArray = std::array<double, kCurveCapacity>;

std::optional<WorldPoint> AreaPoint(const PlotWindow& w, double x, double y) {
  const std::optional<double> ax = AreaCoordinate(x, w.x.kind);
  const std::optional<double> ay = AreaCoordinate(y, w.y.kind);
  if (!ax || !ay) return std::nullopt;
  return WorldPoint{*ax, *ay};
}

std::size_t UsedCount(std::span<const double> xs, std::span<const double> ys, int n) {
  return std::min({static_cast<std::size_t>(std::max(n, 0)), xs.size(), ys.size()});
}

// The first n points joined in array order in the plot area, one polyline per run of points
// the axes can show.
void DrawJoinedSamples(PlotCanvas& c, std::span<const double> xs, std::span<const double> ys, int n,
                       const Stroke& stroke, CurveKind kind) {
  const LayoutRect region = PlotAreaRegion(c.window);
  const draw::Mapping area = PlotAreaMapping(c);
  std::vector<RegionPoint> run;
  const auto flush = [&] {
    if (!run.empty()) c.surface.DrawPolyline(region, run, stroke, kind);
    run.clear();
  };
  const std::size_t count = UsedCount(xs, ys, n);
  run.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<WorldPoint> p = AreaPoint(c.window, xs[i], ys[i]);
    if (p) {
      run.push_back(RegionPointOf(area, *p));
    } else {
      flush();
    }
  }
  flush();
}

// Grid positions: every s from the crossing on a linear axis; on a logarithmic one the
// decade lines above the crossing, as many as the axis has decades, up to its upper limit.
template <typename Line>
void GridPositions(AxisKind kind, double cross, double s, double lo, double hi, int tickCount, Line line) {
  if (kind == AxisKind::Linear) {
    ForEachStep(cross, s, lo, hi, false, line);
    return;
  }
  if (!(s > 0) || !std::isfinite(s)) return;
  for (int k = 1; k <= tickCount; ++k) {
    const double at = cross + k * s;
    if (at > hi + s * 1e-9) break;
    line(std::min(at, hi));
  }
}

}  // namespace

const MarkerShape& MarkerShapeFor(int marker) { return MarkerShapeOf(MarkerKindOf(marker)); }

void DrawWindowBorder(PlotCanvas& c, int colour) {
  const PlotWindow& w = c.window;
  const RegionPoint inner{static_cast<double>(w.x.winHigh - w.x.winLow - 1),
                          static_cast<double>(w.y.winLow - w.y.winHigh - 1)};
  c.surface.DrawRectangle(WindowRegion(w), {1, 1}, inner, Stroke{Colour{ColourRole::Border, colour}});
}

void FillPlotArea(PlotCanvas& c, int colour, int frameColour) {
  const LayoutRect region = PlotAreaRegion(c.window);
  const draw::Mapping area = PlotAreaMapping(c);
  const RegionPoint far{static_cast<double>(area.x.device), static_cast<double>(area.y.device)};
  c.surface.FillRectangle(region, {0, 0}, far, Fill{Colour{ColourRole::PlotGround, colour}});
  c.surface.DrawRectangle(region, {0, 0}, far, Stroke{Colour{ColourRole::Frame, frameColour}});
}

void DrawGrid(PlotCanvas& c, Orientation orientation, int n, int colour, int lineStyle) {
  if (n < 1) return;
  const LayoutRect region = WindowRegion(c.window);
  const draw::Mapping full = FullWindowMapping(c);
  const Stroke stroke{Colour{ColourRole::Grid, colour}, LineStyleOf(lineStyle)};
  Axis& a = AxisAlong(c.window, orientation);
  const Axis& b = AxisAcross(c.window, orientation);
  a.labelStep = n * a.tickStep;
  GridPositions(a.kind, a.cross, a.labelStep, a.min, a.max, a.tickCount, [&](double v) {
    c.surface.DrawLine(region, RegionPointOf(full, PointAt(orientation, v, b.min)),
                       RegionPointOf(full, PointAt(orientation, v, b.max)), stroke);
  });
}

void PlotCurve(PlotCanvas& c, std::span<const double> xs, std::span<const double> ys, int n, const Stroke& stroke,
               CurveKind kind) {
  DrawJoinedSamples(c, xs, ys, n, stroke, kind);
}

void PlotMarkers(PlotCanvas& c, std::span<const double> xs, std::span<const double> ys, int n, int colour,
                 int marker) {
  const draw::Mapping area = PlotAreaMapping(c);
  const draw::WorldWindow limits = PlotAreaLimits(c.window);
  // A fiftieth of the plot area's world range, in the units the mapping puts it in.
  const MarkerSize size{0.02 * (limits.x.high - limits.x.low) * area.x.scale,
                        0.02 * (limits.y.high - limits.y.low) * area.y.scale};
  std::vector<RegionPoint> centres;
  const std::size_t count = UsedCount(xs, ys, n);
  centres.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<WorldPoint> p = AreaPoint(c.window, xs[i], ys[i]);
    if (p) centres.push_back(RegionPointOf(area, *p));
  }
  c.surface.DrawMarkers(PlotAreaRegion(c.window), centres, MarkerKindOf(marker), size,
                        Stroke{Colour{ColourRole::Data, colour}});
}

void DrawFittedCurve(PlotCanvas& c, const numeric::FitModel& fit, AxisSpan range, int colour) {
  CurveArray xs{}, ys{};
  const double step = (range.high - range.low) / (kFitSamples - 1);
  for (int j = 0; j < kFitSamples; ++j) {
    const auto k = static_cast<std::size_t>(j);
    xs[k] = j == kFitSamples - 1 ? range.high : range.low + j * step;
    ys[k] = numeric::EvaluateFit(fit, xs[k]);
  }
  PlotCurve(c, xs, ys, kFitSamples, Stroke{Colour{ColourRole::Fit, colour}}, CurveKind::Smooth);
}

void DrawToleranceBand(PlotCanvas& c, std::span<const double> xs, std::span<const double> fs, int n,
                       double bandFactor, int colour) {
  if (!(bandFactor > 0)) return;
  const Stroke stroke{Colour{ColourRole::Band, colour}, LineStyle::Centre};
  const std::size_t count = std::min(UsedCount(xs, fs, n), std::size_t{kCurveCapacity});
  CurveArray ys{};
  for (std::size_t i = 0; i < count; ++i) ys[i] = fs[i] * bandFactor;
  PlotCurve(c, xs, ys, static_cast<int>(count), stroke);
  for (std::size_t i = 0; i < count; ++i) ys[i] = fs[i] / bandFactor;
  PlotCurve(c, xs, ys, static_cast<int>(count), stroke);
}

int SecondAverageStyle(int movAvg1, int movAvg2, const config::PlotSettings& settings) {
  return movAvg1 != 0 && movAvg1 <= movAvg2 ? settings.bandStyle2 : settings.bandStyle1;
}

void DrawMovingAverages(PlotCanvas& c, const data::DataSet& data, const config::PlotSettings& settings,
                        int movAvg1, int movAvg2) {
  const int count = data::UsedPointCount(data);
  const std::span<const double> xs = std::span<const double>(data.x).subspan(1, static_cast<std::size_t>(count));
  CurveArray ys{};
  const auto curve = [&](int points, ColourRole role, int colour, int style) {
    for (int i = 1; i <= count; ++i) ys[static_cast<std::size_t>(i - 1)] = numeric::MovingAverageAt(data, i, points);
    PlotCurve(c, xs, ys, count, Stroke{Colour{role, colour}, LineStyleOf(style)});
  };
  if (movAvg1 > 0) curve(movAvg1, ColourRole::MovingAverage1, settings.colorAverage1, settings.bandStyle1);
  if (movAvg2 > 0) {
    curve(movAvg2, ColourRole::MovingAverage2, settings.colorAverage2, SecondAverageStyle(movAvg1, movAvg2, settings));
  }
}

}  // namespace plot
