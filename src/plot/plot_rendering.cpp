#include "plot/plot_rendering.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "draw/drawing.h"
#include "numeric/fit_evaluation.h"
#include "numeric/smoothing.h"
#include "platform/raster/graphics_state_saver.h"
#include "plot/axis_steps.h"

namespace plot {

namespace {

using CurveArray = std::array<double, kCurveCapacity>;

std::optional<WorldPoint> AreaPoint(const PlotWindow& w, double x, double y) {
  const std::optional<double> ax = AreaCoordinate(x, w.x.log);
  const std::optional<double> ay = AreaCoordinate(y, w.y.log);
  if (!ax || !ay) return std::nullopt;
  return WorldPoint{*ax, *ay};
}

std::size_t UsedCount(std::span<const double> xs, std::span<const double> ys, int n) {
  return std::min({static_cast<std::size_t>(std::max(n, 0)), xs.size(), ys.size()});
}

// Switches to the plot-area viewport and gives its mapping; a saver made before puts the
// viewport back.
draw::Mapping EnterPlotArea(PlotCanvas& c) {
  const PlotWindow& w = c.window;
  c.graphics.SetViewport(w.x.plotLow, w.y.plotHigh, w.x.plotHigh, w.y.plotLow, true);
  return PlotAreaMapping(c);
}

// The first n points joined in array order in the plot area, broken at a point the axes
// cannot show; the graphics settings are put back afterwards.
void DrawJoinedSamples(PlotCanvas& c, std::span<const double> xs, std::span<const double> ys, int n, int colour,
                       int style) {
  const platform::GraphicsStateSaver saved(c.graphics);
  draw::SetDrawColor(c.graphics, colour);
  draw::SetLineStyle(c.graphics, style, 0, platform::line_style::kNormalWidth);
  const draw::Mapping area = EnterPlotArea(c);
  bool joined = false;  // the previous sample was drawn, so the next one joins it
  const std::size_t count = UsedCount(xs, ys, n);
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<WorldPoint> p = AreaPoint(c.window, xs[i], ys[i]);
    if (!p) {
      joined = false;
      continue;
    }
    if (!joined) draw::MoveToWorld(area, c.graphics, p->x, p->y);
    draw::LineToWorld(area, c.graphics, p->x, p->y);
    joined = true;
  }
}

// Grid positions: every s from the crossing on a linear axis; on a logarithmic one the
// decade lines above the crossing, as many as the axis has decades, up to its upper limit.
template <typename Line>
void GridPositions(bool isLog, double cross, double s, double lo, double hi, int tickCount, Line line) {
  if (!isLog) {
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

const MarkerShape& MarkerShapeFor(int marker) {
  return kMarkerShapes[marker >= 0 && marker < kMarkerShapeCount ? static_cast<std::size_t>(marker) : 0];
}

void DrawWindowBorder(PlotCanvas& c, int colour) {
  draw::SetDrawColor(c.graphics, colour);
  const PlotWindow& w = c.window;
  draw::DrawRectangle(c.draw, c.graphics, 1, 1, w.x.winHigh - w.x.winLow - 1, w.y.winLow - w.y.winHigh - 1);
}

void FillPlotArea(PlotCanvas& c, int colour) {
  draw::SetFillStyle(c.graphics, platform::fill_style::kSolid, colour);
  const platform::GraphicsStateSaver saved(c.graphics);
  const draw::Mapping area = EnterPlotArea(c);
  draw::DrawBar(area, c.graphics, 0, 0, area.deviceWidth, area.deviceHeight);
}

void DrawGrid(PlotCanvas& c, Orientation orientation, int n) {
  if (n < 1) return;
  const draw::Mapping full = FullWindowMapping(c);
  Axis& a = AxisAlong(c.window, orientation);
  const Axis& b = AxisAcross(c.window, orientation);
  a.labelStep = n * a.tickStep;
  GridPositions(a.log, a.cross, a.labelStep, a.min, a.max, a.tickCount, [&](double v) {
    DrawWorldLine(c.graphics, full, PointAt(orientation, v, b.min), PointAt(orientation, v, b.max));
  });
}

void PlotCurve(PlotCanvas& c, std::span<const double> xs, std::span<const double> ys, int n, int colour,
               int style) {
  DrawJoinedSamples(c, xs, ys, n, colour, style);
  draw::SetLineStyle(c.graphics, platform::line_style::kSolid, 0, platform::line_style::kNormalWidth);
}

void PlotMarkers(PlotCanvas& c, std::span<const double> xs, std::span<const double> ys, int n, int colour,
                 int marker) {
  const platform::GraphicsStateSaver saved(c.graphics);
  draw::SetDrawColor(c.graphics, colour);
  const draw::Mapping area = EnterPlotArea(c);
  const draw::WorldWindow limits = PlotAreaLimits(c.window);
  const double width = 0.02 * (limits.xMax - limits.xMin);
  const double height = 0.02 * (limits.yMax - limits.yMin);
  const MarkerShape& shape = MarkerShapeFor(marker);
  MarkerShape scaled;
  for (std::size_t k = 0; k < shape.dx.size(); ++k) {
    scaled.dx[k] = shape.dx[k] * width;
    scaled.dy[k] = shape.dy[k] * height;
  }
  const std::size_t count = UsedCount(xs, ys, n);
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<WorldPoint> p = AreaPoint(c.window, xs[i], ys[i]);
    if (!p) continue;
    draw::MoveToWorld(area, c.graphics, p->x, p->y);
    draw::DrawShape(area, c.graphics, scaled.dx, scaled.dy, static_cast<int>(scaled.dx.size()));
  }
}

void DrawFittedCurve(PlotCanvas& c, const numeric::FitModel& fit, double minX, double maxX, int colour) {
  draw::SetDrawColor(c.graphics, colour);
  CurveArray xs{}, ys{};
  const double step = (maxX - minX) / (kFitSamples - 1);
  for (int j = 0; j < kFitSamples; ++j) {
    const auto k = static_cast<std::size_t>(j);
    xs[k] = j == kFitSamples - 1 ? maxX : minX + j * step;
    ys[k] = numeric::EvaluateFit(fit, xs[k]);
  }
  PlotCurve(c, xs, ys, kFitSamples, colour, platform::line_style::kSolid);
}

void DrawToleranceBand(PlotCanvas& c, std::span<const double> xs, std::span<const double> fs, int n,
                       double bandFactor, int colour) {
  if (!(bandFactor > 0)) return;
  draw::SetDrawColor(c.graphics, colour);
  const std::size_t count = std::min(UsedCount(xs, fs, n), std::size_t{kCurveCapacity});
  CurveArray ys{};
  for (std::size_t i = 0; i < count; ++i) ys[i] = fs[i] * bandFactor;
  PlotCurve(c, xs, ys, static_cast<int>(count), colour, platform::line_style::kCentre);
  for (std::size_t i = 0; i < count; ++i) ys[i] = fs[i] / bandFactor;
  PlotCurve(c, xs, ys, static_cast<int>(count), colour, platform::line_style::kCentre);
}

int SecondAverageStyle(int movAvg1, int movAvg2, const config::PlotSettings& settings) {
  return movAvg1 != 0 && movAvg1 <= movAvg2 ? settings.bandStyle2 : settings.bandStyle1;
}

void DrawMovingAverages(PlotCanvas& c, const data::DataSet& data, const config::PlotSettings& settings,
                        int movAvg1, int movAvg2) {
  const int count = data::UsedPointCount(data);
  const std::span<const double> xs = std::span<const double>(data.x).subspan(1, static_cast<std::size_t>(count));
  CurveArray ys{};
  const auto curve = [&](int points, int colour, int style) {
    for (int i = 1; i <= count; ++i) ys[static_cast<std::size_t>(i - 1)] = numeric::MovingAverageAt(data, i, points);
    PlotCurve(c, xs, ys, count, colour, style);
  };
  if (movAvg1 > 0) curve(movAvg1, settings.colorAverage1, settings.bandStyle1);
  if (movAvg2 > 0) curve(movAvg2, settings.colorAverage2, SecondAverageStyle(movAvg1, movAvg2, settings));
}

}  // namespace plot
