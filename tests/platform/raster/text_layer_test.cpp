// The text layer beside the framebuffer: what the graphics library and the console drew as
// words, kept while the screen still shows them.

#include "platform/raster/text_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/raster/graphics.h"
#include "platform/text/console.h"
#include "platform/text/scripted_backend.h"
#include "support/graphics_screen.h"

namespace platform {
namespace {

// Joins a console on a scripted backend to the graphics screen, so that words from both land in
// one text layer. Member order matters: the console is built from backend_, and fb_ and graphics_
// are references into screen_, so each must follow what it depends on.
class TextLayerTest : public ::testing::Test {
 protected:
  TextLayerTest() : console_(backend_) {
    graphics_.AttachConsole(&console_);
    graphics_.Initialise("");
  }

  // Only the words, in the order Runs() gives them, for tests that do not care about place or
  // colour.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TextRun& run : graphics_.Text().Runs()) texts.push_back(run.text);
    return texts;
  }

  ScriptedBackend backend_;
  Console console_;
  scenario::GraphicsScreen screen_;
  Framebuffer& fb_ = screen_.framebuffer;
  Graphics& graphics_ = screen_.graphics;
};

// Anchors are kept in screen coordinates: the viewport's origin (100, 50) plus (20, 30) gives
// (120, 80). Four characters of 8 pixels make 32, so centring puts the first box at 120 - 16 = 104
// up to 135. Box edges are inclusive.
TEST_F(TextLayerTest, AStringKeepsItsAnchorJustificationDirectionColourAndBox) {
  graphics_.SetColor(14);
  graphics_.SetViewport(100, 50, 400, 300, true);
  graphics_.SetTextJustify(text_style::kCentre, text_style::kTop);
  graphics_.OutTextXY(20, 30, "-2.0");
  graphics_.SetTextJustify(text_style::kRight, text_style::kBottom);
  graphics_.SetTextStyle(text_style::kDefaultFont, text_style::kVertical, 2);
  // At size 2 one character is 16 pixels square. Its anchor is (160, 140), and right and bottom
  // justification make that the box's last pixel, so the box starts at (145, 125).
  graphics_.OutTextXY(60, 90, "Y");
  const std::vector<TextRun> runs = graphics_.Text().Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "-2.0");
  EXPECT_EQ(runs[0].colour, 14);
  EXPECT_FALSE(runs[0].upwards);
  EXPECT_EQ(runs[0].anchorX, 120);
  EXPECT_EQ(runs[0].anchorY, 80);
  EXPECT_EQ(runs[0].alignX, TextAlign::Middle);
  EXPECT_EQ(runs[0].alignY, TextAlign::First);
  EXPECT_EQ(runs[0].box, (PixelRect{104, 80, 135, 87}));
  EXPECT_EQ(runs[1].size, 2);
  EXPECT_TRUE(runs[1].upwards);
  EXPECT_EQ(runs[1].alignX, TextAlign::Last);
  EXPECT_EQ(runs[1].alignY, TextAlign::Last);
  EXPECT_EQ(runs[1].box, (PixelRect{145, 125, 160, 140}));
}

// Whatever takes a string's pixels away takes the string away; what leaves most of its ink
// (a line across it) leaves it.
TEST_F(TextLayerTest, AStringGoesWithItsPixels) {
  // Each case draws \"14.0\" afresh, runs one action and tells whether the string should still be
  // listed. The string covers 32 by 8 pixels, so the line takes one pixel row of eight, while the
  // bar and the image cover it whole. The cleared viewports differ in whether they contain the
  // string: one spans 50 to 300, the other starts at 300.
  struct Case {
    const char* what;
    std::function<void(Graphics&)> after;
    bool kept;
  };
  const Case cases[] = {
      {"nothing", [](Graphics&) {}, true},
      {"a line across", [](Graphics& g) { g.SetColor(4); g.Line(0, 104, 639, 104); }, true},
      {"a bar over it", [](Graphics& g) { g.SetFillStyle(fill_style::kSolid, 1); g.Bar(90, 95, 200, 120); }, false},
      {"the device cleared", [](Graphics& g) { g.ClearDevice(); }, false},
      {"its viewport cleared",
       [](Graphics& g) {
         g.SetViewport(50, 50, 300, 300, true);
         g.ClearViewport();
       },
       false},
      {"another viewport cleared",
       [](Graphics& g) {
         g.SetViewport(300, 300, 639, 479, true);
         g.ClearViewport();
       },
       true},
      {"drawn again in black", [](Graphics& g) { g.SetColor(0); g.OutTextXY(100, 100, "14.0"); }, false},
      {"an image put over it",
       [](Graphics& g) { g.PutImage(95, 95, Image{60, 20, std::vector<uint8_t>(1200, 2)}, PutMode::Copy); }, false},
  };
  for (const Case& c : cases) {
    // The previous case may have left another viewport, colour or string behind. Without this
    // reset the new string could land elsewhere or be drawn in black.
    graphics_.ClearDevice();
    graphics_.SetViewport(0, 0, 639, 479, true);
    graphics_.SetColor(15);
    graphics_.OutTextXY(100, 100, "14.0");
    c.after(graphics_);
    EXPECT_EQ(Texts() == std::vector<std::string>{"14.0"}, c.kept) << c.what;
  }
}

