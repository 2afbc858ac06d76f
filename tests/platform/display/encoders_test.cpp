#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/display/block_encoder.h"
#include "platform/display/kitty_encoder.h"
#include "platform/display/sixel_encoder.h"
#include "platform/raster/png_snapshot.h"
#include "support/picture_decoders.h"

namespace platform {
namespace {

Framebuffer FromRows(std::initializer_list<const char*> rows) {
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(std::strlen(*rows.begin()));
  Framebuffer image(width, height);
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; x < width; ++x) {
      image.SetPixel(x, y, static_cast<uint8_t>(std::stoi(std::string(1, row[x]), nullptr, 16)));
    }
    ++y;
  }
  image.ResetDamage();
  return image;
}

Framebuffer Noise(int width, int height, uint32_t seed) {
  Framebuffer image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      image.SetPixel(x, y, static_cast<uint8_t>(seed >> 28));
    }
  }
  image.ResetDamage();
  return image;
}

// Every colour in stripes of unequal widths, with a few pixels of other colours strewn over
// them: runs, overdrawn colours and band ends of every kind.
Framebuffer Stripes(int width, int height) {
  Framebuffer image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t colour = static_cast<uint8_t>((x / 3 + x / 7 + y / 5) % 16);
      if ((x * 31 + y * 17) % 23 == 0) colour = static_cast<uint8_t>((colour + 5) % 16);
      image.SetPixel(x, y, colour);
    }
  }
  image.ResetDamage();
  return image;
}

struct Picture {
  std::string name;
  Framebuffer image;
};

// Small made-up pictures of edge sizes, and every golden picture of the graphics screen.
std::vector<Picture> Pictures() {
  std::vector<Picture> pictures = {
      {"1x1", FromRows({"e"})},
      {"one row", Stripes(37, 1)},
      {"one column", Stripes(1, 29)},
      {"5 rows", Stripes(41, 5)},
      {"6 rows", Stripes(41, 6)},
      {"7 rows", Stripes(41, 7)},
      {"13 rows", Stripes(43, 13)},
      {"noise", Noise(97, 53, 7)},
      {"plain", Framebuffer(64, 12)},
  };
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QUORVEL_TEST_DATA_DIR) + "/golden")) {
    std::string error;
    auto image = ReadPngSnapshot(entry.path().string(), error);
    if (image) pictures.push_back({entry.path().filename().string(), *image});
    EXPECT_TRUE(image) << entry.path() << ": " << error;
  }
  return pictures;
}

