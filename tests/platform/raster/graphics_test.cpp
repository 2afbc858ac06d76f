/*
 * Tests the drawing calls of Graphics by comparing the framebuffer with expected pixels. Picture
 * turns a framebuffer into text, and the expected side is either a picture typed in with Rows or a
 * second framebuffer filled by a simpler method, such as ReferencePixels for lines and
 * DrawExpectedGlyph for text. Drawing tests call Start first, which builds a screen of the wanted
 * size and enters graphics mode. The mode tests near the end build Graphics directly, since they
 * check what happens before, between and after graphics mode. Refused calls are checked through
 * TakeResult, which hands over the last result and resets it to Ok.
 */
#include "platform/raster/graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/raster/font.h"
#include "support/graphics_screen.h"

namespace platform {
namespace {

// Every pixel, one character each: '.' for 0, otherwise the colour as a hex digit.
std::string Picture(const Framebuffer& fb) {
  std::string out;
  for (int y = 0; y < fb.Height(); ++y) {
    for (int x = 0; x < fb.Width(); ++x) out += fb.Pixel(x, y) == 0 ? '.' : "0123456789ABCDEF"[fb.Pixel(x, y)];
    out += '\n';
  }
  return out;
}

// Ends each row with a newline as Picture does, so the two strings can be compared directly.
std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* row : rows) (out += row) += '\n';
  return out;
}

// fb() and g() dereference screen_, which is null until Start has run, so a test must call Start
// before using either.
class GraphicsTest : public ::testing::Test {
 protected:
  // The assertion returns from Start alone: if Initialise fails, the test is marked as failed but
  // its body still runs on. Calling Start again replaces the screen with a fresh one.
  void Start(int width, int height, DisplayAdapter adapter = DisplayAdapter::Vga) {
    screen_ = std::make_unique<scenario::GraphicsScreen>(width, height, GraphicsHardware{adapter, {}});
    ASSERT_EQ(g().Initialise(""), GraphicsResult::Ok);
  }
  Framebuffer& fb() { return screen_->framebuffer; }
  Graphics& g() { return screen_->graphics; }

  std::unique_ptr<scenario::GraphicsScreen> screen_;
};

// ---- Lines -----------------------------------------------------------------------------

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  // Expected content of the whole 8x8 screen, in the form Picture gives.
  std::string picture;
};

// Takes the screen helpers from GraphicsTest and one LineCase for each run from the parameter
// interface.
class LineOctantTest : public GraphicsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineOctantTest, DrawsTheLinePixelsAndBothEndPointsInEitherDirection) {
  const LineCase& c = GetParam();
  Start(8, 8);
  g().SetColor(1);
  g().Line(c.x1, c.y1, c.x2, c.y2);
  EXPECT_EQ(Picture(fb()), c.picture) << c.name;
  // Without this, pixels left from the first line would make up for ones the reversed line fails
  // to draw.
  fb().Clear();
  g().Line(c.x2, c.y2, c.x1, c.y1);
  EXPECT_EQ(Picture(fb()), c.picture) << c.name << " reversed";
}

