#pragma once
// The two axes with their ticks, the numbers at every n-th tick, the three titles, and the
// automatic scale that derives limits, crossing and label spacing from the data.
//
// Everything here draws through the full-window mapping in the drawing colour the caller set.
// Side: 0 is the low side (ticks and labels below the X axis, left of the Y axis), any other
// value the high side.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "plot/plot_window.h"

namespace plot {

// Where ticks 1..10 of a decade lie, as fractions of the decade width (log10 of 1..10).
inline constexpr std::array<double, 10> kDecadeTickFractions = {0,      0.301,  0.4771, 0.6021, 0.699,
                                                                0.7782, 0.8451, 0.9031, 0.9542, 1.0};

// The automatic scale of the first n points, worked out before anything is drawn: tidy limits
// and the tick step on a linear axis, the extremes of the values it can show (those above
// zero) on a logarithmic one, which SetPlotScale rounds to decades. A logarithmic axis without
// any such value comes back linear.
struct AutoScale {
  AxisSpan x, y;
  double xStep = 0, yStep = 0;
  bool logX = false, logY = false;
};
AutoScale AutoScaleLimits(std::span<const double> xs, std::span<const double> ys, int n, bool logX, bool logY);

// Scales the plot to the first n points (AutoScaleLimits), sets the crossing and draws both
// axes with labels.
void AutoScaleAxes(PlotCanvas& canvas, std::span<const double> xs, std::span<const double> ys, int n);

// A linear axis with ticks every step from the crossing, or a logarithmic one with ten ticks
// per decade (step ignored). Writes the tick count and tick step.
void DrawXAxis(PlotCanvas& canvas, double step, int side);
void DrawYAxis(PlotCanvas& canvas, double step, int side);
// A vertical segment from (x, y) down by length / a horizontal one from (x, y) left by
// length, drawn only when x (y) lies within the plot limits.
void XTickMark(PlotCanvas& canvas, double x, double y, double length);
void YTickMark(PlotCanvas& canvas, double x, double y, double length);

// Labels every n-th tick (every decade on a logarithmic axis) and writes the label step.
void LabelXAxis(PlotCanvas& canvas, int n, int side);
void LabelYAxis(PlotCanvas& canvas, int n, int side);
// One label with its long tick at (x, y), the text formatted from value.
void PutXLabel(PlotCanvas& canvas, double x, double y, double value, bool isLog, int side);
void PutYLabel(PlotCanvas& canvas, double x, double y, double value, bool isLog, int side);

// A label's text: fixed point with as many decimals as the label step needs, thousands,
// millions and billions shortened with "k", "m" and "b".
std::string FormatAxisNumber(double value, double low, double high, double labelStep, bool isLog);

// Text on a 0..1000 square over the whole window, justified as given; the full-window mapping
// and left, vertically centred justification are restored afterwards.
void PutTitleText(PlotCanvas& canvas, double x, double y, std::string_view text, int horizontal, int vertical);
void DrawPlotTitle(PlotCanvas& canvas, std::string_view text);   // centred at the top
void DrawXAxisTitle(PlotCanvas& canvas, std::string_view text);  // centred at the bottom
void DrawYAxisTitle(PlotCanvas& canvas, std::string_view text);  // upwards, at the left

}  // namespace plot
