// Console text while graphics mode is on: drawn into the framebuffer in 8x16 cells.

#include <gtest/gtest.h>

#include "platform/text/console.h"
#include "platform/raster/font.h"
#include "platform/raster/graphics.h"
#include "platform/text/scripted_backend.h"
#include "support/graphics_screen.h"

namespace platform {
namespace {

class GraphicsConsoleTextTest : public ::testing::Test {
 protected:
  GraphicsConsoleTextTest() : console_(backend_) { graphics_.AttachConsole(&console_); }

  // True when cell (column, row) shows ch in colour on colour 0, every pixel of it.
  bool CellShows(int column, int row, uint8_t ch, uint8_t colour) const {
    const BitmapFont& font = TextFont8x16();
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const uint8_t want = font.Ink(ch, x, y) ? colour : 0;
        if (fb_.Pixel((column - 1) * 8 + x, (row - 1) * 16 + y) != want) return false;
      }
    }
    return true;
  }

  ScriptedBackend backend_;
  Console console_;
  scenario::GraphicsScreen screen_;
  Framebuffer& fb_ = screen_.framebuffer;
  Graphics& graphics_ = screen_.graphics;
};

TEST_F(GraphicsConsoleTextTest, GraphicsModeRoutesConsoleTextToTheScreenAsEightyByThirty) {
  ASSERT_EQ(graphics_.Initialise(""), GraphicsResult::Ok);
  EXPECT_TRUE(console_.InGraphicsMode());
  EXPECT_TRUE(backend_.GraphicsMode());
  EXPECT_EQ(graphics_.TextSink().TextColumns(), 80);
  EXPECT_EQ(graphics_.TextSink().TextRows(), 30);

  graphics_.SetFillStyle(fill_style::kSolid, 1);
  graphics_.Bar(0, 0, 639, 479);  // the cells erase what was under them
  console_.TextColor(14);
  console_.GotoXY(10, 2);
  console_.Write(" X = 1");
  EXPECT_TRUE(CellShows(10, 2, ' ', 14));
  EXPECT_TRUE(CellShows(11, 2, 'X', 14));
  EXPECT_TRUE(CellShows(15, 2, '1', 14));
  EXPECT_EQ(fb_.Pixel(16 * 8, 16), 1);  // the cell after the text is untouched
  EXPECT_EQ(fb_.Pixel(9 * 8 - 1, 16), 1);
  EXPECT_EQ(fb_.Pixel(9 * 8, 15), 1);
  EXPECT_EQ(console_.Screen().At(10, 2).ch, ' ');  // the text screen is not written

  console_.GotoXY(12, 2);
  console_.ClearToEndOfLine();
  EXPECT_TRUE(CellShows(11, 2, 'X', 14));
  for (int column = 12; column <= 80; ++column) EXPECT_TRUE(CellShows(column, 2, ' ', 0)) << column;
  EXPECT_EQ(fb_.Pixel(0, 32), 1);
}

TEST_F(GraphicsConsoleTextTest, TextModeAndCloseGiveTheTextScreenBack) {
  graphics_.Initialise("");
  graphics_.RestoreTextMode();
  EXPECT_FALSE(console_.InGraphicsMode());
  EXPECT_FALSE(backend_.GraphicsMode());
  fb_.ResetDamage();
  console_.Write("AB");
  EXPECT_TRUE(fb_.Damage().Empty());
  EXPECT_EQ(console_.Screen().At(1, 1).ch, 'A');

  graphics_.ResumeGraphicsMode();
  EXPECT_TRUE(console_.InGraphicsMode());
  console_.TextColor(12);
  console_.Write("Q");
  EXPECT_TRUE(CellShows(1, 1, 'Q', 12));  // the teletype starts at the top left again

  graphics_.Close();
  EXPECT_FALSE(console_.InGraphicsMode());
  EXPECT_FALSE(backend_.GraphicsMode());
}

TEST_F(GraphicsConsoleTextTest, AttachingWhileInGraphicsModeRoutesAtOnce) {
  graphics_.AttachConsole(nullptr);
  graphics_.Initialise("");
  EXPECT_FALSE(console_.InGraphicsMode());
  graphics_.AttachConsole(&console_);
  EXPECT_TRUE(console_.InGraphicsMode());
  graphics_.AttachConsole(nullptr);
  EXPECT_FALSE(console_.InGraphicsMode());
}

TEST(FramebufferTextSinkTest, GridFollowsTheFramebufferAndIgnoresCellsOutsideIt) {
  Framebuffer printerScreen(640, 350);
  FramebufferTextSink sink(printerScreen);
  EXPECT_EQ(sink.TextColumns(), 80);
  EXPECT_EQ(sink.TextRows(), 21);

  Framebuffer tiny(20, 10);
  FramebufferTextSink small(tiny);
  EXPECT_EQ(small.TextColumns(), 2);
  EXPECT_EQ(small.TextRows(), 1);
  small.PutGlyph(2, 1, 219, 5);  // full block, its lower rows off the framebuffer
  small.PutGlyph(3, 1, 219, 5);
  small.PutGlyph(0, 1, 219, 5);
  small.PutGlyph(1, 2, 219, 5);
  small.ClearCells(1, -5, 99);
  small.PutGlyph(2, 1, 219, 0x1F);  // colour keeps its low four bits
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) EXPECT_EQ(tiny.Pixel(x, y), (x >= 8 && x < 16) ? 15 : 0) << x << "," << y;
  }
}

}  // namespace
}  // namespace platform