// Minor offsets are rounded half up from the end with the smaller major coordinate. From (1,1) to
// (6,3) the major length is 5 and the minor 2, so the offsets 0, 0.4, 0.8, 1.2, 1.6, 2 become 0,
// 0, 1, 1, 2, 2. The tie case, (1,1) to (3,2), has offset 0.5 at x = 2, which rounds to 1 and puts
// that pixel on row 2.
INSTANTIATE_TEST_SUITE_P(
    Octants, LineOctantTest,
    ::testing::Values(
        LineCase{"shallow down-right", 1, 1, 6, 3,
                 Rows({"........", ".11.....", "...11...", ".....11.", "........", "........", "........", "........"})},
        LineCase{"shallow up-right", 1, 3, 6, 1,
                 Rows({"........", ".....11.", "...11...", ".11.....", "........", "........", "........", "........"})},
        LineCase{"steep down-right", 2, 1, 4, 6,
                 Rows({"........", "..1.....", "..1.....", "...1....", "...1....", "....1...", "....1...", "........"})},
        LineCase{"steep down-left", 5, 1, 3, 6,
                 Rows({"........", ".....1..", ".....1..", "....1...", "....1...", "...1....", "...1....", "........"})},
        LineCase{"half-way tie rounds down the page", 1, 1, 3, 2,
                 Rows({"........", ".1......", "..11....", "........", "........", "........", "........", "........"})},
        LineCase{"diagonal", 0, 7, 7, 0,
                 Rows({".......1", "......1.", ".....1..", "....1...", "...1....", "..1.....", ".1......", "1......."})},
        LineCase{"horizontal", 0, 4, 7, 4,
                 Rows({"........", "........", "........", "........", "11111111", "........", "........", "........"})},
        LineCase{"vertical", 6, 0, 6, 7,
                 Rows({"......1.", "......1.", "......1.", "......1.", "......1.", "......1.", "......1.", "......1."})},
        LineCase{"single point", 3, 5, 3, 5,
                 Rows({"........", "........", "........", "........", "........", "...1....", "........", "........"})}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "shallow
      // down-right" becomes "shallow_down_right". The results must stay distinct within the suite.
      std::string name = info.param.name;
      for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(GraphicsTest, LineStylesRepeatTheirSixteenPixelPatterns) {
  struct Case {
    int style;
    uint16_t user;
    const char* row;
  };
  // The highest bit of a pattern is drawn first: 0xCCCC begins with bits 1100 and gives "##..".
  // 0x8001 inks pixels 0 and 15 of each sixteen, so two repeats put ink at 0, 15, 16 and 31. The
  // user value is passed as 0 for the built-in styles, which bring their own patterns.
  const Case cases[] = {
      {line_style::kSolid, 0, "################################"},
      {line_style::kDotted, 0, "##..##..##..##..##..##..##..##.."},
      {line_style::kCentre, 0, "######...####...######...####..."},
      {line_style::kDashed, 0, "#####...#####...#####...#####..."},
      {line_style::kUser, 0x8001, "#..............##..............#"},
  };
  Start(32, 1);
  for (const Case& c : cases) {
    fb().Clear();
    g().SetLineStyle(c.style, c.user, line_style::kNormalWidth);
    g().Line(0, 0, 31, 0);
    std::string row;
    for (int x = 0; x < 32; ++x) row += fb().Pixel(x, 0) ? '#' : '.';
    EXPECT_EQ(row, c.row) << "style " << c.style;
  }
}

TEST_F(GraphicsTest, PatternStartsAtTheFirstEndPointAndKeepsItsPhaseWhenClipped) {
  Start(16, 1);
  g().SetLineStyle(line_style::kDashed, 0, line_style::kNormalWidth);
  // The five inked pixels fall on x = 15 to 11, the gap on 10 to 8, and the next dash on 7 to 3.
  // Reversing a patterned line therefore moves its dashes, though the path is the same.
  g().Line(15, 0, 0, 0);  // right to left: the dash begins on the right
  std::string row;
  for (int x = 0; x < 16; ++x) row += fb().Pixel(x, 0) ? '#' : '.';
  EXPECT_EQ(row, "...#####...#####");

  fb().Clear();
  // The three pixels off the screen still use up pattern bits, so x = 0 shows the fourth bit. Two
  // inked pixels remain of the first dash before the gap at x = 2 to 4.
  g().Line(-3, 0, 40, 0);  // starts three pixels left of the screen
  row.clear();
  for (int x = 0; x < 16; ++x) row += fb().Pixel(x, 0) ? '#' : '.';
  EXPECT_EQ(row, "##...#####...###");
}

TEST_F(GraphicsTest, ThickLinesAreThreePixelsAcrossTheirMainDirection) {
  Start(8, 8);
  g().SetColor(2);
  g().SetLineStyle(line_style::kSolid, 0, line_style::kThickWidth);
  // The line on row 3 covers rows 2 to 4 and the one on column 6 covers columns 5 to 7. Thickness
  // does not lengthen a line: the first still ends at x = 6.
  g().Line(1, 3, 6, 3);
  g().Line(6, 5, 6, 7);
  EXPECT_EQ(Picture(fb()),
            Rows({"........", "........", ".222222.", ".222222.", ".222222.", ".....222", ".....222", ".....222"}));
}

TEST_F(GraphicsTest, InvalidLineSettingsAreRefusedAndKept) {
  Start(8, 8);
  g().SetLineStyle(line_style::kDotted, 0, line_style::kThickWidth);
  // Clears the result so that the checks below see just the calls that follow.
  g().TakeResult();
  g().SetLineStyle(5, 0, line_style::kNormalWidth);
  EXPECT_EQ(g().TakeResult(), GraphicsResult::InvalidParameter);
  g().SetLineStyle(line_style::kSolid, 0, 2);
  EXPECT_EQ(g().TakeResult(), GraphicsResult::InvalidParameter);
  EXPECT_EQ(g().LineStyle().style, line_style::kDotted);
  // The pattern passed was 0, yet the style's own pattern is stored and read back.
  EXPECT_EQ(g().LineStyle().pattern, 0xCCCC);
  EXPECT_EQ(g().LineStyle().thickness, line_style::kThickWidth);
}

TEST_F(GraphicsTest, CurrentPositionFollowsMovesAndLines) {
  Start(8, 8);
  g().SetColor(3);
  g().MoveTo(1, 1);
  g().LineRel(3, 0);
  EXPECT_EQ(g().X(), 4);
  g().LineTo(4, 3);
  g().MoveRel(-3, 2);
  EXPECT_EQ(g().X(), 1);
  EXPECT_EQ(g().Y(), 5);
  // A line of no length still draws its one point, the lone 3 at (1,5) in the picture.
  g().LineRel(0, 0);
  g().Line(6, 6, 7, 7);  // does not move the current position
  EXPECT_EQ(g().X(), 1);
  EXPECT_EQ(g().Y(), 5);
  EXPECT_EQ(Picture(fb()),
            Rows({"........", ".3333...", "....3...", "....3...", "........", ".3......", "......3.", ".......3"}));
  // Relative moves saturate: INT_MAX - 1 plus 5 stops at INT_MAX, and INT_MIN + 1 minus 5 stops at
  // INT_MIN, instead of wrapping round.
  g().MoveTo(INT_MAX - 1, INT_MIN + 1);
  g().MoveRel(5, -5);
  EXPECT_EQ(g().X(), INT_MAX);
  EXPECT_EQ(g().Y(), INT_MIN);
}

// ---- Clipping --------------------------------------------------------------------------

// What the line formula gives, pixel by pixel, for the part of a line inside clip: for each
// major coordinate the minor offset i x minor / major rounded half up, measured from the end
// with the smaller major coordinate. No interval arithmetic, so it checks the rasteriser's.
std::vector<std::pair<int, int>> ReferencePixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2, PixelRect clip) {
  // The product 2 x i x minor can reach about 2 to the power 64 with end points at the int limits,
  // too much for int64_t. __extension__ keeps pedantic builds from warning about the type.
  __extension__ typedef __int128 Wide;
  const bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  // Starting from the smaller major coordinate makes the result independent of the order of the
  // end points, rounding ties included.
  if (xMajor ? x2 < x1 : y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // m runs along the major axis and n along the minor one, so the loop below serves both shallow
  // and steep lines.
  const int64_t m0 = xMajor ? x1 : y1, n0 = xMajor ? y1 : x1;
  const int64_t major = xMajor ? x2 - x1 : y2 - y1;
  const int64_t dn = xMajor ? y2 - y1 : x2 - x1;
  const int64_t minor = std::llabs(dn), sn = dn < 0 ? -1 : 1;
  std::vector<std::pair<int, int>> pixels;
  const int low = xMajor ? clip.left : clip.top, high = xMajor ? clip.right : clip.bottom;
  // Walks the clip's coordinates rather than the line's, so a line four thousand million pixels
  // long costs no more than a short one.
  for (int m = low; m <= high; ++m) {
    const int64_t i = m - m0;
    if (i < 0 || i > major) continue;
    // Adding major before dividing by 2 x major rounds half up. With minor 2 and major 5, i = 1
    // gives 9 / 10 = 0 and i = 2 gives 13 / 10 = 1. A single point has major 0 and must skip the
    // division.
    const int64_t k = major == 0 ? 0 : static_cast<int64_t>((2 * Wide{i} * minor + major) / (2 * Wide{major}));
    const int64_t n = n0 + sn * k;
    const int64_t x = xMajor ? m : n, y = xMajor ? n : m;
    if (x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom) {
      pixels.emplace_back(static_cast<int>(x), static_cast<int>(y));
    }
  }
  return pixels;
}

TEST_F(GraphicsTest, ClippedLinesMatchTheLineFormulaInsideTheViewportAndNothingOutside) {
  Start(32, 32);
  // Placed off the origin and off centre, so a forgotten offset or swapped axes would show in the
  // pictures.
  const PixelRect viewport{9, 7, 22, 25};
  g().SetViewport(viewport.left, viewport.top, viewport.right, viewport.bottom, true);
  g().SetColor(5);
  // The fixed seed repeats the same lines on each run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> near(-40, 70);
  std::uniform_int_distribution<int> far(INT_MIN, INT_MAX);
  const int extremes[] = {INT_MIN, INT_MIN + 1, -1000000000, -1, 0, 1, 13, 1000000000, INT_MAX - 1, INT_MAX};
  std::vector<std::array<int, 4>> lines;
  for (int a : extremes) {
    // The second end, (6,9), lies inside the viewport at screen (15,16), so these lines have
    // visible pixels however far away the first end is.
    for (int b : extremes) lines.push_back({a, b, 6, 9});
    lines.push_back({a, 10, ~a, 5});  // ~a is -a - 1: the mirror image, without overflow
    // The masked value lies between 0 and 65535, so adding it to INT_MIN cannot overflow. Most of
    // these lines are almost vertical, with a tiny slope over a huge length.
    lines.push_back({3, a, 11, INT_MIN + (a & 0xFFFF)});
  }
  for (int i = 0; i < 400; ++i) lines.push_back({near(random), near(random), near(random), near(random)});
  for (int i = 0; i < 400; ++i) lines.push_back({far(random), far(random), far(random), far(random)});
  for (int i = 0; i < 200; ++i) lines.push_back({near(random), near(random), far(random), far(random)});
  for (const auto& line : lines) {
    fb().Clear();
    g().Line(line[0], line[1], line[2], line[3]);
    Framebuffer expected(32, 32);
    // The coordinates are widened before the viewport offset is added, because INT_MAX + 9 does
    // not fit an int.
    for (auto [x, y] : ReferencePixels(int64_t{line[0]} + viewport.left, int64_t{line[1]} + viewport.top,
                                       int64_t{line[2]} + viewport.left, int64_t{line[3]} + viewport.top, viewport)) {
      expected.SetPixel(x, y, 5);
    }
    // ASSERT rather than EXPECT stops at the first line that differs, instead of printing pictures
    // for possibly over a thousand lines.
    ASSERT_EQ(Picture(fb()), Picture(expected))
        << "line " << line[0] << "," << line[1] << " to " << line[2] << "," << line[3];
  }
}

TEST_F(GraphicsTest, LinesAreClippedAtEachViewportEdge) {
  Start(10, 10);
  g().SetViewport(2, 2, 7, 7, true);
  g().SetColor(1);
  g().Line(-5, 1, 20, 1);   // through the left and right edges
  g().Line(3, -9, 3, 30);   // through the top and bottom edges
  g().Line(-1, -1, -1, 9);  // just left of the viewport: nothing
  g().Line(0, 5, 0, 5);     // a point in the viewport's bottom-left corner
  EXPECT_EQ(Picture(fb()), Rows({"..........", "..........", ".....1....", "..111111..", ".....1....", ".....1....",
                                 ".....1....", "..1..1....", "..........", ".........."}));
}

TEST_F(GraphicsTest, WithClippingOffOnlyTheScreenEdgeClips) {
  Start(6, 4);
  // With clip false the viewport still moves the origin: the two lines below land on row 1 and
  // column 1, but run past the viewport to the screen's edges.
  g().SetViewport(1, 1, 3, 2, false);
  g().SetColor(7);
  g().Line(-9, 0, 90, 0);
  g().Line(0, -90, 0, 90);
  EXPECT_EQ(Picture(fb()), Rows({".7....", "777777", ".7....", ".7...."}));
}

TEST_F(GraphicsTest, ThickLinesStayInsideTheClip) {
  Start(8, 8);
  g().SetViewport(2, 2, 5, 5, true);
  g().SetColor(9);
  g().SetLineStyle(line_style::kSolid, 0, line_style::kThickWidth);
  // The middle of each thick line is inside the viewport while one side falls outside: row -1
  // here, column 4 for the next line. Clipping has to work on each strand, not on the centre line
  // alone.
  g().Line(INT_MIN, 0, INT_MAX, 0);
  g().Line(3, INT_MIN, 3, INT_MAX);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
      const bool onLines = y <= 3 || x >= 4;  // rows -1..1 and columns 2..4 of the viewport
      EXPECT_EQ(fb().Pixel(x, y), inside && onLines ? 9 : 0) << x << "," << y;
    }
  }
}

