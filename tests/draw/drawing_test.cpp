/*
 * Drives the drawing functions on a small in-memory screen and checks what they leave in the
 * drawing state, the graphics library and the framebuffer. The state carries the viewport size,
 * the world mapping and the text style. OpenGraphics and SetDeviceViewport set the size, and
 * UseWorldWindow derives the scales from it, so a window has to be set again after a viewport
 * change if it is to fit. World points are scaled, clamped and rounded to viewport pixels, with y
 * turned over because pixel rows count downwards.
 */
#include "draw/drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "support/graphics_screen.h"

namespace draw {
namespace {

using platform::DisplayAdapter;
using platform::Framebuffer;
using platform::Graphics;
using platform::GraphicsHardware;
using platform::GraphicsResult;

// The screen exists from construction, but graphics mode starts only when a test calls Open, so a
// test can also look at the state before that.
class DrawingTest : public ::testing::Test {
 protected:
  explicit DrawingTest(int width = 256, int height = 128) : screen_(width, height) {}
  // A failed ASSERT here returns from Open only; the calling test would carry on.
  void Open() { ASSERT_EQ(OpenGraphics(state_, graphics_, ""), GraphicsResult::Ok); }
  // Counts over the whole framebuffer, not just the viewport, so an exact count also proves that
  // nothing was drawn outside the expected shape. Pixels painted in colour 0 are not counted.
  int Inked() const {
    int count = 0;
    for (int y = 0; y < fb_.Height(); ++y) {
      for (int x = 0; x < fb_.Width(); ++x) count += fb_.Pixel(x, y) != 0;
    }
    return count;
  }