TEST(SixelEncoder, SmallImagesGiveExactBytes) {
  const struct {
    Framebuffer image;
    std::string expected;
  } cases[] = {
      // One black pixel: raster size, the registers of the colours used, each then selected
      // (xterm does not select the register a definition names).
      {FromRows({"0"}), "\x1bP0;1;0q\"1;1;1;1#0;2;0;0;0#0@\x1b\\"},
      // Black painted over both columns, the blue drawn over it after "$".
      {FromRows({"01", "10"}), "\x1bP0;1;0q\"1;1;2;2#0;2;0;0;0#1;2;0;0;67#0BB$#1A@\x1b\\"},
      // A full band in one run; "-" between bands only. In the one-row band below, the black
      // run goes over the red pixel too (one run, not two), and the red goes on top.
      {FromRows({"fffff", "fffff", "fffff", "fffff", "fffff", "fffff", "c0000"}),
       "\x1bP0;1;0q\"1;1;5;7#0;2;0;0;0#1;2;100;33;33#2;2;100;100;100#2!5~-#0!5@$#1@\x1b\\"},
      // Blue under everything; the green, then the red further on, without a "$" between.
      {FromRows({"11111111", "1221c111", "11111111"}),
       "\x1bP0;1;0q\"1;1;8;3#0;2;0;0;67#1;2;0;67;0#2;2;100;33;33#0!8F$#1?AA#2?A\x1b\\"},
      // The colour in the most bands gets register 0, whatever its palette number.
      {FromRows({"cc", "cc", "cc", "cc", "cc", "cc", "c1"}),
       "\x1bP0;1;0q\"1;1;2;7#0;2;100;33;33#1;2;0;0;67#0~~-#1@@$#0@\x1b\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeSixel(c.image, VgaPalette()), c.expected);
}

TEST(SixelEncoder, DecodesToTheSamePixels) {
  for (const Picture& picture : Pictures()) {
    std::string error;
    const auto decoded = decode::DecodeSixel(EncodeSixel(picture.image, VgaPalette()), VgaPalette(), error);
    ASSERT_TRUE(decoded) << picture.name << ": " << error;
    EXPECT_EQ(decode::FirstDifference(*decoded, decode::Canvas::Of(picture.image)), "") << picture.name;
  }
}

// Colour 15 first in ink order, colour 0 last: the background.
InkOrder HighColoursFirst() {
  InkOrder ink;
  for (int i = 0; i < 16; ++i) ink.order[i] = static_cast<uint8_t>(15 - i);
  for (int i = 0; i < 16; ++i) ink.rank[ink.order[i]] = static_cast<uint8_t>(i);
  return ink;
}

TEST(BlockEncoder, QuadrantsAndHalfBlocksGiveExactBytes) {
  const InkOrder ink = HighColoursFirst();

  // A 2x1-cell quadrant picture: a green diagonal on black, then a plain blue cell.
  const Framebuffer quads = FromRows({"2011", "0211"});
  EXPECT_EQ(EncodeBlocks(quads, 4, 2, BlockGlyphs::Quadrants, ink),
            "\x1b[3;5H\x1b[32;40m\u259A\x1b[44m \x1b[0m");
  // Three colours in a cell: black stays the background, yellow and red both drawn in the
  // earlier of the two in ink order (yellow, 14 > 12).
  EXPECT_EQ(EncodeBlocks(FromRows({"e0", "c0"}), 0, 0, BlockGlyphs::Quadrants, ink),
            "\x1b[1;1H\x1b[93;40m\u258C\x1b[0m");
  // Half blocks: top pixel bright white over blue, then blue over black.
  EXPECT_EQ(EncodeBlocks(FromRows({"f1", "10"}), 0, 0, BlockGlyphs::HalfBlocks, ink),
            "\x1b[1;1H\x1b[97;44m\u2580\x1b[34;40m\u2580\x1b[0m");
}

TEST(BlockEncoder, LinuxConsoleHalfBlocksKeepBrightColoursInTheForeground) {
  // The Linux console takes 90-97 as bold that stays on for later 30-37 colours, and shows
  // 100-107 as the dark backgrounds: bright colours go by bold, in the foreground.
  InkOrder later;  // higher colour numbers later in ink order: they become backgrounds
  for (int i = 0; i < 16; ++i) later.order[i] = later.rank[i] = static_cast<uint8_t>(i);
  const InkOrder earlier = HighColoursFirst();

  const struct {
    Framebuffer image;
    const InkOrder& ink;
    std::string expected;
  } cases[] = {
      // Bright white over blue, then blue over black: the bold goes off again for the blue.
      {FromRows({"f1", "10"}), earlier, "\x1b[1;1H\x1b[1;37;44m\u2580\x1b[22;34;40m\u2580\x1b[0m"},
      // All bright white: a full block, not a space on a (dark) background; yellow over bright
      // blue: one of two bright colours must go dark; black: a space.
      {FromRows({"fe0", "f90"}), earlier, "\x1b[1;1H\x1b[1;37;47m\u2588\x1b[1;33;44m\u2580\x1b[40m \x1b[0m"},
      // Blue over bright white, white the background in ink order: swapped, white drawn.
      {FromRows({"1", "f"}), later, "\x1b[1;1H\x1b[1;37;44m\u2584\x1b[0m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeBlocks(c.image, 0, 0, BlockGlyphs::ConsoleHalfBlocks, c.ink), c.expected);
  }
}

// What a block picture shows of `image`: in each cell the colour latest in ink order stays,
// every other pixel takes the cell's colour earliest in ink order. On the Linux console a
// cell of two bright colours shows the background one dark.
Framebuffer AsBlocks(const Framebuffer& image, BlockGlyphs glyphs, const InkOrder& ink) {
  const int cellWidth = glyphs == BlockGlyphs::Quadrants ? 2 : 1;
  Framebuffer shown = image;
  for (int top = 0; top < image.Height(); top += 2) {
    for (int left = 0; left < image.Width(); left += cellWidth) {
      uint8_t background = image.Pixel(left, top);
      uint8_t foreground = background;
      for (int y = top; y < top + 2; ++y) {
        for (int x = left; x < left + cellWidth; ++x) {
          const uint8_t c = image.Pixel(x, y);
          if (ink.rank[c] > ink.rank[background]) background = c;
          if (ink.rank[c] < ink.rank[foreground]) foreground = c;
        }
      }
      const bool bothBright = background >= 8 && foreground >= 8 && foreground != background;
      for (int y = top; y < top + 2; ++y) {
        for (int x = left; x < left + cellWidth; ++x) {
          const uint8_t c = image.Pixel(x, y);
          const bool back = c == background;
          uint8_t colour = back ? background : foreground;
          if (glyphs == BlockGlyphs::ConsoleHalfBlocks && bothBright && back) colour = background & 7;
          shown.SetPixel(x, y, colour);
        }
      }
    }
  }
  return shown;
}

TEST(BlockEncoder, DecodesToTheCellsPictureAtAnyCell) {
  const InkOrder ink = HighColoursFirst();
  for (const BlockGlyphs glyphs : {BlockGlyphs::Quadrants, BlockGlyphs::HalfBlocks, BlockGlyphs::ConsoleHalfBlocks}) {
    const int cellWidth = glyphs == BlockGlyphs::Quadrants ? 2 : 1;
    for (const Picture& picture : Pictures()) {
      // Block pictures are whole cells.
      const int width = picture.image.Width() / cellWidth * cellWidth;
      const int height = picture.image.Height() / 2 * 2;
      if (width == 0 || height == 0) continue;
      Framebuffer image(width, height);
      for (int y = 0; y < height; ++y) std::memcpy(image.MutableRow(y), picture.image.Row(y), width);
      const int columns = width / cellWidth;
      decode::Screen screen({columns + 3, height / 2 + 2, cellWidth, 2});
      ASSERT_TRUE(screen.Feed(EncodeBlocks(image, 3, 1, glyphs, ink))) << picture.name << ": " << screen.Error();
      EXPECT_EQ(decode::FirstDifference(screen.Region(3 * cellWidth, 2, width, height),
                                        decode::Canvas::Of(AsBlocks(image, glyphs, ink))),
                "")
          << picture.name << ", glyphs " << static_cast<int>(glyphs);
    }
  }
}

TEST(KittyEncoder, Base64) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  EXPECT_EQ(Base64(std::string("\xff\x00\x10", 3)), "/wAQ");
}

TEST(KittyEncoder, RgbBytesAreThePalettesColours) {
  EXPECT_EQ(RgbBytes(FromRows({"01", "fe"}), VgaPalette()),
            std::string("\x00\x00\x00\x00\x00\xAA\xFF\xFF\xFF\xFF\xFF\x55", 12));
}

TEST(KittyEncoder, ImageIsAPngPlacedAtTheCursorAndEditsReplaceRectangles) {
  const Framebuffer image = FromRows({"01", "fe"});
  const std::string sent = EncodeKittyImage(image, VgaPalette(), 31);
  EXPECT_EQ(sent.rfind("\x1b_Ga=T,f=100,i=31,C=1,q=2;", 0), 0u) << sent;
  // A small edit goes as zlib'd RGB, shorter than a PNG's fixed chunks; a large one as a PNG.
  const std::string edit = EncodeKittyEdit(FromRows({"c"}), 1, 0, VgaPalette(), 31);
  EXPECT_EQ(edit.rfind("\x1b_Ga=f,r=1,X=1,f=24,o=z,i=31,x=1,y=0,s=1,v=1,q=2;", 0), 0u) << edit;
  const std::string large = EncodeKittyEdit(Noise(100, 100, 3), 1, 0, VgaPalette(), 31);
  EXPECT_EQ(large.rfind("\x1b_Ga=f,r=1,X=1,f=100,i=31,x=1,y=0,q=2,m=1;", 0), 0u) << large.substr(0, 60);
  EXPECT_EQ(EncodeKittyDelete(31), "\x1b_Ga=d,d=I,i=31,q=2\x1b\\");

  decode::Screen screen({10, 5, 4, 4});
  ASSERT_TRUE(screen.Feed("\x1b[3;2H" + sent)) << screen.Error();
  const auto* shown = screen.Kitty(31);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->placed);
  EXPECT_EQ(shown->column, 1);
  EXPECT_EQ(shown->row, 2);
  EXPECT_EQ(shown->pixels, decode::Canvas::Of(image));
  EXPECT_EQ(screen.Region(4, 8, 2, 2), decode::Canvas::Of(image));

  ASSERT_TRUE(screen.Feed(edit)) << screen.Error();
  EXPECT_EQ(screen.Kitty(31)->pixels, decode::Canvas::Of(FromRows({"0c", "fe"})));
  ASSERT_TRUE(screen.Feed(EncodeKittyDelete(31))) << screen.Error();
  EXPECT_EQ(screen.Kitty(31), nullptr);
}

TEST(KittyEncoder, ImagesAndEditsDecodeToTheSamePixels) {
  for (const Picture& picture : Pictures()) {
    decode::Screen screen({4, 4, 1, 1});
    ASSERT_TRUE(screen.Feed(EncodeKittyImage(picture.image, VgaPalette(), 31))) << picture.name << ": " << screen.Error();
    ASSERT_NE(screen.Kitty(31), nullptr) << picture.name;
    EXPECT_EQ(decode::FirstDifference(screen.Kitty(31)->pixels, decode::Canvas::Of(picture.image)), "")
        << picture.name;

    // A rectangle of noise written into the middle (or all of a small picture).
    const int width = std::max(1, picture.image.Width() / 2);
    const int height = std::max(1, picture.image.Height() / 2);
    const int x = picture.image.Width() / 4;
    const int y = picture.image.Height() / 4;
    const Framebuffer patch = Noise(width, height, 99);
    ASSERT_TRUE(screen.Feed(EncodeKittyEdit(patch, x, y, VgaPalette(), 31))) << picture.name << ": " << screen.Error();
    decode::Canvas expected = decode::Canvas::Of(picture.image);
    expected.Draw(decode::Canvas::Of(patch), x, y);
    EXPECT_EQ(decode::FirstDifference(screen.Kitty(31)->pixels, expected), "") << picture.name;
  }
}

// A large image, and a large edit of one, in chunks of at most 4096 payload bytes: the first
// chunk has the keys, each later one only m, and for an edit a=f,r=1 as well (kitty 0.26 takes
// later chunks without them for a new image, and ignores them with a=f alone).
TEST(KittyEncoder, LargeImagesAndEditsGoInChunksOfAtMost4096) {
  const Framebuffer noise = Noise(200, 200, 1);
  struct Case {
    std::string sent;
    std::string continued;
  };
  for (const Case& c : {Case{EncodeKittyImage(noise, VgaPalette(), 31), ""},
                        Case{EncodeKittyEdit(noise, 10, 20, VgaPalette(), 31), "a=f,r=1,"}}) {
    const std::string& sent = c.sent;
    std::size_t at = 0;
    int chunks = 0;
    while (at < sent.size()) {
      ASSERT_EQ(sent.compare(at, 3, "\x1b_G"), 0);
      const std::size_t semicolon = sent.find(';', at);
      const std::size_t end = sent.find("\x1b\\", semicolon);
      const std::string control = sent.substr(at + 3, semicolon - at - 3);
      const bool last = end + 2 == sent.size();
      if (chunks > 0) {
        EXPECT_EQ(control, c.continued + (last ? "m=0" : "m=1"));
      } else {
        EXPECT_NE(control.find(",m=1"), std::string::npos);
      }
      EXPECT_LE(end - semicolon - 1, 4096u);
      at = end + 2;
      ++chunks;
    }
    EXPECT_GT(chunks, 1);
  }
  decode::Screen screen({300, 300, 1, 1});
  ASSERT_TRUE(screen.Feed(EncodeKittyImage(Framebuffer(300, 300), VgaPalette(), 31))) << screen.Error();
  ASSERT_TRUE(screen.Feed(EncodeKittyEdit(noise, 10, 20, VgaPalette(), 31))) << screen.Error();
  EXPECT_EQ(screen.Kitty(31)->pixels.Part(10, 20, 200, 200), decode::Canvas::Of(noise));
  EXPECT_EQ(screen.Kitty(31)->pixels.At(9, 20), 0);
}

}  // namespace
}  // namespace platform