// ---- Rectangles, bars, pixels ------------------------------------------------------------

TEST_F(GraphicsTest, RectangleOutlinesAndBarFillsIncludeBothCorners) {
  Start(8, 8);
  g().SetColor(4);
  g().Rectangle(1, 1, 5, 4);
  g().SetFillStyle(fill_style::kSolid, 6);
  g().Bar(7, 7, 3, 6);  // corners in either order
  EXPECT_EQ(Picture(fb()),
            Rows({"........", ".44444..", ".4...4..", ".4...4..", ".44444..", "........", "...66666", "...66666"}));
  // An empty fill writes colour 0 and ignores the given 6, so it erases the rectangle's top edge
  // on row 1. The 18 characters compared are two rows of eight pixels with their newlines.
  g().SetFillStyle(fill_style::kEmpty, 6);
  g().Bar(0, 0, 7, 1);
  EXPECT_EQ(Picture(fb()).substr(0, 18), "........\n........\n");
}

TEST_F(GraphicsTest, BarsAreClippedToTheViewportAndScreen) {
  Start(8, 6);
  g().SetViewport(2, 1, 6, 4, true);
  g().SetFillStyle(fill_style::kSolid, 3);
  // The bottom edge, 1, is screen row 2 after the offset, so rows 1 and 2 are filled. The right
  // edge would overflow an int if the offset were simply added to INT_MAX.
  g().Bar(INT_MIN, INT_MIN, INT_MAX, 1);
  g().SetViewport(0, 0, 7, 5, false);
  g().SetFillStyle(fill_style::kSolid, 1);
  g().Bar(6, 4, INT_MAX, INT_MAX);
  EXPECT_EQ(Picture(fb()), Rows({"........", "..33333.", "..33333.", "........", "......11", "......11"}));
}