  // Must stay ahead of fb_ and graphics_, which are references to its members.
  scenario::GraphicsScreen screen_;
  Framebuffer& fb_ = screen_.framebuffer;
  Graphics& graphics_ = screen_.graphics;
  DrawState state_;
};

TEST_F(DrawingTest, StartsWithTheWholeScreenPlotSizeAndNoWindow) {
  const DrawState fresh;
  EXPECT_EQ(fresh.x.device, 620);
  EXPECT_EQ(fresh.y.device, 340);
  EXPECT_EQ(fresh.x.scale, 0);
  EXPECT_EQ(fresh.y.scale, 0);
  EXPECT_EQ(GetTextStyle(fresh), (TextStyle{0, 0, 0}));
  // Before any window every world point lands on the device origin.
  EXPECT_EQ(Map(fresh.x, 123.0), 0);
  // With a scale of 0 even a huge finite coordinate gives 0.
  EXPECT_EQ(Map(fresh.y, -5e300), 0);
}

TEST_F(DrawingTest, OpenGraphicsSetsTheWholeScreenViewportAndTextSettings) {
  Open();
  // Corners are inclusive, so a screen 256 pixels wide ends at 255, and device holds that last
  // coordinate rather than the width.
  EXPECT_EQ(graphics_.Viewport(), (platform::ViewportSettings{0, 0, 255, 127, true}));
  EXPECT_EQ(state_.x.device, 255);
  EXPECT_EQ(state_.y.device, 127);
  EXPECT_EQ(graphics_.TextStyle().horizontal, platform::text_style::kLeft);
  EXPECT_EQ(graphics_.TextStyle().vertical, platform::text_style::kCentre);
  EXPECT_EQ(GetTextStyle(state_), (TextStyle{0, 0, 1}));
  EXPECT_EQ(GetScreenMax(graphics_).x, 255);
  EXPECT_EQ(GetScreenMax(graphics_).y, 127);
  EXPECT_EQ(graphics_.TakeResult(), GraphicsResult::Ok);
}

TEST(OpenGraphicsFailureTest, ReturnsTheLibrarysCodeAndChangesNothingElse) {
  struct Case {
    DisplayAdapter adapter;
    const char* driver;
    GraphicsResult expected;
  };
  // The first case has a driver but no adapter; the second has an adapter but only another
  // adapter's driver registered.
  const Case cases[] = {{DisplayAdapter::None, "EGAVGA", GraphicsResult::NoAdapter},
                        {DisplayAdapter::Vga, "CGA", GraphicsResult::DriverNotRegistered}};
  for (const Case& c : cases) {
    Framebuffer fb(64, 32);
    Graphics graphics(fb, GraphicsHardware{c.adapter, {}});
    graphics.RegisterDriver(c.driver);
    DrawState state;
    EXPECT_EQ(OpenGraphics(state, graphics, "C:\\DRIVERS"), c.expected);
    EXPECT_EQ(graphics.TakeResult(), c.expected);  // the code is also left for the caller to read
    EXPECT_FALSE(graphics.InGraphicsMode());
    EXPECT_EQ(state.x.device, 620);
    // A successful open would have set the text size to 1, so the 0 shows that the state was not
    // touched.
    EXPECT_EQ(GetTextStyle(state), (TextStyle{0, 0, 0}));
  }
}

TEST_F(DrawingTest, WorldWindowOnTwoHundredByHundredViewport) {
  Open();
  SetDeviceViewport(state_, graphics_, 0, 0, 200, 100);
  // The scales become 200 / 10 = 20 and 100 / 10 = 10. World (2.5, 7.5) therefore lands on x = 50
  // and y = 100 - 75 = 25.
  ASSERT_TRUE(UseWorldWindow(state_, WorldWindow{{0, 10}, {0, 10}}));
  const std::array<std::array<double, 4>, 4> cases = {{{0, 0, 0, 100}, {10, 10, 200, 0}, {5, 5, 100, 50}, {2.5, 7.5, 50, 25}}};
  for (const auto& c : cases) {
    MoveToWorld(state_, graphics_, c[0], c[1]);
    EXPECT_EQ(graphics_.X(), c[2]) << c[0] << "," << c[1];
    EXPECT_EQ(graphics_.Y(), c[3]) << c[0] << "," << c[1];
  }
}

TEST_F(DrawingTest, WorldPointsBeyondAThousandDevicePixelsAreClamped) {
  Open();
  SetDeviceViewport(state_, graphics_, 0, 0, 200, 100);
  UseWorldWindow(state_, WorldWindow{{0, 10}, {0, 10}});
  // 50 * 20 is exactly the limit of 1000; 50.1 would give 1002 and is cut back to it.
  EXPECT_EQ(Map(state_.x, 50.0), 1000);
  EXPECT_EQ(Map(state_.x, 50.1), 1000);
  EXPECT_EQ(Map(state_.x, -50.1), -1000);
  EXPECT_EQ(Map(state_.y, 1e308), 1000);
  EXPECT_EQ(Scale(state_.x, -1e9), -1000);
  EXPECT_EQ(Scale(state_.y, 3), 30);
  MoveToWorld(state_, graphics_, 1e6, -1e6);
  EXPECT_EQ(graphics_.X(), 1000);
  // The clamp comes before the flip: y is held at -1000 and then becomes 100 - (-1000) = 1100, so
  // a pixel row can lie beyond 1000.
  EXPECT_EQ(graphics_.Y(), 1100);

  // A line aimed at a far point goes towards the clamped point: from (0, 0) at device
  // (0, 0) to device (1000, 1000), a diagonal cut at the viewport's edge.
  MoveToWorld(state_, graphics_, 0, 0);
  LineToWorld(state_, graphics_, 1e12, 1e12);
  for (int x = 0; x <= 100; ++x) EXPECT_NE(fb_.Pixel(x, 100 - x), 0) << x;
  // The diagonal leaves through the top row at x = 100, well before the right edge at 200, which
  // makes 101 pixels.
  EXPECT_EQ(Inked(), 101);
  EXPECT_EQ(ClampCoord(5, -1, 1), 1);
  EXPECT_EQ(ClampCoord(-5, -1, 1), -1);
  EXPECT_EQ(ClampCoord(0.5, -1, 1), 0.5);
}

TEST_F(DrawingTest, WindowBeforeAnyViewportUsesTheStartUpSize) {
  DrawState state;
  // The start-up size of 620 by 340 over ranges of 62 and 34 gives a scale of 10 on both axes. Map
  // itself does not flip y, so the top of the window, 134, maps to 340 and not to 0.
  ASSERT_TRUE(UseWorldWindow(state, WorldWindow{{-31, 31}, {100, 134}}));
  EXPECT_EQ(state.x.scale, 10);
  EXPECT_EQ(state.y.scale, 10);
  EXPECT_EQ(state.x.origin, -31);
  EXPECT_EQ(state.x.range, 62);
  EXPECT_EQ(Map(state.x, 0), 310);
  EXPECT_EQ(Map(state.y, 134), 340);
}

TEST_F(DrawingTest, ViewportChangeMovesTheOriginButKeepsTheScalesUntilTheNextWindow) {
  Open();
  SetDeviceViewport(state_, graphics_, 0, 0, 200, 100);
  const WorldWindow window = WorldWindow{{0, 10}, {0, 10}};
  UseWorldWindow(state_, window);
  // The new size is the difference of the corners, 100 by 50, but the scales still belong to the
  // 200 by 100 viewport. World (1, 1) is thus 20 pixels right and 10 up, at row 50 - 10 = 40.
  SetDeviceViewport(state_, graphics_, 50, 20, 150, 70);
  EXPECT_EQ(state_.x.device, 100);
  EXPECT_EQ(state_.y.device, 50);
  EXPECT_EQ(state_.x.scale, 20);
  EXPECT_EQ(state_.y.scale, 10);
  MoveToWorld(state_, graphics_, 1, 1);
  LineToWorld(state_, graphics_, 1, 1);
  EXPECT_EQ(graphics_.X(), 20);
  EXPECT_EQ(graphics_.Y(), 40);
  // Viewport pixel (20, 40) plus the viewport's corner (50, 20) is screen pixel (70, 60). A line
  // to its own starting point sets that one pixel.
  EXPECT_EQ(fb_.Pixel(70, 60), 15);
  UseWorldWindow(state_, window);
  EXPECT_EQ(state_.x.scale, 10);
  EXPECT_EQ(state_.y.scale, 5);
}

TEST_F(DrawingTest, EmptyOrUnusableWorldRangesAreRefusedAndTheWindowKept) {
  Open();
  SetDeviceViewport(state_, graphics_, 0, 0, 200, 100);
  // The origins 1 and 2 differ from the lows of most windows below, so a window stored in part
  // before being refused would show.
  ASSERT_TRUE(UseWorldWindow(state_, WorldWindow{{1, 11}, {2, 12}}));
  const DrawState before = state_;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One bad axis is enough to refuse both. The range from -1e308 to 1e308 has finite ends, but
  // their difference overflows to infinity.
  const WorldWindow refused[] = {
      {{5, 5}, {0, 10}}, {{0, 10}, {7, 7}}, {{0, inf}, {0, 10}}, {{0, 10}, {nan, 10}}, {{-1e308, 1e308}, {0, 10}},
      {{0, 5e-324}, {0, 10}},  // the scale would overflow
  };
  for (const WorldWindow& window : refused) {
    EXPECT_FALSE(UseWorldWindow(state_, window)) << window.x.low << " " << window.x.high;
    EXPECT_EQ(state_.x.origin, before.x.origin);
    EXPECT_EQ(state_.y.origin, before.y.origin);
    EXPECT_EQ(state_.x.range, before.x.range);
    EXPECT_EQ(state_.x.scale, before.x.scale);
    EXPECT_EQ(state_.y.scale, before.y.scale);
  }
  EXPECT_TRUE(UseWorldWindow(state_, WorldWindow{{10, 0}, {10, 0}}));  // reversed axes are fine
  // The range is high minus low, here -10, so the scale is 200 / -10 = -20 and the axis runs
  // backwards.
  EXPECT_EQ(state_.x.scale, -20);
}

// A mapping is a value: made over another viewport size without touching the drawing state,
// and where UseWorldWindow would refuse the window it keeps the scales it was made from.
TEST_F(DrawingTest, AMappingOntoAnotherViewportLeavesTheDrawingStateAlone) {
  Open();
  SetDeviceViewport(state_, graphics_, 0, 0, 200, 100);
  ASSERT_TRUE(UseWorldWindow(state_, WorldWindow{{0, 10}, {0, 10}}));
  const DrawState before = state_;
  // Scales come from the size passed in, not from the current viewport: 50 / 10 = 5 and 40 / 20 =
  // 2.
  const Mapping onto = MappingOnto(state_, 50, 40, WorldWindow{{-5, 5}, {0, 20}});
  EXPECT_EQ(onto.x.device, 50);
  EXPECT_EQ(onto.y.device, 40);
  EXPECT_EQ(onto.x.scale, 5);
  EXPECT_EQ(onto.y.scale, 2);
  EXPECT_EQ(onto.x.origin, -5);
  EXPECT_EQ(state_.x.scale, before.x.scale);
  EXPECT_EQ(state_.x.device, before.x.device);

  // Only the x range is empty, yet y keeps its old scale of 10 as well, although 40 / 20 would be
  // usable. The new device size is taken all the same.
  const Mapping refused = MappingOnto(state_, 50, 40, WorldWindow{{3, 3}, {0, 20}});
  EXPECT_EQ(refused.y.device, 40);
  EXPECT_EQ(refused.x.scale, before.x.scale);
  EXPECT_EQ(refused.y.scale, before.y.scale);
}

// WorldToViewport gives the pixel MoveToWorld puts the current position on, clamped points too.
TEST_F(DrawingTest, WorldToViewportIsWhereMoveToWorldGoes) {
  Open();
  // The viewport starts at (10, 5) so that a result given in screen coordinates instead of
  // viewport coordinates would differ.
  SetDeviceViewport(state_, graphics_, 10, 5, 210, 105);
  ASSERT_TRUE(UseWorldWindow(state_, WorldWindow{{0, 10}, {0, 10}}));
  // World y 7.25 scales to 72.5, a half, where the two paths would part if they rounded
  // differently. The last two points are clamped on one axis each.
  const std::array<std::array<double, 2>, 5> points = {{{0, 0}, {10, 10}, {2.5, 7.25}, {-1e9, 3}, {4, 1e12}}};
  for (const auto& [x, y] : points) {
    MoveToWorld(state_, graphics_, x, y);
    const ViewportPixel pixel = WorldToViewport(state_, x, y);
    EXPECT_EQ(pixel.x, graphics_.X()) << x << " " << y;
    EXPECT_EQ(pixel.y, graphics_.Y()) << x << " " << y;
  }
}

// Halves go to the even neighbour, so 1.5 and 2.5 both give 2. NaN and values outside the range of
// int need answers of their own, since converting them directly to int is undefined in C++.
TEST(ToPixelTest, RoundsHalvesToEvenAndSaturates) {
  const std::pair<double, int> cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3},
      {-2.7, -3}, {1000, 1000}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1e300, INT_MAX}, {-1e300, INT_MIN},
      {std::numeric_limits<double>::infinity(), INT_MAX}};
  for (auto [value, pixel] : cases) EXPECT_EQ(ToPixel(value), pixel) << value;
}

