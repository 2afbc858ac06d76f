#pragma once
// Graphical interpolation: a small X-shaped cursor slides along the fitted curve with the
// arrow keys, and a read-out line shows X and the fitted F(x) at the cursor.

#include <cstdint>
#include <optional>

#include "plot/canvas.h"
#include "plot/graph_context.h"

namespace plot {

// How long one blink shows the cursor.
inline constexpr int kBlinkMs = 20;

// What a key does to the cursor: a step in pixels, the end of the cursor, or nothing.
struct CursorKey {
  int step = 0;
  bool ends = false;
};
// Right +1, Ctrl+Right +15, Left -1, Ctrl+Left -15 (their second codes, or the same letters
// typed); Enter, Esc and upper-case Q end the cursor; every other character does nothing.
CursorKey CursorKeyFor(uint8_t ch);

// The cursor centred on (px, py) for one blink, then the screen as it was.
void BlinkCursor(Canvas& canvas, platform::Console& console, int px, int py);

// The cursor's column range and the X of each column: evenly spaced in data units between the
// X limits, or logarithmically on a logarithmic X axis, so that the cursor stays on the curve.
double CursorXAtColumn(const PlotScales& scales, const PlotWindow& window, int px);
int CursorColumnOf(const PlotScales& scales, const PlotWindow& window, double x);
// The screen row of F(x): whole pixels up from the row of the lower limit, the fraction cut
// off, on a linear Y axis; through the logarithmic plot-area mapping on a logarithmic one.
// Nothing where the Y axis cannot show it.
std::optional<int> CursorRowOf(const PlotScales& scales, const PlotWindow& window, double y);

// " X = " and x, "  F(x) = " and y, each in the 23-character scientific form.
std::string CursorReadout(double x, double y);

// Runs until Enter, Esc or Q on the canvas, whose cursor is prepared; the cursor starts at the
// column of the middle of the X limits.
void RunInterpolationCursor(GraphContext& context, Canvas& canvas);

}  // namespace plot