TEST_F(GraphicsTest, PixelsAreWrittenInsideTheClipAndReadRelativeToTheViewport) {
  Start(8, 8);
  g().SetViewport(2, 3, 5, 6, true);
  g().PutPixel(0, 0, 12);
  g().PutPixel(3, 3, 13);
  g().PutPixel(4, 0, 14);   // right of the viewport: clipped
  g().PutPixel(-1, -1, 14);
  EXPECT_EQ(g().GetPixel(0, 0), 12);
  EXPECT_EQ(g().GetPixel(3, 3), 13);
  EXPECT_EQ(fb().Pixel(5, 6), 13);
  EXPECT_EQ(g().GetPixel(4, 0), 0);
  EXPECT_EQ(g().GetPixel(INT_MAX, INT_MIN), 0);
  EXPECT_EQ(g().GetPixel(-2, -3), 0);  // the screen's top-left corner, outside the viewport
  // Counting over the whole screen shows that the clipped pixels did not land somewhere else.
  int inked = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) inked += fb().Pixel(x, y) != 0;
  }
  EXPECT_EQ(inked, 2);
}

TEST_F(GraphicsTest, ClearViewportErasesOnlyTheViewportAndHomesThePosition) {
  Start(6, 4);
  g().SetFillStyle(fill_style::kSolid, 2);
  g().Bar(0, 0, 5, 3);
  g().SetViewport(1, 1, 3, 2, true);
  g().MoveTo(2, 1);
  g().ClearViewport();
  EXPECT_EQ(g().X(), 0);
  EXPECT_EQ(g().Y(), 0);
  EXPECT_EQ(Picture(fb()), Rows({"222222", "2...22", "2...22", "222222"}));
}