TEST_F(DrawingTest, DevicePrimitivesRoundAndFlipY) {
  Open();
  SetDeviceViewport(state_, graphics_, 0, 0, 20, 10);
  MoveToDevice(state_, graphics_, 2.5, 3.5);
  EXPECT_EQ(graphics_.X(), 2);
  EXPECT_EQ(graphics_.Y(), 6);  // 10 - 4
  // Relative moves need no drawing state: turning y over is only a change of sign, without the
  // viewport height. Here 1.5 rounds to 2 and 2.5 to 2, so (2, 6) becomes (4, 4).
  MoveRelDevice(graphics_, 1.5, 2.5);
  EXPECT_EQ(graphics_.X(), 4);
  EXPECT_EQ(graphics_.Y(), 4);  // up by 2
  LineRelDevice(graphics_, 3, -1);
  EXPECT_EQ(graphics_.X(), 7);
  EXPECT_EQ(graphics_.Y(), 5);
  LineToDevice(state_, graphics_, 7, 10);
  EXPECT_EQ(graphics_.Y(), 0);
  EXPECT_EQ(fb_.Pixel(4, 4), 15);
  EXPECT_EQ(fb_.Pixel(7, 5), 15);
  EXPECT_EQ(fb_.Pixel(7, 0), 15);
}

