#pragma once
// One graph display: graphics start-up, the question whether to review the plot limits, the
// picture (frame, axes, grids, points, titles, one overlay), and the interpolation cursor when
// asked for.

#include <cstdint>
#include <string_view>

#include "plot/graph_context.h"

namespace plot {

// Chosen limits must lie within this range (the error messages say 2147483648).
inline constexpr double kLimitRange = 2147483647.0;

inline constexpr std::string_view kScalesQuestion = "Would you like to use existing plot scales (N/Y=CR)? ";
inline constexpr std::string_view kXRangeError = "ERROR: The X variable must be within +/-2147483648 limits";
inline constexpr std::string_view kYRangeError = "ERROR: The Y variable must be within +/-2147483648 limits";
// Data the automatic scale cannot show: magnitudes near the largest doubles leave a linear
// axis no room for its margins, and a logarithmic axis ends at 1E308.
inline constexpr std::string_view kXTooLargeError = "ERROR: The X variable is too large to plot";
inline constexpr std::string_view kYTooLargeError = "ERROR: The Y variable is too large to plot";

// Graphics on, text output routed to the graphics screen, the plot margins set. When graphics
// cannot be started: "Graphics Initialization Error: " with the reason, and the program ends.
void InitPlotGraphics(GraphContext& context);

// Runs one display. Returns with the finished plot on the graphics screen (drawn), or, after a
// limit out of range, with the error on the text screen; so does a data set too large for the
// automatic scale. Printing the plot is the caller's.
GraphOutcome ShowGraph(GraphContext& context);

// The picture ShowGraph draws when the existing scales are taken (the automatic scale),
// without the question before it: true with the plot on the graphics screen, false with the
// error on the text screen. Graphics must be initialised.
bool DrawAutoScaledGraph(GraphContext& context);

// Whether a limit lies within +/-kLimitRange.
bool LimitInRange(double value);

}  // namespace plot
