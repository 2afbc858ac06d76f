// The interpolation cursor's keys, its column-to-X mapping on linear and logarithmic axes, and
// the blink that leaves the screen as it found it.

#include <gtest/gtest.h>

#include <cmath>

#include "draw/drawing.h"
#include "plot/axis_setup.h"
#include "plot/interpolation_cursor.h"
#include "plot/plot_window.h"
#include "plot/raster_canvas.h"
#include "platform/text/scripted_backend.h"
#include "support/graphics_screen.h"

namespace plot {
namespace {

TEST(CursorKeys, StepsAndEnds) {
  struct Case {
    uint8_t ch;
    int step;
    bool ends;
  };
  for (const Case& c : {Case{'M', 1, false}, Case{'t', 15, false}, Case{'K', -1, false}, Case{'s', -15, false},
                        Case{13, 0, true}, Case{27, 0, true}, Case{'Q', 0, true}, Case{'q', 0, false},
                        Case{0, 0, false}, Case{'m', 0, false}, Case{'T', 0, false}, Case{59, 0, false}}) {
    const CursorKey key = CursorKeyFor(c.ch);
    EXPECT_EQ(key.step, c.step) << int(c.ch);
    EXPECT_EQ(key.ends, c.ends) << int(c.ch);
  }
}

// A whole-screen window on 640 x 480 with the given X limits (decades on a logarithmic axis).
PlotWindow WindowWithX(double low, double high, bool log) {
  PlotWindow window;
  window.x.winLow = 0;
  window.y.winHigh = 0;
  window.x.winHigh = 639;
  window.y.winLow = 479;
  SetPlotMargins(window, kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
  SetAxisTypes(window, log ? 1 : 0, 0);
  SetPlotScale(window, {low, high}, {0, 1});
  return window;
}

PlotScales ScalesFor(const PlotWindow& window, double minX, double maxX) {
  PlotScales scales;
  scales.x.min = minX;
  scales.x.max = maxX;
  scales.x.pixelMin = static_cast<int16_t>(std::lround(*ScreenOf(window.x, minX)));
  scales.x.pixelMax = static_cast<int16_t>(std::lround(*ScreenOf(window.x, maxX)));
  scales.x.perPixel = (maxX - minX) / (scales.x.pixelMax - scales.x.pixelMin);
  return scales;
}

// On a logarithmic axis the X of every column is where that column shows it, so the cursor
// stays on the curve; the ends of the column range give the limits exactly.
TEST(CursorMapping, ALogarithmicAxisMapsColumnsLogarithmically) {
  const PlotWindow window = WindowWithX(20, 5000, true);
  const PlotScales scales = ScalesFor(window, 20, 5000);
  EXPECT_EQ(CursorXAtColumn(scales, window, scales.x.pixelMin), 20);
  EXPECT_EQ(CursorXAtColumn(scales, window, scales.x.pixelMax), 5000);
  for (int px = scales.x.pixelMin + 1; px < scales.x.pixelMax; ++px) {
    const double x = CursorXAtColumn(scales, window, px);
    EXPECT_NEAR(*ScreenOf(window.x, x), px, 1e-6) << px;
    EXPECT_EQ(CursorColumnOf(scales, window, x * (1 + 1e-12)), px) << px;
  }
  // The middle of the limits in data units lies far right of the middle column.
  EXPECT_GT(CursorColumnOf(scales, window, 2510), (scales.x.pixelMin + scales.x.pixelMax) / 2 + 100);
}

TEST(CursorMapping, ALinearAxisStepsEvenlyInDataUnits) {
  const PlotWindow window = WindowWithX(0, 25, false);
  const PlotScales scales = ScalesFor(window, 1, 20);
  EXPECT_EQ(CursorXAtColumn(scales, window, scales.x.pixelMin), 1);
  EXPECT_EQ(CursorXAtColumn(scales, window, scales.x.pixelMax), 20);
  EXPECT_DOUBLE_EQ(CursorXAtColumn(scales, window, scales.x.pixelMin + 15), 1 + 15 * scales.x.perPixel);
  EXPECT_EQ(CursorColumnOf(scales, window, 10.5), scales.x.pixelMin + std::trunc(9.5 / scales.x.perPixel));
  EXPECT_EQ(CursorColumnOf(scales, window, -1e300), scales.x.pixelMin);
  EXPECT_EQ(CursorColumnOf(scales, window, 1e300), scales.x.pixelMax);
}

TEST(CursorMapping, AZeroSpanStaysOnItsOneColumn) {
  const PlotWindow window = WindowWithX(0, 10, false);
  PlotScales scales = ScalesFor(window, 5, 6);
  scales.x.max = 5;
  scales.x.pixelMax = scales.x.pixelMin;
  scales.x.perPixel = 0;
  EXPECT_EQ(CursorColumnOf(scales, window, 5), scales.x.pixelMin);
  EXPECT_EQ(CursorXAtColumn(scales, window, scales.x.pixelMin), 5);
}

TEST(CursorMapping, AValueWithoutALogarithmHasNoRowOnALogarithmicAxis) {
  PlotWindow window = WindowWithX(0, 10, false);
  SetAxisTypes(window, 0, 1);
  SetPlotScale(window, {0, 10}, {1, 1000});
  EXPECT_FALSE(CursorRowOf(PlotScales{}, window, 0));
  EXPECT_FALSE(CursorRowOf(PlotScales{}, window, -5));
  ASSERT_TRUE(CursorRowOf(PlotScales{}, window, 10));
  EXPECT_EQ(*CursorRowOf(PlotScales{}, window, 0.1), window.y.plotLow);  // the lower decade
  EXPECT_EQ(*CursorRowOf(PlotScales{}, window, 1000), window.y.plotHigh);
}

TEST(CursorMapping, ALinearYAxisCountsWholePixelsUpFromTheLowerLimit) {
  const PlotWindow window = WindowWithX(0, 10, false);
  PlotScales scales;
  scales.y.min = 0;
  scales.y.max = 10;
  scales.y.pixelMin = 400;
  scales.y.pixelMax = 100;
  scales.y.perPixel = 10.0 / 300;
  struct Case {
    double y;
    int row;
  };
  // The fraction is cut toward zero: 1.5 pixels up is one, 1.5 pixels down is one.
  for (const Case& c : {Case{0, 400}, Case{0.05, 399}, Case{5, 250}, Case{10, 100}, Case{-0.05, 401}}) {
    const std::optional<int> row = CursorRowOf(scales, window, c.y);
    ASSERT_TRUE(row) << c.y;
    EXPECT_EQ(*row, c.row) << c.y;
  }
  scales.y.perPixel = 0;  // all F(X) equal: the cursor stays on the row of minY
  EXPECT_EQ(CursorRowOf(scales, window, 3), 400);
}

TEST(CursorReadout, TwoNumbersInTheWideScientificForm) {
  EXPECT_EQ(CursorReadout(10.5, -2),
            " X =  1.05000000000000E+0001  F(x) = -2.00000000000000E+0000");
}

TEST(CursorSprite, TheBlinkShowsTheCursorForTwentyMillisecondsAndRestoresTheScreen) {
  scenario::GraphicsScreen screen;
  platform::Framebuffer& fb = screen.framebuffer;
  platform::Graphics& graphics = screen.graphics;
  platform::ScriptedBackend backend;
  platform::Console console(backend);
  draw::DrawState state;
  ASSERT_EQ(draw::OpenGraphics(state, graphics, ""), platform::GraphicsResult::Ok);
  graphics.SetFillStyle(platform::fill_style::kSolid, 2);
  graphics.Bar(0, 0, 639, 479);  // a coloured plot background
  const platform::Framebuffer background = fb;
  RasterCanvas canvas(graphics, &console);
  canvas.PrepareCursor(Colour{ColourRole::Cursor, 15});
  const CursorSprite& sprite = canvas.Cursor();
  EXPECT_EQ(sprite.image.width, 13);
  EXPECT_EQ(sprite.image.height, 13);
  EXPECT_EQ(sprite.image.pixels[0], 15);       // a corner of the diagonals
  EXPECT_EQ(sprite.image.pixels[6 * 13 + 6], 15);  // the centre
  EXPECT_EQ(sprite.image.pixels[1], 2);            // over the background
  EXPECT_TRUE(fb == background);  // the screen is left as it was

  graphics.SetFillStyle(platform::fill_style::kSolid, 1);
  graphics.Bar(0, 0, 639, 479);
  const platform::Framebuffer before = fb;
  canvas.ToggleCursor(100, 100);
  EXPECT_FALSE(fb == before);  // on
  canvas.ToggleCursor(100, 100);
  EXPECT_TRUE(fb == before);  // and off again
  BlinkCursor(canvas, console, 100, 100);
  EXPECT_EQ(backend.NowMilliseconds(), kBlinkMs);
  EXPECT_TRUE(fb == before);
  canvas.ReleaseCursor();
  EXPECT_TRUE(canvas.Cursor().image.pixels.empty());
}

}  // namespace
}  // namespace plot