TEST_F(DrawingTest, DrawBarFillsThenOutlinesInTheCurrentColourAndStyle) {
  Open();
  SetDeviceViewport(state_, graphics_, 0, 0, 10, 10);
  SetFillStyle(graphics_, platform::fill_style::kSolid, 2);
  SetDrawColor(graphics_, 4);
  DrawBar(state_, graphics_, 1, 1, 6, 5);  // rows 9 (y 1) up to 5 (y 5)
  // The outline has to come after the fill, or the fill colour 2 would cover the edge pixels
  // expected in 4.
  for (int y = 0; y <= 10; ++y) {
    for (int x = 0; x <= 10; ++x) {
      const bool inside = x >= 1 && x <= 6 && y >= 5 && y <= 9;
      const bool edge = inside && (x == 1 || x == 6 || y == 5 || y == 9);
      EXPECT_EQ(fb_.Pixel(x, y), edge ? 4 : inside ? 2 : 0) << x << "," << y;
    }
  }
  fb_.Clear();
  DrawRectangle(state_, graphics_, 0, 0, 2, 2);
  // The outline of a square of 3 by 3 pixels has 8, and (1, 9) is its empty middle.
  EXPECT_EQ(Inked(), 8);
  EXPECT_EQ(fb_.Pixel(1, 9), 0);
}