TEST_F(GraphicsTest, ViewportOutsideTheScreenIsRefused) {
  Start(8, 8);
  g().SetViewport(1, 1, 4, 4, false);
  const ViewportSettings before = g().Viewport();
  // In turn: left before the screen, right one past the last column 7, left beyond right, and top
  // beyond bottom. Each refusal must leave the earlier viewport in force.
  for (auto [l, t, r, b] : std::vector<std::array<int, 4>>{{-1, 0, 4, 4}, {0, 0, 8, 4}, {5, 0, 4, 4}, {0, 3, 4, 2}}) {
    g().SetViewport(l, t, r, b, true);
    EXPECT_EQ(g().TakeResult(), GraphicsResult::InvalidParameter);
    EXPECT_EQ(g().Viewport(), before);
  }
}

// ---- Images ----------------------------------------------------------------------------

TEST_F(GraphicsTest, XorPutTwiceRestoresTheScreen) {
  Start(16, 16);
  g().SetFillStyle(fill_style::kSolid, 9);
  g().Bar(2, 2, 12, 9);
  g().SetColor(14);
  g().Line(0, 15, 15, 0);
  // Must be taken before the first PutImage, as it is the reference for the screen after each
  // pair.
  Framebuffer scene = fb();
  const Image cursor = g().GetImage(3, 3, 8, 8);
  // The block is 6x6, so these positions cover it wholly on the screen, over an edge and entirely
  // outside. Both puts must clip alike, or the second would not undo the first.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {10, 10}, {-3, 5}, {13, -2}, {INT_MIN, INT_MAX}}) {
    g().PutImage(x, y, cursor, PutMode::Xor);
    g().PutImage(x, y, cursor, PutMode::Xor);
    EXPECT_EQ(Picture(fb()), Picture(scene)) << x << "," << y;
  }
  g().PutImage(3, 3, cursor, PutMode::Xor);  // the block over itself becomes colour 0
  for (int y = 3; y <= 8; ++y) {
    for (int x = 3; x <= 8; ++x) EXPECT_EQ(fb().Pixel(x, y), 0);
  }
}

TEST_F(GraphicsTest, PutImageIsClippedAndCopyWritesTheBlock) {
  Start(6, 6);
  g().SetViewport(1, 1, 4, 4, true);
  Image block{3, 2, {1, 2, 3, 4, 5, 6}};
  // With the viewport's offset the block starts at screen (3,4), and the clip ends at (4,4), which
  // leaves the pixels 1 and 2.
  g().PutImage(2, 3, block, PutMode::Copy);  // only its top-left two pixels fit in the viewport
  // The block starts at screen (0,0), so its first row and first column are cut off and 5 and 6
  // remain. Clipping must skip source pixels too, not begin again at the block's first one.
  g().PutImage(-1, -1, block, PutMode::Copy);
  EXPECT_EQ(Picture(fb()), Rows({"......", ".56...", "......", "......", "...12.", "......"}));
}

TEST_F(GraphicsTest, ImageSizeAndCaptureOfBlocksPartlyOffTheScreen) {
  Start(4, 4);
  g().PutPixel(0, 0, 7);
  g().PutPixel(3, 3, 8);
  EXPECT_EQ(g().ImageSize(0, 0, 12, 12), 0u);  // larger than the screen
  EXPECT_EQ(g().TakeResult(), GraphicsResult::InvalidParameter);
  EXPECT_EQ(g().ImageSize(1, 1, 0, 0), 0u);
  // Both corners count, so -1 to 1 is three pixels each way: nine pixels at one byte each, plus
  // the header.
  EXPECT_EQ(g().ImageSize(-1, -1, 1, 1), Graphics::kImageHeaderBytes + 9);
  const Image image = g().GetImage(-1, -1, 1, 1);
  ASSERT_EQ(image.width, 3);
  // Parts off the screen are captured as 0. Screen pixel (0,0) is the middle of the 3x3 block, so
  // its colour 7 appears at index 4.
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0, 0, 0, 0, 7, 0, 0, 0, 0}));
  EXPECT_EQ(g().GetImage(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX).pixels, (std::vector<uint8_t>{0, 0, 0, 0}));
}

