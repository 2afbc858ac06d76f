// The test decoders must refuse what a terminal would show wrongly, or they would let such
// encoder faults through.
#include "support/picture_decoders.h"

#include <gtest/gtest.h>

#include "platform/display/sixel_encoder.h"

namespace {

using platform::VgaPalette;

TEST(PictureDecoders, SixelFaultsAreRefusedWithTheReason) {
  const struct {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"\x1bP0;0;0q\"1;1;1;1#0;2;0;0;0#0@\x1b\\", "background-select"},
      {"\x1bP0;1;0q#0;2;0;0;0#0@\x1b\\", "raster"},
      {"\x1bP0;1;0q\"1;1;1;1#0;2;0;0;0#0@@\x1b\\", "(1, 0) outside the raster"},
      {"\x1bP0;1;0q\"1;1;1;1#0;2;0;0;0#0A\x1b\\", "(0, 1) outside the raster"},
      {"\x1bP0;1;0q\"1;1;1;1#0;2;0;0;0#3@\x1b\\", "register 3 selected before it was defined"},
      {"\x1bP0;1;0q\"1;1;1;1#0;2;50;50;50#0@\x1b\\", "no palette colour"},
      {"\x1bP0;1;0q\"1;1;1;1@\x1b\\", "before a colour was selected"},
      {"\x1bP0;1;0q\"1;1;1;1#0;2;0;0;0#0@", "no ST"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(decode::DecodeSixel(c.bytes, VgaPalette(), error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // Unset bits stay unset; "$" and "-" go back to the band's start and to the next band.
  std::string error;
  const auto canvas =
      decode::DecodeSixel("\x1bP0;1;0q\"1;1;3;7#1;2;0;0;67#1!3@$?A-#1@\x1b\\", VgaPalette(), error);
  ASSERT_TRUE(canvas) << error;
  EXPECT_EQ(canvas->At(2, 0), 1);
  EXPECT_EQ(canvas->At(1, 1), 1);
  EXPECT_EQ(canvas->At(0, 1), decode::Canvas::kUnset);
  EXPECT_EQ(canvas->At(0, 6), 1);
  EXPECT_EQ(canvas->At(1, 6), decode::Canvas::kUnset);
}

TEST(PictureDecoders, KittyAndScreenFaultsStopTheFeeding) {
  const std::string chunk(4100, 'A');
  const struct {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"\x1b_Ga=T,f=24,s=1,v=1,m=1;" + chunk + "\x1b\\", "above 4096"},
      {"\x1b_Ga=T,f=24,s=1,v=1,m=1;AAA\x1b\\", "multiple of 4"},
      {"\x1b_Ga=T,f=24,s=1,v=1,i=1;AAAA\x1b\\\x1b_Ga=f,r=1,X=1,f=24,i=1,s=1,v=2,m=1;AAAA\x1b\\\x1b_Gm=0;AAAA\x1b\\",
       "without a=f"},
      {"\x1b_Ga=f,r=1,X=1,f=24,i=9,s=1,v=1;AAAA\x1b\\", "never transmitted"},
      {"\x1b_Ga=T,f=24,s=2,v=1,i=1;AAAA\x1b\\", "pixel data of 3 bytes for 2x1"},
      {"\x1b_Ga=T,f=100,i=1;AAAA\x1b\\", "PNG"},
      // Two rows of 6-pixel cells: a sixel at the second row reaches the last.
      {"\x1b[2;1H\x1bP0;1;0q\"1;1;1;1#0;2;0;0;0#0@\x1b\\", "last row"},
  };
  for (const auto& c : cases) {
    decode::Screen screen({4, 2, 1, 6});
    EXPECT_FALSE(screen.Feed(c.bytes)) << c.reason;
    EXPECT_NE(screen.Error().find(c.reason), std::string::npos) << screen.Error();
  }
}

TEST(PictureDecoders, ScreenFollowsTheCursorColoursAndErase) {
  decode::Screen screen({6, 3, 2, 2});
  // Text at a saved and restored cursor, in bright white on blue.
  ASSERT_TRUE(screen.Feed("\x1b[2;3H\x1b" "7\x1b[3;1Hxy\x1b" "8\x1b[97;44mAB")) << screen.Error();
  EXPECT_EQ(screen.RowText(1), "  AB  ");
  EXPECT_EQ(screen.RowText(2), "xy    ");
  EXPECT_EQ(screen.CellAt(2, 1).foreground, 15);
  EXPECT_EQ(screen.CellAt(2, 1).background, 1);
  EXPECT_EQ(screen.Pixels().At(4, 2), 1);  // a letter's cell shows its background
  // A quadrant: top left and bottom right in the foreground.
  ASSERT_TRUE(screen.Feed("\x1b[1;1H\x1b[1;32;40m\u259A")) << screen.Error();
  EXPECT_EQ(screen.Pixels().At(0, 0), 10);  // bold green: the bright one
  EXPECT_EQ(screen.Pixels().At(1, 0), 0);
  EXPECT_EQ(screen.Pixels().At(1, 1), 10);
  // A kitty image placed at the cursor, then ED 2: the placement goes, the image data stays.
  ASSERT_TRUE(screen.Feed("\x1b[2;2H\x1b_Ga=T,f=24,s=1,v=1,i=4,C=1,q=2;AAAA\x1b\\")) << screen.Error();
  ASSERT_NE(screen.Kitty(4), nullptr);
  EXPECT_EQ(screen.Pixels().At(2, 2), 0);
  ASSERT_TRUE(screen.Feed("\x1b[2J")) << screen.Error();
  EXPECT_FALSE(screen.Kitty(4)->placed);
  EXPECT_EQ(screen.Pixels().At(2, 2), decode::Canvas::kUnset);
  EXPECT_EQ(screen.RowText(1), "      ");
  // A sixel at the cursor's cell, over the cells: its pixels replace theirs.
  platform::Framebuffer image(3, 2);
  image.SetPixel(1, 0, 14);
  ASSERT_TRUE(screen.Feed("\x1b[1;1H\x1b[44m    \x1b[1;2H" + platform::EncodeSixel(image, VgaPalette()))) << screen.Error();
  EXPECT_EQ(screen.Region(2, 0, 3, 2), decode::Canvas::Of(image));
  EXPECT_EQ(screen.Pixels().At(1, 0), 1);
  EXPECT_EQ(screen.Pixels().At(5, 0), 1);
}

}  // namespace