TEST_F(DrawingTest, PolylineOfNoPointsOnlyMovesAndOfOnePointSetsIt) {
  Open();
  SetDeviceViewport(state_, graphics_, 0, 0, 100, 100);
  UseWorldWindow(state_, WorldWindow{{0, 100}, {0, 100}});
  std::array<WorldPoint, kPolylineCapacity> points{};
  points[0] = {10, 20}, points[1] = {30, 20}, points[2] = {30, 40};
  DrawPolyline(state_, graphics_, points, 0);
  EXPECT_EQ(Inked(), 0);
  EXPECT_EQ(graphics_.X(), 10);
  EXPECT_EQ(graphics_.Y(), 80);
  DrawPolyline(state_, graphics_, points, 1);
  EXPECT_EQ(Inked(), 1);
  EXPECT_EQ(fb_.Pixel(10, 80), 15);
  DrawPolyline(state_, graphics_, points, 3);
  // The first segment covers x 10 to 30, 21 pixels, and the second adds 20 because the corner is
  // shared. The pixel set by the one-point call lies on the first segment and adds nothing.
  EXPECT_EQ(Inked(), 21 + 20);
  EXPECT_EQ(graphics_.X(), 30);
  EXPECT_EQ(graphics_.Y(), 60);
  fb_.Clear();
  DrawPolyline(state_, graphics_, points, 5000);  // limited to the points given: the rest are (0, 0)
  EXPECT_EQ(fb_.Pixel(0, 100), 15);
  DrawPolyline(state_, graphics_, {}, 3);
  // A negative count acts like 0 and still moves to the first point, which brings X back to 10.
  DrawPolyline(state_, graphics_, points, -4);
  EXPECT_EQ(graphics_.X(), 10);
}

