#include "plot/graph_display.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string>
#include <utility>

#include "console/prompted_input.h"
#include "format/number_format.h"
#include "platform/halt.h"
#include "plot/interpolation_cursor.h"
#include "plot/plot_picture.h"
#include "plot/raster_canvas.h"

namespace plot {

namespace {

constexpr int kLightRed = 12;
constexpr int kYellow = 14;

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
  Normalise(s.x.min, s.x.max);
  Normalise(s.y.min, s.y.max);
  if (!LimitInRange(s.x.min) || !LimitInRange(s.x.max)) {
    ShowLimitError(context, kXRangeError);
    return false;
  }
  if (!LimitInRange(s.y.min) || !LimitInRange(s.y.max)) {
    ShowLimitError(context, kYRangeError);
    return false;
  }
  ReviewAxis(context, outcome, 'X', s.x.min, s.x.max);
  ReviewAxis(context, outcome, 'Y', s.y.min, s.y.max);
  Normalise(s.x.min, s.x.max);
  Normalise(s.y.min, s.y.max);
  return true;
}

// False, with the error on the text screen, when the automatic scale of these data cannot be
// drawn on the screen.
bool AutoScaleFits(GraphContext& context, const RasterCanvas& raster) {
  switch (CheckAutoScale(context.data, context.plot, raster.Screen(), context.options.ranges)) {
    case AutoScaleCheck::XTooLarge: ShowLimitError(context, kXTooLargeError); return false;
    case AutoScaleCheck::YTooLarge: ShowLimitError(context, kYTooLargeError); return false;
    case AutoScaleCheck::Fits: return true;
  }
  return true;
}

// The picture on the graphics screen, and the interpolation cursor on it when asked for.
void DrawPicture(GraphContext& context, RasterCanvas& raster) {
  raster.ShowGraphicsScreen();
  const PictureInput input{context.options, context.overlay, context.data, context.fit, context.plot};
  PictureState state{context.scales, context.window, context.draw};
  DrawPlotPicture(raster, input, raster.Screen(), state);
  if (context.options.graphicalInterpolation) {
    RunInterpolationCursor(context, raster);
    raster.ReleaseCursor();
  }
}

}  // namespace

bool LimitInRange(double value) { return value >= -kLimitRange && value <= kLimitRange; }

void InitPlotGraphics(GraphContext& context) {
  const platform::GraphicsResult result = OpenScreenGraphics(context.graphics, context.draw);
  SetPlotMargins(context.window, kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
  if (result == platform::GraphicsResult::Ok) return;
  context.console.WriteLine("Graphics Initialization Error: " + std::string(platform::GraphicsErrorText(result)));
  platform::HaltProgram(platform::exit_code::kNormal);
}

bool DrawAutoScaledGraph(GraphContext& context) {
  TakeDataLimits(context.data, context.scales);
  context.scales.chosen = false;
  RasterCanvas raster(context.graphics, &context.console);
  if (!AutoScaleFits(context, raster)) return false;
  DrawPicture(context, raster);
  return true;
}

GraphOutcome ShowGraph(GraphContext& context) {
  RasterCanvas raster(context.graphics, &context.console);
  raster.ShowTextScreen();
  context.console.ClearScreen();

  GraphOutcome outcome;
  context.console.Write(kScalesQuestion);
  if (AskKey(context, outcome) != 'N') {
    outcome.drawn = DrawAutoScaledGraph(context);
    return outcome;
  }
  TakeDataLimits(context.data, context.scales);
  context.scales.chosen = true;
  if (!ReviewChosenLimits(context, outcome)) return outcome;
  DrawPicture(context, raster);
  outcome.drawn = true;
  return outcome;
}

}  // namespace plot
