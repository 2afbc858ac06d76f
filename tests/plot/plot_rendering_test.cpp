/*
 * Draws single plot pieces on a fresh 640x480 screen and checks them by counting or reading pixels
 * of one ink, rather than against stored pictures. A test first fixes the scale in the canvas's
 * window, then draws, then turns data values into pixel positions through that same window to know
 * where to look. The marker shape and average style tests need no screen and check only which
 * entry or style is chosen.
 */
#include "plot/axis_setup.h"
#include "plot/plot_rendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "plot/axes.h"
#include "plot/plot_test_canvas.h"

namespace plot {
namespace {

// Differs from `kTestInk`, which the tests use for axes, so counting this colour finds only the
// piece under test.
constexpr int kInk = 12;

// A log X axis from 10 to 10000 over the whole screen's plot area (columns 96..607).
void LogXScale(TestCanvas& t) {
  // The types come before the scale, because only an axis that is already logarithmic widens
  // 20..5000 to the whole decades 10..10000.
  SetAxisTypes(t.window, 1, 0);
  SetPlotScale(t.window, {20, 5000}, {0, 10});
  SetAxisCrossing(t.window, t.window.x.min, 0);
}

// `x` must be a value the axis can show: on a log axis ScreenOf gives nothing for zero or below,
// and the result is dereferenced unchecked. With LogXScale, 100 is one decade of three along, at
// 96 + 511 / 3, about 266.
int Column(const PlotWindow& w, double x) { return draw::ToPixel(*ScreenOf(w.x, x)); }

TEST(PlotMarkers, PointsALogAxisCannotShowAreLeftOut) {
  TestCanvas t;
  LogXScale(t);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> xs = {-200, 0, 200, nan, 50};
  const std::vector<double> ys = {5, 5, 5, 5, 5};
  PlotMarkers(t.canvas, xs, ys, 5, kInk, 0);
  const int at200 = Column(t.window, 200);
  EXPECT_GT(t.CountColour(kInk, at200 - 8, 230, at200 + 8, 250), 0);
  // Only the points at 200 and 50 were drawn: nothing at the left edge, where zero and -200
  // would have landed as magnitudes.
  const int at50 = Column(t.window, 50);
  // The two boxes lie around columns 215 and 318 and cannot overlap, so their sum equals the whole
  // screen's count only if there is no ink elsewhere.
  EXPECT_EQ(t.CountColour(kInk, 0, 0, 639, 479),
            t.CountColour(kInk, at200 - 8, 230, at200 + 8, 250) + t.CountColour(kInk, at50 - 8, 230, at50 + 8, 250));
}

TEST(PlotCurve, ACurveIsBrokenAtSamplesWithoutALogarithm) {
  TestCanvas t;
  LogXScale(t);
  // 20 .. 100, then a sample at -1 that has no logarithm, then 1000 .. 5000.
  const std::vector<double> xs = {20, 100, -1, 1000, 5000};
  // A constant height keeps both pieces on one row, so three pixels tell the story: 50 lies in the
  // first piece, 300 between 100 and 1000, and 2000 in the second piece.
  const std::vector<double> ys = {5, 5, 5, 5, 5};
  PlotCurve(t.canvas, xs, ys, 5, Stroke{Colour{ColourRole::Data, kInk}});
  const int row = draw::ToPixel(*ScreenOf(t.window.y, 5));
  EXPECT_EQ(t.framebuffer.Pixel(Column(t.window, 50), row), kInk);
  EXPECT_EQ(t.framebuffer.Pixel(Column(t.window, 300), row), 0);  // the gap
  EXPECT_EQ(t.framebuffer.Pixel(Column(t.window, 2000), row), kInk);
  // The screen's settings are as they were before.
  EXPECT_EQ(draw::GetDrawColor(t.graphics), kTestInk);
  EXPECT_EQ(t.graphics.LineStyle().style, platform::line_style::kSolid);
  EXPECT_EQ(t.graphics.Viewport(), (platform::ViewportSettings{0, 0, 639, 479, true}));
}

TEST(PlotCurve, AFittedCurveThatOverflowsDrawsOnlyItsFiniteSamples) {
  TestCanvas t;
  SetPlotScale(t.window, {-1, 1}, {-1, 1});
  numeric::FitModel fit;
  fit.termCount = 12;
  // At X = 10 the term would be 1e311, beyond the largest double of about 1.8e308, while at 0 it
  // is 0.
  fit.coef[12] = 1e300;  // x^11 overflows to infinity away from 0
  DrawFittedCurve(t.canvas, fit, {-1e3, 1e3}, kInk);
  EXPECT_GT(t.CountColour(kInk, 96, 57, 607, 422), 0);
}

TEST(Grids, ALogGridStopsAtTheUpperLimitAndNoneStandsAtTheCrossing) {
  TestCanvas t;
  LogXScale(t);
  // The axis is drawn first because DrawGrid takes no tick step of its own and counts the ticks
  // set up here.
  DrawAxis(t.canvas, Orientation::Horizontal, 0, kLowSide, kTestInk);
  DrawGrid(t.canvas, Orientation::Horizontal, 2, kInk, platform::line_style::kSolid);  // every second decade: 1000 only; 100000 lies beyond the axis
  EXPECT_DOUBLE_EQ(t.window.x.labelStep, 2 * t.window.x.tickStep);
  int lines = 0;
  // Row 240 crosses every upright line once. The solid style matters, since a broken line could
  // have a gap on this row.
  for (int x = 0; x < 640; ++x) lines += t.framebuffer.Pixel(x, 240) == kInk ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

TEST(Grids, ALinearGridHasALineAtEveryNthTickButNotAtTheCrossing) {
  TestCanvas t;
  SetPlotScale(t.window, {0, 10}, {0, 10});
  SetAxisCrossing(t.window, 0, 0);
  DrawAxis(t.canvas, Orientation::Vertical, 0.5, kLowSide, kTestInk);
  DrawAxis(t.canvas, Orientation::Horizontal, 0.5, kLowSide, kTestInk);
  // Four ticks of 0.5 make the 2 units. The line at 0 is left out as the crossing, while the one
  // at the upper limit 10 counts, giving five.
  DrawGrid(t.canvas, Orientation::Horizontal, 4, kInk, platform::line_style::kSolid);  // every 2 units: 2, 4, 6, 8, 10
  int lines = 0;
  for (int x = 0; x < 640; ++x) lines += t.framebuffer.Pixel(x, 240) == kInk ? 1 : 0;
  EXPECT_EQ(lines, 5);
  const int before = t.CountColour(kInk, 0, 0, 639, 479);
  DrawGrid(t.canvas, Orientation::Vertical, 0, kInk, platform::line_style::kSolid);  // 0: no grid on that axis
  EXPECT_EQ(t.CountColour(kInk, 0, 0, 639, 479), before);
}

TEST(Markers, NumbersWithoutAShapeDrawTheSquare) {
  // Comparing addresses proves that the very table entry is returned, not a copy or a lookalike.
  EXPECT_EQ(&MarkerShapeFor(0), &kMarkerShapes[0]);
  EXPECT_EQ(&MarkerShapeFor(1), &kMarkerShapes[1]);
  EXPECT_EQ(&MarkerShapeFor(2), &kMarkerShapes[2]);
  EXPECT_EQ(&MarkerShapeFor(3), &kMarkerShapes[0]);
  EXPECT_EQ(&MarkerShapeFor(-1), &kMarkerShapes[0]);
}

TEST(MovingAverages, TheSecondCurveTakesTheSecondStyleOnlyAfterAShorterOrEqualFirst) {
  config::PlotSettings s;
  s.bandStyle1 = 1;
  s.bandStyle2 = 3;
  EXPECT_EQ(SecondAverageStyle(5, 3, s), 1);
  EXPECT_EQ(SecondAverageStyle(3, 5, s), 3);
  EXPECT_EQ(SecondAverageStyle(4, 4, s), 3);
  // A first count of 0 does not pass for a shorter first average, although 0 is less than 4.
  EXPECT_EQ(SecondAverageStyle(0, 4, s), 1);
}

TEST(ToleranceBand, DrawsBothCurvesAndNothingForAFactorThatIsNotPositive) {
  TestCanvas t;
  SetPlotScale(t.window, {0, 10}, {0, 10});
  const std::vector<double> xs = {1, 9};
  const std::vector<double> fs = {4, 4};
  // Runs before the real band, because the check for no ink covers the whole screen.
  DrawToleranceBand(t.canvas, xs, fs, 2, 0, kInk);
  EXPECT_EQ(t.CountColour(kInk, 0, 0, 639, 479), 0);
  DrawToleranceBand(t.canvas, xs, fs, 2, 0.5, kInk);  // 2 and 8
  const int column = draw::ToPixel(*ScreenOf(t.window.x, 5));
  int drawn = 0;
  // Counts rows with ink in a strip seven pixels wide, so a small gap in a broken line does not
  // hide a curve. Each level curve adds one row.
  for (int y = 0; y < 480; ++y) drawn += t.CountColour(kInk, column - 3, y, column + 3, y) > 0 ? 1 : 0;
  EXPECT_EQ(drawn, 2);
  EXPECT_GT(t.CountColour(kInk, column - 3, draw::ToPixel(*ScreenOf(t.window.y, 8)), column + 3,
                          draw::ToPixel(*ScreenOf(t.window.y, 8))),
            0);
}

}  // namespace
}  // namespace plot
