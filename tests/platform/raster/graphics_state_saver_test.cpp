/*
 * Checks that a GraphicsStateSaver puts the drawing settings back when its scope ends. Apply sends
 * a Settings record through the setters and Read collects one through the getters, so a test
 * compares whole records before, inside and after a scope. kBefore and kInside differ in each
 * field, so a setting left unrestored breaks the comparison.
 */
#include "platform/raster/graphics_state_saver.h"

#include <gtest/gtest.h>

#include "support/graphics_screen.h"

namespace platform {
namespace {

// Every setting the saver keeps, in one record that can be set and read back.
struct Settings {
  int colour = 0;
  int lineStyle = 0;
  uint16_t pattern = 0;
  int thickness = 0;
  int fillPattern = 0;
  int fillColour = 0;
  ViewportSettings viewport;
  int horizontal = 0;
  int vertical = 0;
  int direction = 0;
  int size = 0;
  bool operator==(const Settings&) const = default;
};

void Apply(Graphics& g, const Settings& s) {
  g.SetColor(s.colour);
  g.SetLineStyle(s.lineStyle, s.pattern, s.thickness);
  g.SetFillStyle(s.fillPattern, s.fillColour);
  g.SetViewport(s.viewport.left, s.viewport.top, s.viewport.right, s.viewport.bottom, s.viewport.clip);
  g.SetTextJustify(s.horizontal, s.vertical);
  // The font is fixed here and has no field in Settings, so a change of font would go unnoticed.
  g.SetTextStyle(text_style::kDefaultFont, s.direction, s.size);
}

Settings Read(const Graphics& g) {
  // The values are matched to the fields by position, so this order must follow the declarations
  // in Settings.
  return {g.GetColor(),         g.LineStyle().style,      g.LineStyle().pattern,   g.LineStyle().thickness,
          g.FillStyle().pattern, g.FillStyle().colour,    g.Viewport(),            g.TextStyle().horizontal,
          g.TextStyle().vertical, g.TextStyle().direction, g.TextStyle().size};
}

const Settings kBefore{3, line_style::kUser, 0xA5A5, line_style::kThickWidth, fill_style::kEmpty, 4,
                       {10, 20, 100, 90, true}, text_style::kRight, text_style::kBottom, text_style::kVertical, 2};
// A built-in style reads back its table pattern, so the record must hold that pattern to compare
// equal.
const Settings kInside{12, line_style::kDashed, line_style::kPatterns[line_style::kDashed], line_style::kNormalWidth,
                       fill_style::kSolid, 9, {0, 0, 159, 119, false}, text_style::kCentre, text_style::kTop,
                       text_style::kHorizontal, 5};

class GraphicsStateSaverTest : public ::testing::Test {
 protected:
  GraphicsStateSaverTest() {
    // Must come before Apply, because Initialise sets the settings back to their defaults.
    EXPECT_EQ(graphics_.Initialise(""), GraphicsResult::Ok);
    Apply(graphics_, kBefore);
  }

  scenario::GraphicsScreen screen_{160, 120};
  Graphics& graphics_ = screen_.graphics;
};

TEST_F(GraphicsStateSaverTest, PutsEverySettingBackAtTheEndOfItsScope) {
  ASSERT_EQ(Read(graphics_), kBefore);
  {
    const GraphicsStateSaver saved(graphics_);
    Apply(graphics_, kInside);
    ASSERT_EQ(Read(graphics_), kInside);
  }
  EXPECT_EQ(Read(graphics_), kBefore);
  // Also shows that no setter call, restoring ones included, was refused.
  EXPECT_EQ(graphics_.TakeResult(), GraphicsResult::Ok);
}

// Setting a viewport homes the current position: a scope that left the viewport alone keeps
// where its drawing ended, one that changed it ends at the restored viewport's origin.
TEST_F(GraphicsStateSaverTest, HomesTheCurrentPositionOnlyWhenItPutsTheViewportBack) {
  {
    const GraphicsStateSaver saved(graphics_);
    graphics_.SetColor(12);
    graphics_.MoveTo(7, 9);
  }
  EXPECT_EQ(graphics_.X(), 7);
  EXPECT_EQ(graphics_.Y(), 9);
  {
    const GraphicsStateSaver saved(graphics_);
    graphics_.SetViewport(0, 0, 50, 50, true);
    graphics_.MoveTo(7, 9);
  }
  EXPECT_EQ(graphics_.X(), 0);
  EXPECT_EQ(graphics_.Y(), 0);
}

}  // namespace
}  // namespace platform
