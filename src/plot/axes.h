#pragma once
// The two axes with their ticks, the numbers at every n-th tick, the three titles, and the
// automatic scale that derives limits, crossing and label spacing from the data.
//
// Everything here draws through the full-window mapping in the screen colour given (axis lines,
// ticks and labels in the one colour, each with its own colour role), and works alike on
// either axis: "along" is the axis being drawn, "across" the other one.
// Side: 0 is the low side (ticks and labels below the X axis, left of the Y axis), any other
// value the high side.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "model/axis_range.h"
#include "plot/plot_window.h"

namespace plot {

// Where ticks 1..10 of a decade lie, as fractions of the decade width (log10 of 1..10).
inline constexpr std::array<double, 10> kDecadeTickFractions = {0,      0.301,  0.4771, 0.6021, 0.699,
                                                                0.7782, 0.8451, 0.9031, 0.9542, 1.0};

// The automatic scale of one axis for the first n values, worked out before anything is drawn:
// tidy limits and the tick step on a linear axis, the extremes of the values it can show
// (those above zero) on a logarithmic one, which ScaleAxis rounds to decades. A logarithmic
// axis without any such value comes back linear. An end the range gives is the limit on that
// side (on a logarithmic axis when it is above zero); the tick step then comes from the step
// rules for the range's width, so that 2000..2030 is labelled 2000, 2005, ..., 2030.
AutoAxis AutoScaleAxis(std::span<const double> values, int n, AxisKind kind, const AxisRange& range = {});
// Both axes of the first n points, each of the kind the window's axis has.
AutoScale AutoScaleLimits(std::span<const double> xs, std::span<const double> ys, int n, const PlotWindow& window,
                          const AxisRanges& ranges = {});

// Scales the plot to the first n points (AutoScaleLimits), sets the crossing and draws both
// axes with labels.
void AutoScaleAxes(PlotCanvas& canvas, std::span<const double> xs, std::span<const double> ys, int n, int colour,
                   const AxisRanges& ranges = {});

// The axis of that orientation: a linear one with ticks every step from the crossing, or a
// logarithmic one with ten ticks per decade (step ignored), standing where the other axis is
// crossed (at the other axis's lower limit, on a logarithmic axis). Writes the tick count and
// tick step.
void DrawAxis(PlotCanvas& canvas, Orientation orientation, double step, int side, int colour);

// Labels every n-th tick (every decade on a logarithmic axis), each with its long tick, and
// writes the label step.
void LabelAxis(PlotCanvas& canvas, Orientation orientation, int n, int side, int colour);

// A label's text: fixed point with as many decimals as the label step needs, thousands,
// millions and billions shortened with "k", "m" and "b".
std::string FormatAxisNumber(double value, double low, double high, double labelStep, AxisKind kind);

// Text at (x, y) on a 0..1000 square over the whole window, in the style given.
void PutTitleText(PlotCanvas& canvas, double x, double y, std::string_view text, const TextStyle& style);
void DrawPlotTitle(PlotCanvas& canvas, std::string_view text, int colour);  // centred at the top
// The X axis's title centred at the bottom, the Y axis's upwards at the left.
void DrawAxisTitle(PlotCanvas& canvas, Orientation orientation, std::string_view text, int colour);

}  // namespace plot