// ---- Text ------------------------------------------------------------------------------

// The graphics font's glyph for ch with its cell's top-left corner at (left, top), in fb.
void DrawExpectedGlyph(Framebuffer& fb, uint8_t ch, int left, int top, bool vertical, uint8_t colour) {
  const BitmapFont& font = GraphicsFont8x8();
  for (int gy = 0; gy < 8; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {
      if (!font.Ink(ch, gx, gy)) continue;
      // A quarter turn anticlockwise: the glyph's left column becomes the bottom row and its top
      // row the left column. Glyph pixel (0,0) goes to (left, top + 7).
      if (vertical) fb.SetPixel(left + gy, top + 7 - gx, colour);
      else fb.SetPixel(left + gx, top + gy, colour);
    }
  }
}

struct TextCase {
  int horizontal, vertical, direction;
  // Left and top justification put the box's first pixel on the position, right and bottom its
  // last one. For the 16-wide horizontal text, right gives 16 - 16 + 1 = 1 and centre 16 - 8 = 8.
  // For its height of 8, bottom gives 16 - 8 + 1 = 9.
  int boxLeft, boxTop;  // where the box of "AB" lands for the position (16, 16)
};

class TextJustifyTest : public GraphicsTest, public ::testing::WithParamInterface<TextCase> {};

// Compares the drawn text with separately placed glyphs, then checks whether the position moved.
TEST_P(TextJustifyTest, TextBoxSitsAboutTheCurrentPosition) {
  const TextCase& c = GetParam();
  Start(32, 32);
  g().SetColor(10);
  g().SetTextJustify(c.horizontal, c.vertical);
  g().SetTextStyle(text_style::kDefaultFont, c.direction, 1);
  g().MoveTo(16, 16);
  g().OutText("AB");
  Framebuffer expected(32, 32);
  if (c.direction == text_style::kHorizontal) {
    DrawExpectedGlyph(expected, 'A', c.boxLeft, c.boxTop, false, 10);
    DrawExpectedGlyph(expected, 'B', c.boxLeft + 8, c.boxTop, false, 10);
  } else {  // reads upwards: A at the bottom of the box
    DrawExpectedGlyph(expected, 'A', c.boxLeft, c.boxTop + 8, true, 10);
    DrawExpectedGlyph(expected, 'B', c.boxLeft, c.boxTop, true, 10);
  }
  EXPECT_EQ(Picture(fb()), Picture(expected));
  // Left-justified horizontal text moves x past its end, 16 + 2 x 8 = 32. The other cases leave
  // the position alone.
  const bool advances = c.direction == text_style::kHorizontal && c.horizontal == text_style::kLeft;
  EXPECT_EQ(g().X(), advances ? 32 : 16);
  EXPECT_EQ(g().Y(), 16);
}

// Horizontal "AB" is 16 x 8; vertical 8 x 16.
INSTANTIATE_TEST_SUITE_P(Boxes, TextJustifyTest,
                         ::testing::Values(TextCase{0, 2, 0, 16, 16}, TextCase{1, 2, 0, 8, 16},
                                           TextCase{2, 2, 0, 1, 16}, TextCase{0, 1, 0, 16, 12},
                                           TextCase{0, 0, 0, 16, 9}, TextCase{1, 1, 0, 8, 12},
                                           TextCase{0, 2, 1, 16, 16}, TextCase{1, 1, 1, 12, 8},
                                           TextCase{2, 0, 1, 9, 1}));

TEST_F(GraphicsTest, TextSizeScalesEachGlyphPixelAndTheMeasures) {
  Start(32, 32);
  g().SetColor(1);
  g().SetTextStyle(text_style::kDefaultFont, text_style::kHorizontal, 3);
  // Two glyphs of 8 pixels at size 3 give 2 x 8 x 3 = 48; the height is 8 x 3 = 24.
  EXPECT_EQ(g().TextWidth("AB"), 48);
  EXPECT_EQ(g().TextHeight("AB"), 24);
  g().OutTextXY(0, 0, "A");
  EXPECT_EQ(g().X(), 0);  // OutTextXY keeps the current position
  const BitmapFont& font = GraphicsFont8x8();
  for (int y = 0; y < 24; ++y) {
    // Each glyph pixel covers a 3x3 block, so integer division leads back to it: screen x = 5
    // belongs to glyph column 1.
    for (int x = 0; x < 24; ++x) EXPECT_EQ(fb().Pixel(x, y) != 0, font.Ink('A', x / 3, y / 3)) << x << "," << y;
  }
}

