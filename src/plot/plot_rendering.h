#pragma once
// What the plot draws in and around its plot area besides axes and titles: the window border,
// the plot background, the grids, the data markers and the overlay curves (fitted curve,
// tolerance band, moving averages).
//
// Points and curves are drawn through the plot-area mapping, clipped at the plot-area edges;
// on a logarithmic axis at the logarithms of their values. A point or curve sample that a
// logarithmic axis cannot show (zero, negative, not finite) is left out: a curve is broken
// there.

#include <array>
#include <span>

#include "model/plot_settings.h"
#include "model/data_set.h"
#include "model/fit_model.h"
#include "plot/marker_shapes.h"
#include "plot/plot_window.h"

namespace plot {

// The working curve arrays hold this many values (the fitted curve's 1025 samples).
inline constexpr int kCurveCapacity = 1025;
inline constexpr int kFitSamples = 1025;

// The shape a marker number draws: any number without a shape of its own draws the square.
const MarkerShape& MarkerShapeFor(int marker);

// A frame one pixel inside the window edge.
void DrawWindowBorder(PlotCanvas& canvas, int colour);
// Fills the plot area with colour and outlines it in the frame colour.
void FillPlotArea(PlotCanvas& canvas, int colour, int frameColour);

// Grid lines at every n-th tick of the axis of that orientation (across it: vertical lines for
// the X axis, horizontal ones for the Y axis), in the colour and line style (a settings
// number) given; none at the crossing, where the axis stands. Writes the label step (n ticks).
// On a logarithmic axis every n decades, up to the upper limit.
void DrawGrid(PlotCanvas& canvas, Orientation orientation, int n, int colour, int lineStyle);

// A polyline through the first n points in array order, broken where an axis cannot show a
// point.
void PlotCurve(PlotCanvas& canvas, std::span<const double> xs, std::span<const double> ys, int n,
               const Stroke& stroke, CurveKind kind = CurveKind::Joined);
// One marker at each of the first n points.
void PlotMarkers(PlotCanvas& canvas, std::span<const double> xs, std::span<const double> ys, int n, int colour,
                 int marker);

// The fitted polynomial sampled at 1025 evenly spaced X over the range, solid.
void DrawFittedCurve(PlotCanvas& canvas, const numeric::FitModel& fit, AxisSpan range, int colour);
// The band around F(X): fs × bandFactor and fs / bandFactor, joined in table order, both in the
// centre-line style. Nothing for a factor that is not positive.
void DrawToleranceBand(PlotCanvas& canvas, std::span<const double> xs, std::span<const double> fs, int n,
                       double bandFactor, int colour);
// The moving averages of F(X) over movAvg1 and movAvg2 points (0: none), at the data X in
// table order: the first in ColorAverage1 and BandStyle1, the second in ColorAverage2.
// The second moving average's line style: BandStyle2 when the first is drawn and not longer,
// otherwise BandStyle1.
int SecondAverageStyle(int movAvg1, int movAvg2, const config::PlotSettings& settings);
void DrawMovingAverages(PlotCanvas& canvas, const data::DataSet& data, const config::PlotSettings& settings,
                        int movAvg1, int movAvg2);

}  // namespace plot