TEST_F(DrawingTest, ShapeOfOneStepOnlyMovesAndLaterStepsAreRelativeLines) {
  Open();
  SetDeviceViewport(state_, graphics_, 0, 0, 100, 100);
  UseWorldWindow(state_, WorldWindow{{0, 50}, {0, 50}});  // 2 pixels per unit
  // The array has a fixed size and the count passed to DrawShape says how many steps are used; the
  // zeros at the end are padding.
  const std::array<WorldPoint, kShapeCapacity> steps = {{{-1, 1}, {2, 0}, {0, -2}, {-2, 0}, {0, 2}, {0, 0}, {0, 0}}};
  MoveToWorld(state_, graphics_, 25, 25);
  DrawShape(state_, graphics_, steps, 1);
  EXPECT_EQ(Inked(), 0);
  EXPECT_EQ(graphics_.X(), 48);
  EXPECT_EQ(graphics_.Y(), 48);
  // The first step is relative to the current position, which the previous call moved, so the
  // centre has to be set again.
  MoveToWorld(state_, graphics_, 25, 25);
  DrawShape(state_, graphics_, steps, 5);  // a square of side 4 pixels about (50, 50)
  // Sides of 4 pixel steps span 5 by 5 pixels, whose outline has 4 * 4 = 16.
  EXPECT_EQ(Inked(), 16);
  EXPECT_EQ(fb_.Pixel(48, 48), 15);
  EXPECT_EQ(fb_.Pixel(52, 52), 15);
  EXPECT_EQ(fb_.Pixel(50, 50), 0);
}

TEST(LimitColorTest, LowersColoursToThePalette) {
  struct Case {
    DisplayAdapter adapter;  // 16, 4 and 2 entries, and none
    int colour;
    int limited;
  };
  // With an adapter only the upper side is limited, to the highest palette index, and negative
  // colours pass through. Without one, 7 becomes 1 and -1 becomes 0.
  const Case cases[] = {
      {DisplayAdapter::Vga, 15, 15},     {DisplayAdapter::Vga, 16, 15},     {DisplayAdapter::Vga, -3, -3},
      {DisplayAdapter::Cga, 15, 3},      {DisplayAdapter::Cga, 2, 2},       {DisplayAdapter::Cga, 0, 0},
      {DisplayAdapter::Hercules, 15, 1}, {DisplayAdapter::Hercules, 1, 1},  {DisplayAdapter::Hercules, 0, 0},
      {DisplayAdapter::None, 7, 1},      {DisplayAdapter::None, 0, 0},      {DisplayAdapter::None, -1, 0},
  };
  for (const Case& c : cases) {
    Framebuffer fb(4, 4);
    // Graphics mode is not opened here, so the limit does not depend on an open mode.
    Graphics graphics(fb, GraphicsHardware{c.adapter, {}});
    EXPECT_EQ(LimitColor(graphics, c.colour), c.limited) << static_cast<int>(c.adapter) << " " << c.colour;
  }
}

TEST(LimitColorTest, SetDrawColorAndSetFillStyleSelectTheLimitedColour) {
  struct Case {
    DisplayAdapter adapter;
    const char* driver;
    int expected;
  };
  const Case cases[] = {{DisplayAdapter::Cga, "CGA", 3}, {DisplayAdapter::Hercules, "HERC", 1},
                        {DisplayAdapter::Vga, "EGAVGA", 15}};
  for (const auto& [adapter, driver, expected] : cases) {
    Framebuffer fb(4, 4);
    Graphics graphics(fb, GraphicsHardware{adapter, {}});
    graphics.RegisterDriver(driver);
    DrawState state;
    ASSERT_EQ(OpenGraphics(state, graphics, ""), GraphicsResult::Ok);
    SetDrawColor(graphics, 15);
    EXPECT_EQ(GetDrawColor(graphics), expected);
    // On Vga the 15 above is already the highest index, so only this 200 shows the limit at work
    // there.
    SetFillStyle(graphics, platform::fill_style::kSolid, 200);
    EXPECT_EQ(graphics.FillStyle().colour, expected);
    // Selecting 0 first gives the refused -2 below a known colour to leave in place.
    SetDrawColor(graphics, 0);
    EXPECT_EQ(GetDrawColor(graphics), 0);
    SetDrawColor(graphics, -2);  // passes LimitColor unchanged; the library refuses it
    EXPECT_EQ(graphics.TakeResult(), GraphicsResult::InvalidParameter);
    EXPECT_EQ(GetDrawColor(graphics), 0);
  }
}

