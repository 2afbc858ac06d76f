#include "plot/interpolation_cursor.h"

#include <algorithm>
#include <cmath>

#include "format/number_format.h"
#include "numeric/fit_evaluation.h"
#include "numeric/statistics.h"
#include "platform/text/key_codes.h"

namespace plot {

namespace {

constexpr int kSmallStep = 1;
constexpr int kLargeStep = 15;
// Rows and columns this far off the screen are as good as any further: the sprite is clipped.
constexpr double kOffScreen = 4096.0;

// Towards zero, as the cursor's pixel arithmetic wants, and never beyond the int range.
int TruncToPixel(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::trunc(std::clamp(v, -kOffScreen * 16, kOffScreen * 16)));
}

// On a logarithmic X axis the ends the cursor reaches: the X limits, or the axis's decade
// limits where an X limit has no logarithm.
double LowestLogX(const PlotScales& scales, const PlotWindow& window) {
  return HasLogarithm(scales.x.min) ? scales.x.min : window.x.min;
}
double HighestLogX(const PlotScales& scales, const PlotWindow& window) {
  return HasLogarithm(scales.x.max) ? scales.x.max : window.x.max;
}

// Blinks the cursor at (px, py) until a key moves or ends it; without a row, F(x) has no
// place on this axis and there is no cursor to show.
CursorKey WaitForCursorKey(GraphContext& context, Canvas& canvas, int px, std::optional<int> py) {
  platform::Console& console = context.console;
  for (;;) {
    if (py) {
      do {
        BlinkCursor(canvas, console, px, *py);
      } while (!console.KeyWaiting() && !console.KeyPressed());
    } else {
      console.WaitForKey();
    }
    const CursorKey key = CursorKeyFor(console.ReadKey());
    if (key.ends || key.step != 0) return key;
  }
}

}  // namespace

CursorKey CursorKeyFor(uint8_t ch) {
  switch (ch) {
    case 'M': return {kSmallStep, false};
    case 't': return {kLargeStep, false};
    case 'K': return {-kSmallStep, false};
    case 's': return {-kLargeStep, false};
    case platform::keys::kEnterChar:
    case platform::keys::kEscChar:
    case 'Q': return {0, true};
    default: return {0, false};
  }
}

void BlinkCursor(Canvas& canvas, platform::Console& console, int px, int py) {
  canvas.ToggleCursor(px, py);
  console.Delay(kBlinkMs);
  canvas.ToggleCursor(px, py);
}

double CursorXAtColumn(const PlotScales& scales, const PlotWindow& window, int px) {
  if (window.x.IsLog()) {
    if (px >= scales.x.pixelMax) return HighestLogX(scales, window);
    return px <= scales.x.pixelMin ? LowestLogX(scales, window) : DataAt(window.x, px);
  }
  if (px >= scales.x.pixelMax) return scales.x.max;
  return (px - scales.x.pixelMin) * scales.x.perPixel + scales.x.min;
}

int CursorColumnOf(const PlotScales& scales, const PlotWindow& window, double x) {
  double offset = 0;
  if (window.x.IsLog()) {
    const auto column = ScreenOf(window.x, x);
    if (column) offset = *column - scales.x.pixelMin;
  } else if (scales.x.perPixel > 0) {
    offset = (x - scales.x.min) / scales.x.perPixel;
  }
  return numeric::ClampInt(scales.x.pixelMin + TruncToPixel(offset), scales.x.pixelMin, scales.x.pixelMax);
}

std::optional<int> CursorRowOf(const PlotScales& scales, const PlotWindow& window, double y) {
  if (!window.y.IsLog()) {
    if (!std::isfinite(y)) return std::nullopt;
    const double offset = scales.y.perPixel > 0 ? (y - scales.y.min) / scales.y.perPixel : 0;
    const int limit = static_cast<int>(kOffScreen);
    return std::clamp(scales.y.pixelMin - TruncToPixel(offset), -limit, limit);
  }
  const auto row = ScreenOf(window.y, y);
  if (!row || !std::isfinite(*row)) return std::nullopt;
  return static_cast<int>(std::lround(std::clamp(*row, -kOffScreen, kOffScreen)));
}

std::string CursorReadout(double x, double y) {
  return " X = " + format::Sci23(x) + "  F(x) = " + format::Sci23(y);
}

void RunInterpolationCursor(GraphContext& context, Canvas& canvas) {
  const PlotScales& scales = context.scales;

  double x = Midpoint(scales.x.min, scales.x.max);
  int px = CursorColumnOf(scales, context.window, x);
  if (context.window.x.IsLog() && !HasLogarithm(x)) x = CursorXAtColumn(scales, context.window, px);
  bool ended = false;
  for (;;) {
    const double y = numeric::EvaluateFit(context.fit, x);
    const std::optional<int> py = CursorRowOf(scales, context.window, y);
    canvas.ShowReadout(CursorReadout(x, y), Colour{ColourRole::Readout, context.plot.colorAxis});
    if (ended) return;

    CursorKey key = WaitForCursorKey(context, canvas, px, py);
    if (key.ends) return;
    // Keys typed meanwhile are taken before anything is drawn: the cursor goes where they lead.
    while (!key.ends) {
      px = numeric::ClampInt(px + key.step, scales.x.pixelMin, scales.x.pixelMax);
      const std::optional<uint8_t> waiting = context.console.ReadWaitingKey();
      if (!waiting) break;
      key = CursorKeyFor(*waiting);
    }
    ended = key.ends;
    x = CursorXAtColumn(scales, context.window, px);
  }
}

}  // namespace plot