// The third string shows that replacement goes by place: it lies 20 pixels lower and leaves
// \"2.0\" alone.
TEST_F(TextLayerTest, AStringAtTheSamePlaceReplacesTheOldOne) {
  graphics_.OutTextXY(10, 10, "1.0");
  graphics_.OutTextXY(10, 10, "2.0");
  graphics_.OutTextXY(10, 30, "3.0");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"2.0", "3.0"}));
}

TEST_F(TextLayerTest, ConsoleTextIsOneRunPerStretchOfAColour) {
  // Console cells are 8 by 16 pixels and counted from 1. Column 10 begins at x = 72, but the
  // leading blank is not part of the run, so the box starts at 80. Row 2 covers y = 16 to 31, and
  // the 27 characters end at 80 + 216 - 1 = 295.
  console_.GotoXY(10, 2);
  console_.Write(" X =  5.0E-0001  F(x) =  4.1");
  console_.TextColor(12);
  console_.GotoXY(1, 4);
  console_.Write("Printer");
  // The colour change splits the line into two runs, and the blank before \"off\" belongs to
  // neither.
  console_.TextColor(15);
  console_.Write(" off");
  const std::vector<TextRun> runs = graphics_.Text().Runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "X =  5.0E-0001  F(x) =  4.1");
  EXPECT_EQ(runs[0].face, TextFace::Console8x16);
  EXPECT_EQ(runs[0].box, (PixelRect{80, 16, 80 + 27 * 8 - 1, 31}));
  EXPECT_EQ(runs[1].text, "Printer");
  EXPECT_EQ(runs[1].colour, 12);
  EXPECT_EQ(runs[2].text, "off");

  // A shorter read-out over a longer one: only what is there now.
  console_.GotoXY(10, 2);
  console_.Write(" X =  5.1");
  // The new text is 9 characters against the old 28, so the old tail would otherwise still stand
  // in its cells.
  console_.ClearToEndOfLine();
  EXPECT_EQ(graphics_.Text().Runs()[0].text, "X =  5.1");
  graphics_.ClearDevice();
  EXPECT_TRUE(graphics_.Text().Runs().empty());
}

// Exclusive-or with the same image twice restores the pixels, so the second put takes the mark
// away. A 13 by 13 image at (100, 100) ends at 112, as box edges are inclusive.
TEST_F(TextLayerTest, AnImagePutExclusiveOrTwiceIsAMarkOnceAndThenNone) {
  const Image cursor{13, 13, std::vector<uint8_t>(169, 14)};
  graphics_.PutImage(100, 100, cursor, PutMode::Xor);
  EXPECT_EQ(graphics_.Text().Marks(), (std::vector<PixelRect>{{100, 100, 112, 112}}));
  graphics_.PutImage(100, 100, cursor, PutMode::Xor);
  EXPECT_TRUE(graphics_.Text().Marks().empty());
  graphics_.PutImage(100, 100, cursor, PutMode::Xor);
  graphics_.ClearDevice();
  EXPECT_TRUE(graphics_.Text().Marks().empty());
}

TEST_F(TextLayerTest, ErasingTheTextLeavesThePictureWithoutIt) {
  graphics_.SetFillStyle(fill_style::kSolid, 1);
  graphics_.Bar(0, 0, 639, 479);
  // A copy, unlike the reference fb_, so the text drawn next does not reach it. It becomes the
  // expected picture.
  Framebuffer background = fb_;
  graphics_.SetColor(15);
  graphics_.OutTextXY(100, 100, "Temperature");
  console_.GotoXY(3, 20);
  console_.Write("read-out");
  Framebuffer pixels = fb_;
  const std::vector<TextRun> runs = graphics_.Text().Runs();
  ASSERT_EQ(runs.size(), 2u);
  // The bar's colour was recorded as what lies behind the string; erasing has to bring that colour
  // back.
  EXPECT_EQ(runs[0].background, 1);
  EraseText(pixels, runs);
  // The console's cells were cleared to colour 0 under their glyphs; that stays.
  background.Fill(runs[1].box, 0);
  EXPECT_EQ(pixels, background);
}

}  // namespace
}  // namespace platform