TEST_F(DrawingTest, StylesArePassedOnUnchangedAndTheLibraryChecksThem) {
  Open();
  SetLineStyle(graphics_, platform::line_style::kUser, 0xF0F0, platform::line_style::kThickWidth);
  EXPECT_EQ(graphics_.LineStyle().style, platform::line_style::kUser);
  EXPECT_EQ(graphics_.LineStyle().pattern, 0xF0F0);
  EXPECT_EQ(graphics_.LineStyle().thickness, 3);
  // The wrapper returns nothing, so a refused style is seen only in the library's result code.
  SetLineStyle(graphics_, 9, 0, 1);
  EXPECT_EQ(graphics_.TakeResult(), GraphicsResult::InvalidParameter);
  SetTextJustify(graphics_, 2, 0);
  EXPECT_EQ(graphics_.TextStyle().horizontal, 2);
  EXPECT_EQ(graphics_.TextStyle().vertical, 0);
}

TEST_F(DrawingTest, TextStyleIsRememberedAcrossCloseAndReplacedOnOpen) {
  Open();
  SetTextStyle(state_, graphics_, 0, 1, 2);
  EXPECT_EQ(GetTextStyle(state_), (TextStyle{0, 1, 2}));
  EXPECT_EQ(graphics_.TextStyle().size, 2);
  // The state keeps what was asked for, while the library keeps its own settings and reports the
  // unusable font through its result code.
  SetTextStyle(state_, graphics_, 3, 0, 1);  // remembered as given, though the library refuses it
  EXPECT_EQ(GetTextStyle(state_), (TextStyle{3, 0, 1}));
  EXPECT_EQ(graphics_.TakeResult(), GraphicsResult::InvalidFont);
  CloseGraphics(graphics_);
  EXPECT_FALSE(graphics_.InGraphicsMode());
  EXPECT_EQ(GetTextStyle(state_), (TextStyle{3, 0, 1}));
  Open();
  EXPECT_EQ(GetTextStyle(state_), (TextStyle{0, 0, 1}));
}

TEST_F(DrawingTest, DrawTextWritesAtMostTwoHundredFiftyFiveCharacters) {
  Open();
  SetDeviceViewport(state_, graphics_, 0, 0, 255, 127);
  MoveToDevice(state_, graphics_, 0, 100);
  DrawText(graphics_, std::string(300, '-'));
  // The factor 255 is the number of characters kept out of 300, each 8 pixels wide, and not the
  // viewport's right edge. The position runs on to 2040, since clipping affects pixels and not the
  // current position.
  EXPECT_EQ(graphics_.X(), 255 * 8);
  SetTextJustify(graphics_, 1, 1);
  MoveToDevice(state_, graphics_, 100, 50);
  DrawText(graphics_, "X");
  EXPECT_EQ(graphics_.X(), 100);  // centred text stays put
}

TEST_F(DrawingTest, ClearViewportClearsTheCurrentViewportOnly) {
  Open();
  SetFillStyle(graphics_, 1, 5);
  // Painted while the viewport is still the whole screen, so that there is colour on both sides of
  // the small viewport's edges.
  graphics_.Bar(0, 0, 255, 127);
  SetDeviceViewport(state_, graphics_, 10, 10, 19, 19);
  ClearViewport(graphics_);
  EXPECT_EQ(fb_.Pixel(10, 10), 0);
  EXPECT_EQ(fb_.Pixel(19, 19), 0);
  // Corners are inclusive: column 19 is cleared, while columns 20 and 9 just outside keep colour
  // 5.
  EXPECT_EQ(fb_.Pixel(20, 19), 5);
  EXPECT_EQ(fb_.Pixel(9, 10), 5);
}

}  // namespace
}  // namespace draw
