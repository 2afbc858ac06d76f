// Composite scenes compared pixel for pixel with the pictures in tests/data/golden/.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "draw/drawing.h"
#include "platform/text/console.h"
#include "platform/raster/png_snapshot.h"
#include "platform/text/scripted_backend.h"
#include "support/golden_image.h"
#include "support/graphics_screen.h"

namespace draw {
namespace {

using platform::Framebuffer;
using platform::Graphics;
namespace line_style = platform::line_style;
namespace text_style = platform::text_style;

using golden::ExpectMatchesGolden;

class GoldenTest : public ::testing::Test {
 protected:
  void Open(int width, int height) {
    screen_ = std::make_unique<scenario::GraphicsScreen>(width, height);
    ASSERT_EQ(OpenGraphics(state_, g(), ""), platform::GraphicsResult::Ok);
  }
  Graphics& g() { return screen_->graphics; }
  const Framebuffer& fb() const { return screen_->framebuffer; }

  std::unique_ptr<scenario::GraphicsScreen> screen_;
  DrawState state_;
};

TEST_F(GoldenTest, LinesInEveryDirectionStyleAndWidth) {
  Open(160, 120);
  // A fan of lines from the middle to points around the edge.
  for (int k = 0; k < 32; ++k) {
    const double angle = k * std::numbers::pi / 16;
    SetDrawColor(g(), 1 + k % 15);
    g().Line(80, 50, 80 + static_cast<int>(std::lround(45 * std::cos(angle))),
             50 - static_cast<int>(std::lround(45 * std::sin(angle))));
  }
  // The four styles and a user pattern, normal and thick.
  for (int style = 0; style <= 4; ++style) {
    SetDrawColor(g(), 15);
    SetLineStyle(g(), style, 0xE4E4, line_style::kNormalWidth);
    g().Line(4, 100 + 3 * style, 75, 100 + 3 * style);
    SetDrawColor(g(), 14);
    SetLineStyle(g(), style, 0xE4E4, line_style::kThickWidth);
    g().Line(85, 95 + 5 * style, 155, 97 + 5 * style);
  }
  // Steep styled lines keep their pattern along y.
  SetLineStyle(g(), line_style::kDashed, 0, line_style::kNormalWidth);
  SetDrawColor(g(), 10);
  g().Line(2, 2, 12, 95);
  SetLineStyle(g(), line_style::kCentre, 0, line_style::kThickWidth);
  g().Line(150, 95, 140, 2);
  ExpectMatchesGolden(fb(), "lines_and_styles");
}

TEST_F(GoldenTest, BarsAndTextInBothDirections) {
  Open(200, 150);
  SetDeviceViewport(state_, g(), 0, 0, 199, 149);
  for (int k = 0; k < 5; ++k) {
    SetFillStyle(g(), 1, 1 + k);
    SetDrawColor(g(), 15 - k);
    DrawBar(state_, g(), 5 + 12 * k, 5, 14 + 12 * k, 20 + 10 * k);
  }
  SetDrawColor(g(), 8);
  g().Line(130, 0, 130, 149);  // the justification reference lines
  g().Line(70, 95, 199, 95);
  SetDrawColor(g(), 15);
  const char* words[] = {"Left", "Mid", "Right"};
  for (int h = 0; h <= 2; ++h) {
    SetTextJustify(g(), h, h);  // left-bottom, centre-centre, right-top
    g().OutTextXY(130, 75 + 10 * h, words[h]);
  }
  SetTextStyle(state_, g(), 0, 1, 1);
  SetTextJustify(g(), 0, 0);
  SetDrawColor(g(), 11);
  g().OutTextXY(78, 95, "Up");
  SetTextJustify(g(), 2, 2);
  g().OutTextXY(78, 95, "Down");
  SetTextJustify(g(), 1, 1);
  SetTextStyle(state_, g(), 0, 1, 2);
  SetDrawColor(g(), 12);
  g().OutTextXY(185, 95, "F(X)");
  SetTextStyle(state_, g(), 0, 0, 2);
  SetTextJustify(g(), 0, 2);
  SetDrawColor(g(), 14);
  g().OutTextXY(4, 22, "Size 2");
  SetTextStyle(state_, g(), 0, 0, 1);
  SetTextJustify(g(), 0, 1);
  SetDrawColor(g(), 10);
  MoveToDevice(state_, g(), 4, 138);
  DrawText(g(), "\x82\xE6\xF8 \xE0 1.5E+0003");  // é µ ° and a character the font lacks
  ExpectMatchesGolden(fb(), "bars_and_text");
}

TEST_F(GoldenTest, ClippingAtTheViewportEdgesFromFarOutside) {
  Open(160, 120);
  // The viewport's frame, drawn on the whole screen just outside it.
  SetDrawColor(g(), 8);
  g().Rectangle(29, 19, 130, 100);
  SetDeviceViewport(state_, g(), 30, 20, 129, 99);
  SetFillStyle(g(), 1, 1);
  g().Bar(-1000, 60, 1000, 1000);
  SetDrawColor(g(), 14);
  const int far[] = {INT_MIN, -100000, 100000, INT_MAX};
  for (int a : far) {
    for (int b : far) g().Line(a, b, 50, 40);
  }
  SetDrawColor(g(), 12);
  SetLineStyle(g(), line_style::kDashed, 0, line_style::kThickWidth);
  g().Line(INT_MIN, 10, INT_MAX, 70);
  SetLineStyle(g(), line_style::kSolid, 0, line_style::kNormalWidth);
  SetDrawColor(g(), 15);
  SetTextJustify(g(), 0, 2);
  g().OutTextXY(-12, 2, "CLIPPED");
  g().OutTextXY(70, 70, "EDGE");
  SetTextStyle(state_, g(), 0, 1, 1);
  g().OutTextXY(92, 50, "SIDE");
  // The world mapping: a line towards a point far outside is drawn towards the clamped point.
  UseWorldWindow(state_, WorldWindow{{0, 10}, {0, 10}});
  SetDrawColor(g(), 10);
  MoveToWorld(state_, g(), 1, 1);
  LineToWorld(state_, g(), 1e9, 3e9);
  ExpectMatchesGolden(fb(), "clipping");
}

// A plot as the plot composition draws one: frame, plot area, axes with ticks and labels,
// a curve, markers, titles, and the console's read-out line drawn on the graphics screen.
TEST_F(GoldenTest, PlotWithCurveMarkersTitlesAndConsoleReadout) {
  Open(640, 480);
  platform::ScriptedBackend backend;
  platform::Console console(backend);
  g().AttachConsole(&console);
  g().ResumeGraphicsMode();

  const ScreenMax max = GetScreenMax(g());
  SetDrawColor(g(), 15);
  DrawRectangle(state_, g(), 1, 1, max.x - 1, max.y - 1);
  SetDeviceViewport(state_, g(), 96, 58, 608, 422);
  SetFillStyle(g(), 1, 1);
  SetDrawColor(g(), 14);
  DrawBar(state_, g(), 0, 0, state_.x.device, state_.y.device);

  ASSERT_TRUE(UseWorldWindow(state_, WorldWindow{{0, 10}, {-1.5, 1.5}}));
  SetDrawColor(g(), 7);
  SetLineStyle(g(), line_style::kDotted, 0, line_style::kNormalWidth);
  for (int k = 1; k < 10; ++k) {
    MoveToWorld(state_, g(), k, -1.5);
    LineToWorld(state_, g(), k, 1.5);
  }
  SetLineStyle(g(), line_style::kSolid, 0, line_style::kNormalWidth);
  SetDrawColor(g(), 15);
  MoveToWorld(state_, g(), 0, 0);
  LineToWorld(state_, g(), 10, 0);
  SetTextJustify(g(), 1, 2);
  for (int k = 0; k <= 10; ++k) {
    MoveToWorld(state_, g(), k, 0);
    LineRelWorld(state_, g(), 0, -0.08);
    MoveRelWorld(state_, g(), 0, -0.04);
    DrawText(g(), std::to_string(k));
  }

  std::array<WorldPoint, kPolylineCapacity> points{};
  for (int i = 0; i < 201; ++i) points[static_cast<std::size_t>(i)] = {i * 0.05, std::sin(i * 0.05) * 1.2};
  SetDrawColor(g(), 10);
  DrawPolyline(state_, g(), points, 201);
  // Markers: a small diamond at every whole X.
  const std::array<WorldPoint, kShapeCapacity> steps = {
      {{-0.08, 0}, {0.08, 0.1}, {0.08, -0.1}, {-0.08, -0.1}, {-0.08, 0.1}, {0, 0}, {0, 0}}};
  SetDrawColor(g(), 12);
  for (int k = 0; k <= 10; ++k) {
    MoveToWorld(state_, g(), k, std::sin(k) * 1.2);
    DrawShape(state_, g(), steps, 5);
  }
  // A curve running out of the plot area is cut at its edge.
  for (int i = 0; i < 201; ++i) {
    points[static_cast<std::size_t>(i)].y = 0.02 * (i - 100) * 0.02 * (i - 100) - 1.4;
  }
  SetDrawColor(g(), 13);
  DrawPolyline(state_, g(), points, 201);

  SetDeviceViewport(state_, g(), 0, 0, max.x, max.y);
  UseWorldWindow(state_, WorldWindow{{0, 1000}, {0, 1000}});
  SetDrawColor(g(), 11);
  SetTextJustify(g(), 1, 1);
  MoveToWorld(state_, g(), 550, 900);
  DrawText(g(), "Quorvel test plot");
  MoveToWorld(state_, g(), 550, 60);
  DrawText(g(), "X axis");
  SetTextStyle(state_, g(), 0, 1, 1);
  MoveToWorld(state_, g(), 80, 500);
  DrawText(g(), "F(X) axis");
  SetTextStyle(state_, g(), 0, 0, 1);

  console.TextColor(14);
  console.GotoXY(10, 2);
  console.Write(" X =  5.00000000000000E+0000  F(x) = -1.15071487177940E+0000");
  ExpectMatchesGolden(fb(), "plot");
}

}  // namespace
}  // namespace draw