TEST_F(GraphicsTest, TextIsClippedPixelExactly) {
  Start(16, 16);
  g().SetViewport(4, 4, 11, 11, true);
  g().SetColor(2);
  g().OutTextXY(-5, -3, "WWW");
  // This text and the one at the opposite extreme must leave no ink; a coordinate that wrapped
  // round could bring them into view.
  g().OutTextXY(INT_MAX - 3, INT_MIN, "MM");
  g().SetTextJustify(text_style::kRight, text_style::kBottom);
  g().OutTextXY(INT_MIN, INT_MAX, "MM");
  Framebuffer expected(16, 16);
  // The glyphs start at screen x = -1, 7 and 15. They are drawn unclipped first, then the loop
  // below blanks what lies outside the viewport.
  for (int k = 0; k < 3; ++k) DrawExpectedGlyph(expected, 'W', 4 - 5 + 8 * k, 4 - 3, false, 2);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (x < 4 || x > 11 || y < 4 || y > 11) expected.SetPixel(x, y, 0);
    }
  }
  EXPECT_EQ(Picture(fb()), Picture(expected));
}

TEST_F(GraphicsTest, TextSettingsOutsideTheirRangesAreRefused) {
  Start(8, 8);
  g().SetTextStyle(1, 0, 1);
  EXPECT_EQ(g().TakeResult(), GraphicsResult::InvalidFont);
  g().SetTextStyle(0, 2, 1);
  EXPECT_EQ(g().TakeResult(), GraphicsResult::InvalidParameter);
  g().SetTextStyle(0, 0, 11);
  EXPECT_EQ(g().TakeResult(), GraphicsResult::InvalidParameter);
  g().SetTextJustify(3, 0);
  EXPECT_EQ(g().TakeResult(), GraphicsResult::InvalidParameter);
  // After four refusals the settings are still the starting ones, so a refused call does not apply
  // part of its arguments.
  const TextSettings text = g().TextStyle();
  EXPECT_EQ(text.size, 1);
  EXPECT_EQ(text.direction, 0);
  EXPECT_EQ(text.horizontal, text_style::kLeft);
  EXPECT_EQ(text.vertical, text_style::kTop);
}

// ---- Modes, drivers, result codes ------------------------------------------------------

TEST(GraphicsModeTest, InitialiseNeedsAnAdapterAndItsRegisteredDriver) {
  Framebuffer fb(8, 8);
  Graphics none(fb, GraphicsHardware{DisplayAdapter::None, {}});
  // Registering a driver does not help without an adapter: the missing adapter is what gets
  // reported.
  none.RegisterDriver("EGAVGA");
  EXPECT_EQ(none.Initialise("C:\\DRIVERS"), GraphicsResult::NoAdapter);
  EXPECT_EQ(none.TakeResult(), GraphicsResult::NoAdapter);
  EXPECT_EQ(none.TakeResult(), GraphicsResult::Ok);

  Graphics vga(fb);
  // A registered driver is not enough if it belongs to another adapter; this one needs EGAVGA,
  // whose name is accepted in either case below.
  vga.RegisterDriver("CGA");
  EXPECT_EQ(vga.Initialise(""), GraphicsResult::DriverNotRegistered);
  EXPECT_FALSE(vga.InGraphicsMode());
  EXPECT_EQ(vga.RegisterDriver("egavga"), GraphicsResult::Ok);
  EXPECT_EQ(vga.Initialise(""), GraphicsResult::Ok);
  EXPECT_TRUE(vga.InGraphicsMode());
  EXPECT_EQ(vga.PaletteSize(), 16);
  EXPECT_EQ(vga.MaxX(), 7);
  EXPECT_EQ(vga.GetColor(), 15);
  // The failed first attempt was not taken, yet Ok is returned here, so later successful calls
  // have replaced its result.
  EXPECT_EQ(vga.TakeResult(), GraphicsResult::Ok);
}

TEST(GraphicsModeTest, RegistrationOfUnknownAndMissingDriversFails) {
  Framebuffer fb(8, 8);
  // The list names drivers that cannot be loaded, compared without regard to case. HERC is thus
  // known but missing, while SVGA is not known at all.
  Graphics graphics(fb, GraphicsHardware{DisplayAdapter::Vga, {"herc"}});
  EXPECT_EQ(graphics.RegisterDriver("CGA"), GraphicsResult::Ok);
  EXPECT_EQ(graphics.RegisterDriver("HERC"), GraphicsResult::DriverMissing);
  EXPECT_EQ(graphics.TakeResult(), GraphicsResult::DriverMissing);
  EXPECT_EQ(graphics.RegisterDriver("SVGA"), GraphicsResult::UnknownDriver);
  EXPECT_EQ(GraphicsErrorText(GraphicsResult::DriverMissing), "Graphics driver not available");
  EXPECT_EQ(GraphicsErrorText(GraphicsResult::Ok), "No error");
}

