#include "plot/graph_display.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string>
#include <utility>

#include "console/prompted_input.h"
#include "draw/drawing.h"
#include "format/number_format.h"
#include "numeric/statistics.h"
#include "platform/halt.h"
#include "plot/axes.h"
#include "plot/interpolation_cursor.h"
#include "plot/plot_rendering.h"

namespace plot {

namespace {

namespace line_style = platform::line_style;

constexpr int kLightRed = 12;
constexpr int kYellow = 14;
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
};

WorkingArrays CopyPoints(const data::DataSet& data) {
  WorkingArrays arrays;
  arrays.count = data::UsedPointCount(data);
  std::copy_n(data.x.begin() + 1, arrays.count, arrays.xs.begin());
  std::copy_n(data.f.begin() + 1, arrays.count, arrays.ys.begin());
  return arrays;
}

void DataExtremes(const data::DataSet& data, PlotScales& scales) {
  const int n = data::UsedPointCount(data);
  if (n == 0) {
    scales.minX = scales.maxX = scales.minY = scales.maxY = 0;
    return;
  }
  numeric::ArrayRange(scales.minX, scales.maxX, std::span(data.x).subspan(1, n));
  numeric::ArrayRange(scales.minY, scales.maxY, std::span(data.f).subspan(1, n));
}

// Reads one key, upper-cased, echoes it and ends the line. A Q at any of the questions asks
// for the end of the program once the display is closed.
char AskKey(GraphContext& context, GraphOutcome& outcome) {
  const auto key = static_cast<char>(std::toupper(context.console.ReadKey()));
  if (key == 'Q') outcome.quitAsked = true;
  context.console.Write(std::string_view(&key, 1));
  context.console.WriteLine();
  return key;
}

void ShowLimitError(GraphContext& context, std::string_view message) {
  auto& c = context.console;
  const bool colour = context.colorDisplay;
  if (colour) c.TextColor(kLightRed);
  c.WriteLine();
  c.WriteLine(message);
  c.WriteLine();
  if (colour) c.TextColor(kLightRed);
  c.WriteLine("HIT ANY KEY TO CONTINUE");
  if (colour) c.TextColor(kYellow);
}

// A limit typed at (column, row), asked again while it lies outside the range.
double AskLimit(GraphContext& context, int column, int row, std::string_view prompt, console::LineEnd end) {
  return console::PromptRealUntil(context.console, column, row, prompt, end, LimitInRange);
}

// "Min X: ... Max X: ... change?"; on Y both limits are typed on one row.
void ReviewAxis(GraphContext& context, GraphOutcome& outcome, char axis, double& low, double& high) {
  auto& c = context.console;
  const std::string minLabel = std::string("Min ") + axis + ": ";
  const std::string maxLabel = std::string("Max ") + axis + ": ";
  c.Write(minLabel + format::Sci23(low) + " " + maxLabel + format::Sci23(high) + " change?");
  if (AskKey(context, outcome) != 'Y') return;
  const int row = c.WhereY();
  low = AskLimit(context, 1, row, minLabel, console::LineEnd::Stay);
  high = AskLimit(context, c.WhereX() + 2, c.WhereY(), maxLabel, console::LineEnd::End);
}

// A lower limit above the upper one is swapped, equal or nearly equal limits are widened:
// every chosen range reaches the mapping non-empty, upright and wide enough to map.
void Normalise(double& low, double& high) {
  if (low > high) std::swap(low, high);
  const AxisSpan span = WidenNarrowSpan(low, high);
  low = span.low;
  high = span.high;
}

// The limit review of the chosen path. False when the data's limits are out of range: the
// error is on the screen and nothing is to be drawn.
bool ReviewChosenLimits(GraphContext& context, GraphOutcome& outcome) {
  PlotScales& s = context.scales;
  Normalise(s.minX, s.maxX);
  Normalise(s.minY, s.maxY);
  if (!LimitInRange(s.minX) || !LimitInRange(s.maxX)) {
    ShowLimitError(context, kXRangeError);
    return false;
  }
  if (!LimitInRange(s.minY) || !LimitInRange(s.maxY)) {
    ShowLimitError(context, kYRangeError);
    return false;
  }
  ReviewAxis(context, outcome, 'X', s.minX, s.maxX);
  ReviewAxis(context, outcome, 'Y', s.minY, s.maxY);
  Normalise(s.minX, s.maxX);
  Normalise(s.minY, s.maxY);
  return true;
}

// A logarithmic axis is kept only when some data value has a logarithm, whichever the scale;
// otherwise this display draws that axis linear.
void ChooseAxisTypes(GraphContext& context, const WorkingArrays& points) {
  const auto xs = std::span<const double>(points.xs).first(points.count);
  const auto ys = std::span<const double>(points.ys).first(points.count);
  SetAxisTypes(context.window, EffectiveAxisType(context.plot.xatype, xs), EffectiveAxisType(context.plot.yatype, ys));
}

// False, with the error on the text screen, when the automatic scale of these data cannot be
// mapped onto the screen, or a logarithmic axis ends (at 1E308) below the data: the X axis is
// tested first.
bool AutoScaleFits(GraphContext& context, const WorkingArrays& points) {
  PlotWindow probe = context.window;
  const draw::ScreenMax screen = draw::GetScreenMax(context.graphics);
  SetWindowRectangle(probe, 0, 0, screen.x, screen.y);
  const AutoScale a =
      AutoScaleLimits(points.xs, points.ys, points.count, context.plot.xatype == 1, context.plot.yatype == 1);
  SetAxisTypes(probe, a.logX ? 1 : 0, a.logY ? 1 : 0);
  SetPlotScale(probe, a.x.low, a.y.low, a.x.high, a.y.high);
  if (!AxisMappable(probe.x) || a.x.high > probe.x.max) {
    ShowLimitError(context, kXTooLargeError);
    return false;
  }
  if (!AxisMappable(probe.y) || a.y.high > probe.y.max) {
    ShowLimitError(context, kYTooLargeError);
    return false;
  }
  return true;
}

void DrawChosenAxes(GraphContext& context, PlotCanvas& canvas) {
  const PlotScales& s = context.scales;
  PlotWindow& w = context.window;
  SetPlotScale(w, s.minX, s.minY, s.maxX, s.maxY);
  CrossAxesAt(w, ChosenLimitsCrossing(s));
  DrawAxis(canvas, Orientation::Horizontal, std::abs(s.maxX - s.minX) * kChosenXTickFraction, kLowSide);
  DrawAxis(canvas, Orientation::Vertical, std::abs(s.maxY - s.minY) * kChosenYTickFraction, kLowSide);
  LabelAxis(canvas, Orientation::Horizontal, kChosenXLabelEvery, kLowSide);
  LabelAxis(canvas, Orientation::Vertical, kChosenYLabelEvery, kLowSide);
}

void DrawGrids(GraphContext& context, PlotCanvas& canvas) {
  draw::SetDrawColor(context.graphics, context.plot.colorGrid);
  draw::SetLineStyle(context.graphics, context.plot.gridLineType, 0, line_style::kNormalWidth);
  const GraphOptions& options = context.options;
  if (options.horzGridEvery > 0) DrawGrid(canvas, Orientation::Horizontal, options.horzGridEvery);
  if (options.vertGridEvery > 0) DrawGrid(canvas, Orientation::Vertical, options.vertGridEvery);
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
void MapLimitsToScreen(GraphContext& context, const PlotCanvas& canvas) {
  PlotScales& s = context.scales;
  const PlotWindow& w = context.window;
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

void DrawTitles(GraphContext& context, PlotCanvas& canvas) {
  draw::SetDrawColor(context.graphics, context.plot.colorTitle);
  DrawPlotTitle(canvas, context.plot.plotName);
  DrawAxisTitle(canvas, Orientation::Horizontal, context.plot.xaxisName);
  DrawAxisTitle(canvas, Orientation::Vertical, context.plot.yaxisName);
}

// Exactly one kind: the fitted curve while the fit is valid, else the band when one is set,
// else the moving averages.
void DrawOverlay(GraphContext& context, PlotCanvas& canvas, const WorkingArrays& points) {
  const config::PlotSettings& plot = context.plot;
  const Overlay& overlay = context.overlay;
  if (overlay.fitValid) {
    DrawFittedCurve(canvas, context.fit, context.scales.minX, context.scales.maxX, plot.colorFit);
  } else if (overlay.bandFactor > 0) {
    DrawToleranceBand(canvas, points.xs, points.ys, points.count, overlay.bandFactor, plot.colorBand);
  } else {
    DrawMovingAverages(canvas, context.data, plot, overlay.movAvgPoints1, overlay.movAvgPoints2);
  }
}

void DrawPicture(GraphContext& context, const WorkingArrays& points) {
  platform::Graphics& g = context.graphics;
  const config::PlotSettings& plot = context.plot;
  PlotCanvas canvas = context.Canvas();

  g.ResumeGraphicsMode();
  draw::ClearViewport(g);
  const draw::ScreenMax screen = draw::GetScreenMax(g);
  DefinePlotWindow(canvas, 0, 0, screen.x, screen.y);
  draw::SetLineStyle(g, line_style::kSolid, 0, line_style::kNormalWidth);
  DrawWindowBorder(canvas, plot.colorBorder);
  FillPlotArea(canvas, plot.colorBackground);

  draw::SetLineStyle(g, line_style::kSolid, 0, line_style::kNormalWidth);
  draw::SetDrawColor(g, plot.colorAxis);
  ChooseAxisTypes(context, points);
  std::optional<CursorSprite> cursor;
  if (context.options.graphicalInterpolation) cursor = CreateCursorSprite(g);

  if (context.scales.chosen) {
    DrawChosenAxes(context, canvas);
  } else {
    AutoScaleAxes(canvas, points.xs, points.ys, points.count);
  }
  DrawGrids(context, canvas);
  draw::SetDrawColor(g, plot.colorPoint);
  draw::SetLineStyle(g, line_style::kSolid, 0, line_style::kNormalWidth);
  PlotMarkers(canvas, points.xs, points.ys, points.count, plot.colorPoint, plot.marker);
  MapLimitsToScreen(context, canvas);
  DrawTitles(context, canvas);
  DrawOverlay(context, canvas, points);
  // The pieces pass their mappings on; the drawing layer is left with the full-window one.
  SelectFullWindowMapping(canvas);

  if (cursor) {
    RunInterpolationCursor(context, *cursor);
    FreeCursorSprite(*cursor);
  }
}

}  // namespace

bool LimitInRange(double value) { return value >= -kLimitRange && value <= kLimitRange; }

void InitPlotGraphics(GraphContext& context) {
  draw::OpenGraphics(context.draw, context.graphics, "");
  SetPlotMargins(context.window, kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
  const platform::GraphicsResult result = context.graphics.TakeResult();
  if (result == platform::GraphicsResult::Ok) return;
  context.console.WriteLine("Graphics Initialization Error: " + std::string(platform::GraphicsErrorText(result)));
  platform::HaltProgram(platform::exit_code::kNormal);
}

bool DrawAutoScaledGraph(GraphContext& context) {
  DataExtremes(context.data, context.scales);
  context.scales.chosen = false;
  const WorkingArrays points = CopyPoints(context.data);
  if (!AutoScaleFits(context, points)) return false;
  DrawPicture(context, points);
  return true;
}

GraphOutcome ShowGraph(GraphContext& context) {
  context.graphics.RestoreTextMode();
  context.console.ClearScreen();

  GraphOutcome outcome;
  context.console.Write(kScalesQuestion);
  if (AskKey(context, outcome) != 'N') {
    outcome.drawn = DrawAutoScaledGraph(context);
    return outcome;
  }
  DataExtremes(context.data, context.scales);
  context.scales.chosen = true;
  if (!ReviewChosenLimits(context, outcome)) return outcome;
  DrawPicture(context, CopyPoints(context.data));
  outcome.drawn = true;
  return outcome;
}

}  // namespace plot
