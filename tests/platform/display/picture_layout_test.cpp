#include "platform/display/picture_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

TEST(PictureLayout, PixelPresentersUseTheLargestWholeMultipleOrShrinkInWholeBands) {
  const struct {
    TerminalGeometry terminal;
    PictureLayout expected;
  } cases[] = {
      // kitty 80x30 of 9x18: 720 x 522 above the last row holds 640x480 once.
      {{80, 30, 9, 18, 0, 0}, {4, 1, 640, 480, 9, 18}},
      // 160x50 of 10x20: 1600 x 980 holds it twice.
      {{160, 50, 10, 20, 0, 0}, {16, 0, 1280, 960, 10, 20}},
      // xterm vt340 80x25 of 6x13, geometry 480x325: 312 px above the last row, in bands.
      {{80, 25, 6, 13, 480, 325}, {5, 0, 416, 312, 6, 13}},
      // kitty 80x25 of 9x18: 432 px high.
      {{80, 25, 9, 18, 0, 0}, {8, 0, 576, 432, 9, 18}},
      // Cell size unknown: no pixel picture.
      {{80, 25, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LayoutPixels(640, 480, c.terminal), c.expected) << c.terminal.columns << "x" << c.terminal.rows;
  }
}

TEST(PictureLayout, BlocksKeepTheShapeOnTheCellsProportions) {
  // 80x25 of 1:2 cells above the last row: 24 rows, 64 columns, 4:3 on screen.
  EXPECT_EQ(LayoutBlocks(640, 480, {80, 25, 0, 0, 0, 0}, BlockGlyphs::Quadrants), (PictureLayout{8, 0, 128, 48, 2, 2}));
  EXPECT_EQ(LayoutBlocks(640, 480, {80, 25, 0, 0, 0, 0}, BlockGlyphs::HalfBlocks), (PictureLayout{8, 0, 64, 48, 1, 2}));
  // A wide, low terminal: the height decides; a narrow one: the width.
  EXPECT_EQ(LayoutBlocks(640, 480, {160, 51, 8, 16, 0, 0}, BlockGlyphs::Quadrants),
            (PictureLayout{13, 0, 266, 100, 2, 2}));
  EXPECT_EQ(LayoutBlocks(640, 480, {40, 50, 8, 16, 0, 0}, BlockGlyphs::Quadrants),
            (PictureLayout{0, 17, 80, 30, 2, 2}));
}

TEST(PictureLayout, ReportedSizesBeyondReasonGiveABoundedLayout) {
  constexpr int kMax = std::numeric_limits<int>::max();
  const struct {
    TerminalGeometry terminal;
    PictureLayout expected;
  } cases[] = {
      // 80x25 cells of 65535x65535 pixels: cells of the largest size, the picture within bounds.
      {{80, 25, 65535 / 80, 65535 / 25, 0, 0}, {10, 0, 3840, 2880, 64, 128}},
      {{80, 25, kMax, kMax, 0, 0}, {10, 0, 3840, 2880, 64, 128}},
      {{kMax, kMax, kMax, kMax, kMax, kMax}, {220, 138, 3840, 2880, 64, 128}},
      // Cells of 1000x1000 pixels: as of 64x128.
      {{80, 25, 1000, 1000, 0, 0}, {10, 0, 3840, 2880, 64, 128}},
      // Negative cell sizes are no size; a negative screen is one cell.
      {{80, 25, -9, -18, -1, -1}, {0, 0, 0, 0, 1, 1}},
      {{-80, -25, 9, 18, 0, 0}, {0, 0, 8, 6, 9, 18}},
  };
  for (const auto& c : cases) {
    const PictureLayout layout = LayoutPixels(640, 480, c.terminal);
    EXPECT_EQ(layout, c.expected) << c.terminal.cellWidth << "x" << c.terminal.cellHeight;
    EXPECT_LE(layout.width, kMaxPictureSide);
    EXPECT_LE(layout.height, kMaxPictureSide);
  }
  for (const auto& c : cases) {
    const PictureLayout blocks = LayoutBlocks(640, 480, c.terminal, BlockGlyphs::Quadrants);
    EXPECT_GE(blocks.width, 2);
    EXPECT_LE(blocks.width, 2 * kMaxTextColumns);
    EXPECT_LE(blocks.height, 2 * kMaxTextRows);
  }
}

TEST(PictureLayout, BoundedKeepsRealFiguresAndCapsTheRest) {
  EXPECT_EQ(Bounded({80, 25, 9, 18, 480, 325}), (TerminalGeometry{80, 25, 9, 18, 480, 325}));
  EXPECT_EQ(Bounded({100000, 100000, 1000, 1000, 100000, 100000}),
            (TerminalGeometry{kMaxTextColumns, kMaxTextRows, kMaxCellWidth, kMaxCellHeight, kMaxPictureSide,
                              kMaxPictureSide}));
  EXPECT_EQ(Bounded({0, -3, -1, -1, -5, -5}), (TerminalGeometry{1, 1, 0, 0, 0, 0}));
}

TEST(PictureLayout, OutputSpanCoversExactlyThePixelsThatReadTheSource) {
  for (int source : {7, 13, 640}) {
    for (int output : {1, 3, 5, 7, 12, 26, 416, 1280}) {
      for (int s = 0; s < source; ++s) {
        const Span span = OutputSpan(s, s, source, output);
        for (int d = 0; d < output; ++d) {
          const int first = static_cast<int>(int64_t{d} * source / output);
          const int last = std::max(static_cast<int>(int64_t{d + 1} * source / output), first + 1) - 1;
          const bool reads = first <= s && s <= last;
          ASSERT_EQ(reads, span.first <= d && d <= span.last) << source << "->" << output << " s=" << s << " d=" << d;
        }
      }
    }
  }
}

TEST(PictureLayout, InkOrderPutsTheRarestColourFirst) {
  Framebuffer picture(4, 4);
  picture.Fill({0, 0, 3, 3}, 1);
  picture.Fill({0, 0, 3, 0}, 0);
  picture.SetPixel(2, 2, 14);
  const InkOrder ink = InkOrderOf(picture);
  // Absent colours first (they never compete), then 14 (1 pixel), 0 (4), 1 (11).
  EXPECT_EQ(ink.order[13], 14);
  EXPECT_EQ(ink.order[14], 0);
  EXPECT_EQ(ink.order[15], 1);
  EXPECT_LT(ink.rank[14], ink.rank[0]);
}

// A one-pixel line of the plot, in any place and at every size down to one pixel, is in
// the shrunk picture.
TEST(PictureLayout, AOnePixelLineSurvivesEveryScale) {
  for (int position : {0, 1, 239, 333, 479}) {
    Framebuffer picture(640, 480);
    picture.Fill({40, 30, 600, 450}, 1);
    picture.Fill({0, position, 639, position}, 10);  // horizontal line
    picture.Fill({position, 0, position, 479}, 13);  // vertical line
    const InkOrder ink = InkOrderOf(picture);
    for (int height : {480, 479, 325, 312, 100, 50, 7, 1}) {
      const int width = std::max(height * 4 / 3, 1);
      const Framebuffer out = Resample(picture, width, height, {0, 0, width - 1, height - 1}, ink);
      const int row = OutputSpan(position, position, 480, height).first;
      const int column = OutputSpan(position, position, 640, width).first;
      int lineCells = 0;
      for (int x = 0; x < width; ++x) lineCells += out.Pixel(x, row) == 10 || out.Pixel(x, row) == 13;
      EXPECT_EQ(lineCells, width) << "horizontal at " << position << " height " << height;
      int columnCells = 0;
      for (int y = 0; y < height; ++y) columnCells += out.Pixel(column, y) == 13 || out.Pixel(column, y) == 10;
      EXPECT_EQ(columnCells, height) << "vertical at " << position << " height " << height;
    }
  }
}

TEST(PictureLayout, AWholeMultipleRepeatsEveryPixelExactly) {
  Framebuffer picture(3, 2);
  picture.SetPixel(0, 0, 4);
  picture.SetPixel(2, 1, 9);
  const Framebuffer out = Resample(picture, 6, 4, {0, 0, 5, 3}, InkOrderOf(picture));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(out.Pixel(x, y), picture.Pixel(x / 2, y / 2)) << x << "," << y;
  }
  // A region of the doubled picture is the same pixels.
  const Framebuffer part = Resample(picture, 6, 4, {3, 1, 5, 3}, InkOrderOf(picture));
  EXPECT_EQ(part.Width(), 3);
  EXPECT_EQ(part.Pixel(2, 2), 9);
  EXPECT_EQ(part.Pixel(0, 0), 0);
}

}  // namespace
}  // namespace platform