TEST(GraphicsModeTest, DrawingOutsideGraphicsModeDoesNothing) {
  Framebuffer fb(8, 8);
  Graphics graphics(fb);
  graphics.Line(0, 0, 7, 7);
  EXPECT_EQ(graphics.TakeResult(), GraphicsResult::NotInitialised);
  graphics.RegisterDriver("EGAVGA");
  graphics.Initialise("");
  // Forgets what Initialise wrote, so that the damage check below speaks for the refused Bar
  // alone.
  fb.ResetDamage();
  graphics.RestoreTextMode();
  graphics.SetFillStyle(fill_style::kSolid, 3);  // settings may change in text mode
  graphics.Bar(0, 0, 7, 7);
  EXPECT_EQ(graphics.TakeResult(), GraphicsResult::NotInitialised);
  EXPECT_EQ(fb.Damage(), PixelRect{});
  graphics.ResumeGraphicsMode();
  graphics.Bar(0, 0, 0, 0);
  // The colour 3 chosen in text mode is used once graphics mode is back.
  EXPECT_EQ(fb.Pixel(0, 0), 3);
  graphics.Close();
  // After Close even a setting is refused, unlike after RestoreTextMode.
  graphics.SetColor(1);
  EXPECT_EQ(graphics.TakeResult(), GraphicsResult::NotInitialised);
}

TEST(GraphicsModeTest, ResumingGraphicsClearsTheScreenAndKeepsTheSettings) {
  Framebuffer fb(8, 8);
  Graphics graphics(fb);
  graphics.RegisterDriver("EGAVGA");
  graphics.Initialise("");
  graphics.SetViewport(2, 2, 5, 5, true);
  graphics.SetColor(4);
  graphics.SetTextJustify(text_style::kLeft, text_style::kCentre);
  graphics.MoveTo(1, 1);
  // The line ends at viewport (2,2), which is screen (4,4), and leaves the position there.
  // Resuming must therefore both erase that pixel and home the position for the checks below to
  // pass.
  graphics.LineTo(2, 2);
  graphics.RestoreTextMode();
  graphics.ResumeGraphicsMode();
  EXPECT_EQ(fb.Pixel(4, 4), 0);
  EXPECT_EQ(graphics.X(), 0);
  EXPECT_EQ(graphics.GetColor(), 4);
  EXPECT_EQ(graphics.Viewport(), (ViewportSettings{2, 2, 5, 5, true}));
  EXPECT_EQ(graphics.TextStyle().vertical, text_style::kCentre);
  graphics.Initialise("");  // a new start sets everything back
  EXPECT_EQ(graphics.Viewport(), (ViewportSettings{0, 0, 7, 7, true}));
  EXPECT_EQ(graphics.GetColor(), 15);
}

TEST(GraphicsModeTest, PaletteSizeFollowsTheAdapter) {
  Framebuffer fb(8, 8);
  const std::pair<DisplayAdapter, int> cases[] = {
      {DisplayAdapter::Vga, 16}, {DisplayAdapter::Ega, 16}, {DisplayAdapter::Cga, 4},
      {DisplayAdapter::Hercules, 2}, {DisplayAdapter::Att400, 4}, {DisplayAdapter::None, 0}};
  for (auto [adapter, size] : cases) {
    // The size comes from the adapter alone: no driver is registered and graphics mode is not
    // started here.
    Graphics graphics(fb, GraphicsHardware{adapter, {}});
    EXPECT_EQ(graphics.PaletteSize(), size);
  }
  Graphics cga(fb, GraphicsHardware{DisplayAdapter::Cga, {}});
  cga.RegisterDriver("CGA");
  cga.Initialise("");
  // Drawing starts in the highest colour of the palette, 3 of 0 to 3 here and 15 with sixteen
  // colours. Colour 4 is the first one out of range.
  EXPECT_EQ(cga.GetColor(), 3);
  cga.SetColor(4);
  EXPECT_EQ(cga.TakeResult(), GraphicsResult::InvalidParameter);
  EXPECT_EQ(cga.GetColor(), 3);
}

TEST(FramebufferTest, RemembersTheRectangleWrittenSinceTheLastReset) {
  Framebuffer fb(16, 16);
  EXPECT_TRUE(fb.Damage().Empty());
  fb.SetPixel(3, 9, 1);
  fb.Fill({5, 2, 7, 4}, 2);
  fb.SetPixel(40, 40, 1);  // outside: neither written nor remembered
  // The damage is one rectangle around both writes: left 3 and bottom 9 come from the pixel, top 2
  // and right 7 from the fill. It also covers pixels that were not written.
  EXPECT_EQ(fb.Damage(), (PixelRect{3, 2, 7, 9}));
  fb.ResetDamage();
  EXPECT_TRUE(fb.Damage().Empty());
  EXPECT_THROW(Framebuffer(0, 5), std::invalid_argument);
}

}  // namespace
}  // namespace platform
