#include "plot/axis_setup.h"
#include "plot/plot_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draw/drawing.h"
#include "plot/raster_canvas.h"
#include "support/graphics_screen.h"

namespace plot {
namespace {

struct NiceCase {
  double low, high;
  NiceRange expected;
};

TEST(NiceAxisRange, RoundsToTidyLimitsThatNeverTouchTheData) {
  const NiceCase cases[] = {
      {0, 87, {0, 100, 2}},          {0.3, 4.7, {0, 5.5, 0.1}},          {-10, -2, {-15, 0, 0.2}},
      {5, 5, {5, 5.5, 0.01}},        {1, 10, {0, 15, 0.2}},              {-3, 7, {-4, 8, 0.2}},
      {120, 150, {100, 200, 2}},     {-0.004, 0.013, {-0.05, 0.05, 0.002}},
  };
  for (const NiceCase& c : cases) {
    const NiceRange r = NiceAxisRange(c.low, c.high);
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    EXPECT_NEAR(r.low, c.expected.low, 1e-12);
    EXPECT_NEAR(r.high, c.expected.high, 1e-12);
    EXPECT_NEAR(r.step, c.expected.step, 1e-12);
  }
}

TEST(NiceAxisRange, AllZeroIsAZeroSpanThatWideningFixes) {
  EXPECT_EQ(NiceAxisRange(0, 0), (NiceRange{0, 0, 0}));
  const AxisSpan widened = WidenZeroSpan(0, 0);
  const NiceRange r = NiceAxisRange(widened.low, widened.high);
  EXPECT_LT(r.low, r.high);
  EXPECT_GT(r.step, 0);
}

TEST(WidenZeroSpan, EqualEndsGetRoomAndOtherRangesStay) {
  struct Case {
    double low, high;
    AxisSpan expected;
  };
  const Case cases[] = {
      {4, 4, {3, 5}},    {-4, -4, {-5, -3}}, {0, 0, {-1, 1}},
      {1, 7, {1, 7}},    {7, 1, {7, 1}},     {1e308, 1e308, {0.75e308, 1.25e308}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    const AxisSpan s = WidenZeroSpan(c.low, c.high);
    EXPECT_DOUBLE_EQ(s.low, c.expected.low);
    EXPECT_DOUBLE_EQ(s.high, c.expected.high);
  }
  // No overflow at the top of the double range, no empty span at the bottom.
  const AxisSpan top = WidenZeroSpan(1.7e308, 1.7e308);
  EXPECT_TRUE(std::isfinite(top.high));
  EXPECT_LT(top.low, top.high);
  const AxisSpan tiny = WidenZeroSpan(5e-324, 5e-324);
  EXPECT_LT(tiny.low, tiny.high);
}

PlotWindow LogWindow(bool logX, bool logY) {
  PlotWindow w;
  SetAxisTypes(w, logX ? 1 : 0, logY ? 1 : 0);
  return w;
}

TEST(SetPlotScale, LogarithmicAxesTakeWholeDecades) {
  struct Case {
    double low, high, expectedLow, expectedHigh;
  };
  const Case cases[] = {
      {20, 5000, 10, 10000}, {1, 100, 0.1, 100},  {5, 50, 0.1, 100},    {0.5, 1, 0.1, 10},
      {0.01, 0.2, 0.01, 10}, {20, 101, 10, 1000}, {1000, 1000, 100, 1000},
      // Data below 1E-16 keep decades of their own rather than lying under an axis from 1E-17.
      {1e-20, 1e-18, 1e-20, 1e-17}, {4e-300, 7e-300, 1e-300, 1e-298},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    PlotWindow w = LogWindow(true, true);
    SetPlotScale(w, {c.low, c.high}, {c.low, c.high});
    EXPECT_DOUBLE_EQ(w.x.min, c.expectedLow);
    EXPECT_DOUBLE_EQ(w.x.max, c.expectedHigh);
    EXPECT_DOUBLE_EQ(w.y.min, c.expectedLow);
    EXPECT_DOUBLE_EQ(w.y.max, c.expectedHigh);
    EXPECT_DOUBLE_EQ(std::pow(10.0, w.x.lowExponent), w.x.min);
    EXPECT_TRUE(w.x.IsLog() && w.y.IsLog());
  }
}

TEST(SetPlotScale, LinearAxesTakeTheLimitsExactlyAndTheOtherAxisStays) {
  PlotWindow w = LogWindow(true, false);
  SetPlotScale(w, {20, 5000}, {-3, 7});
  EXPECT_EQ((draw::WorldWindow{{w.x.min, w.x.max}, {w.y.min, w.y.max}}), (draw::WorldWindow{{10, 10000}, {-3, 7}}));
  // The full window reaches past the plot limits by the margins.
  EXPECT_DOUBLE_EQ(w.x.fullMin, 10 - 9990 * kMarginLeft / (1 - kMarginLeft - kMarginRight));
  EXPECT_DOUBLE_EQ(w.y.fullMax, 7 + 10 * kMarginTop / (1 - kMarginTop - kMarginBottom));
}

TEST(SetPlotScale, ALogAxisKeepsItsLowerDecadeBelowTheUpperOne) {
  // A chosen lower limit at or below zero has no decade of its own.
  for (double low : {0.0, -1000.0, -5.0}) {
    PlotWindow w = LogWindow(true, false);
    SetPlotScale(w, {low, 10}, {0, 1});
    EXPECT_LT(w.x.lowExponent, w.x.highExponent) << low;
    EXPECT_LT(w.x.min, w.x.max) << low;
  }
  // Limits below the smallest value the axis shows stop at the lowest decade, whose window the
  // drawing layer can still map.
  for (const auto& [low, high] : {std::pair{5e-324, 10.0}, std::pair{1e-310, 1e-309}, std::pair{-24.0, 5e-324}}) {
    PlotWindow w = LogWindow(true, false);
    SetPlotScale(w, {low, high}, {0, 1});
    EXPECT_GE(w.x.lowExponent, kLowestDecade) << low << ".." << high;
    EXPECT_TRUE(AxisMappable(w.x)) << low << ".." << high;
  }
  // The largest doubles get the highest decade a double holds.
  PlotWindow w = LogWindow(true, false);
  SetPlotScale(w, {1, 1.7e308}, {0, 1});
  EXPECT_EQ(w.x.highExponent, 308);
  EXPECT_DOUBLE_EQ(w.x.max, 1e308);
}

TEST(PlotWindowGeometry, TheWholeScreenPutsThePlotAreaInsideTheMargins) {
  scenario::GraphicsScreen screen;
  platform::Graphics& graphics = screen.graphics;
  draw::DrawState state;
  ASSERT_EQ(draw::OpenGraphics(state, graphics, ""), platform::GraphicsResult::Ok);
  PlotWindow window;
  RasterCanvas raster(graphics);
  PlotCanvas canvas{raster, state, window};
  SetPlotMargins(window, kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
  SetAxisTypes(window, 1, 1);
  DefinePlotWindow(canvas, 0, 0, 639, 479);
  EXPECT_EQ(window.x.plotLow, 96);
  EXPECT_EQ(window.x.plotHigh, 607);
  EXPECT_EQ(window.y.plotHigh, 57);
  EXPECT_EQ(window.y.plotLow, 422);
  EXPECT_FALSE(window.x.IsLog() || window.y.IsLog());
  EXPECT_EQ((draw::WorldWindow{{window.x.min, window.x.max}, {window.y.min, window.y.max}}),
            (draw::WorldWindow{{0, 1000}, {0, 1000}}));
  // The full-window mapping puts the plot limits on the plot-area edges.
  SetPlotScale(window, {-2, 8}, {10, 30});
  SelectFullWindowMapping(canvas);
  EXPECT_NEAR(draw::Map(state.x, -2), 96, 0.5);
  EXPECT_NEAR(draw::Map(state.x, 8), 607, 0.5);
  EXPECT_NEAR(479 - draw::Map(state.y, 30), 57, 0.5);
  EXPECT_NEAR(479 - draw::Map(state.y, 10), 422, 0.5);
}

TEST(PlotAreaMapping, ScreenPositionsAndBackOnALogarithmicAxis) {
  PlotWindow w;
  w.x.winHigh = 639;
  w.y.winLow = 479;
  SetPlotMargins(w, kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
  SetAxisTypes(w, 1, 0);
  SetPlotScale(w, {1, 100}, {0, 10});  // 0.1..100: three decades across 511 columns
  EXPECT_DOUBLE_EQ(*ScreenOf(w.x, 0.1), 96);
  EXPECT_DOUBLE_EQ(*ScreenOf(w.x, 100), 607);
  EXPECT_NEAR(*ScreenOf(w.x, 1), 96 + 511.0 / 3, 1e-9);
  EXPECT_NEAR(DataAt(w.x, 96 + 511.0 / 3), 1, 1e-12);
  EXPECT_FALSE(ScreenOf(w.x, 0));
  EXPECT_FALSE(ScreenOf(w.x, -20));
  EXPECT_DOUBLE_EQ(*ScreenOf(w.y, 0), 422);
  EXPECT_DOUBLE_EQ(*ScreenOf(w.y, 10), 57);
  EXPECT_NEAR(DataAt(w.y, 239.5), 5, 1e-12);
}

TEST(EffectiveAxisKind, ALogAxisWithoutAnyPositiveValueIsDrawnLinear) {
  const std::vector<double> mixed = {-3, 0, 2};
  const std::vector<double> none = {-3, 0, -0.5};
  EXPECT_EQ(EffectiveAxisKind(AxisKind::Log, mixed), AxisKind::Log);
  EXPECT_EQ(EffectiveAxisKind(AxisKind::Log, none), AxisKind::Linear);
  EXPECT_EQ(EffectiveAxisKind(AxisKind::Log, {}), AxisKind::Linear);
  EXPECT_EQ(EffectiveAxisKind(AxisKind::Linear, mixed), AxisKind::Linear);
  EXPECT_EQ(EffectiveAxisKind(AxisKind::Log, std::vector<double>{1e-310}), AxisKind::Linear);  // below the lowest decade
  // The settings' axis types: 1 is logarithmic, every other value linear.
  EXPECT_EQ(AxisKindOf(1), AxisKind::Log);
  EXPECT_EQ(AxisKindOf(0), AxisKind::Linear);
  EXPECT_EQ(AxisKindOf(7), AxisKind::Linear);
}

TEST(TruncLog10, PowersOfTenCountAsTheirExponent) {
  struct Case {
    double value;
    int expected;
  };
  const Case cases[] = {{0.1, -1}, {1e-5, -5}, {0.05, -1}, {1, 0}, {99.9, 1}, {1000, 3}, {-1e9, 9},
                        {0, -16},  {1e-20, -16}, {1e300, 300}};
  for (const Case& c : cases) EXPECT_EQ(TruncLog10(c.value), c.expected) << c.value;
}

TEST(AxisCrossing, AutomaticScaleRules) {
  // Positive data cross at the lower limits.
  EXPECT_EQ(AutoAxisCrossing(AutoScale{{{0, 100}, 0, AxisKind::Linear}, {{10, 20}, 0, AxisKind::Linear}}), (AxisCrossing{{0, kLowSide}, {10, kLowSide}}));
  // Data on both sides of zero cross at zero.
  EXPECT_EQ(AutoAxisCrossing(AutoScale{{{-4, 8}, 0, AxisKind::Linear}, {{-1.5, 1.5}, 0, AxisKind::Linear}}), (AxisCrossing{{0, kLowSide}, {0, kLowSide}}));
  // All X at or below zero: the Y axis stands at the upper X limit with its labels on the right.
  EXPECT_EQ(AutoAxisCrossing(AutoScale{{{-15, 0}, 0, AxisKind::Linear}, {{0, 100}, 0, AxisKind::Linear}}), (AxisCrossing{{0, kLowSide}, {0, kHighSide}}));
  EXPECT_EQ(AutoAxisCrossing(AutoScale{{{-15, -5}, 0, AxisKind::Linear}, {{0, 100}, 0, AxisKind::Linear}}), (AxisCrossing{{-5, kLowSide}, {0, kHighSide}}));
  // All F(X) at or below zero: the X axis at the top with its labels above it.
  EXPECT_EQ(AutoAxisCrossing(AutoScale{{{0, 10}, 0, AxisKind::Linear}, {{-15, -5}, 0, AxisKind::Linear}}), (AxisCrossing{{0, kHighSide}, {-5, kLowSide}}));
  // A logarithmic axis takes no part.
  EXPECT_EQ(AutoAxisCrossing(AutoScale{{{-15, -5}, 0, AxisKind::Log}, {{-15, -5}, 0, AxisKind::Log}}), (AxisCrossing{{0, kLowSide}, {0, kLowSide}}));
}

TEST(AxisCrossing, ChosenLimitsCrossAtZeroWhenTheyStraddleIt) {
  PlotScales s;
  s.x.min = -3, s.x.max = 7, s.y.min = -1, s.y.max = 1;
  EXPECT_EQ(ChosenLimitsCrossing(s), (AxisCrossing{{0, kLowSide}, {0, kLowSide}}));
  s.x.min = 2, s.x.max = 7, s.y.min = 5, s.y.max = 9;
  EXPECT_EQ(ChosenLimitsCrossing(s), (AxisCrossing{{2, kLowSide}, {5, kLowSide}}));
  s.x.min = -9, s.x.max = -2, s.y.min = 0, s.y.max = 9;
  EXPECT_EQ(ChosenLimitsCrossing(s), (AxisCrossing{{-9, kLowSide}, {0, kLowSide}}));
}

}  // namespace
}  // namespace plot
