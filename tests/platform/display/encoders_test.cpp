#include <zlib.h>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/display/block_encoder.h"
#include "platform/display/kitty_encoder.h"
#include "platform/display/sixel_encoder.h"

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

TEST(SixelEncoder, TinyImagesGiveExactBytes) {
  const struct {
    Framebuffer image;
    std::string expected;
  } cases[] = {
      // One black pixel: raster size, one register, one sixel of the top bit.
      {FromRows({"0"}), "\x1bP0;1;0q\"1;1;1;1#0;2;0;0;0#0@\x1b\\"},
      // Two colours in one band: "$" back to the band's start between them; unset tails cut.
      {FromRows({"01", "10"}), "\x1bP0;1;0q\"1;1;2;2#0;2;0;0;0#1;2;0;0;67#0@A$#1A@\x1b\\"},
      // Runs of four or more are counted; seven rows are two bands, "-" between them only.
      {FromRows({"fffff", "fffff", "fffff", "fffff", "fffff", "fffff", "c0000"}),
       "\x1bP0;1;0q\"1;1;5;7#0;2;0;0;0#12;2;100;33;33#15;2;100;100;100#15!5~-#0?!4@$#12@\x1b\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeSixel(c.image, VgaPalette()), c.expected);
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

std::string Uncompressed(const std::string& base64Payload, std::size_t size) {
  // Decode base64 (the encoder's own alphabet) and inflate.
  static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char ch : base64Payload) {
    if (ch == '=') break;
    bits = (bits << 6) | static_cast<uint32_t>(kDigits.find(ch));
    if ((count += 6) >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  std::string out(size, '\0');
  uLongf outSize = size;
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize, reinterpret_cast<const Bytef*>(bytes.data()),
                       static_cast<uLong>(bytes.size())),
            Z_OK);
  out.resize(outSize);
  return out;
}

TEST(KittyEncoder, Base64) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  EXPECT_EQ(Base64(std::string("\xff\x00\x10", 3)), "/wAQ");
}

TEST(KittyEncoder, ImageAndEditCarryTheRgbOfThePalette) {
  const Framebuffer image = FromRows({"01", "fe"});
  const std::string rgb = RgbBytes(image, VgaPalette());
  EXPECT_EQ(rgb, std::string("\x00\x00\x00\x00\x00\xAA\xFF\xFF\xFF\xFF\xFF\x55", 12));

  const std::string sent = EncodeKittyImage(image, VgaPalette(), 31);
  const std::string head = "\x1b_Ga=T,f=24,o=z,s=2,v=2,i=31,C=1,q=2;";
  ASSERT_EQ(sent.compare(0, head.size(), head), 0) << sent;
  ASSERT_EQ(sent.substr(sent.size() - 2), "\x1b\\");
  EXPECT_EQ(Uncompressed(sent.substr(head.size(), sent.size() - head.size() - 2), 12), rgb);

  const std::string edit = EncodeKittyEdit(image, 5, 7, VgaPalette(), 31);
  EXPECT_EQ(edit.rfind("\x1b_Ga=f,r=1,X=1,f=24,o=z,i=31,x=5,y=7,s=2,v=2,q=2;", 0), 0u) << edit;
  EXPECT_EQ(EncodeKittyDelete(31), "\x1b_Ga=d,d=I,i=31,q=2\x1b\\");
}

// A large image, and a large edit of one, in chunks of at most 4096 payload bytes: the first
// chunk has the keys, each later one only m, and for an edit a=f,r=1 as well (kitty 0.26 takes
// later chunks without them for a new image, and ignores them with a=f alone).
TEST(KittyEncoder, LargeImagesAndEditsGoInChunksOfAtMost4096) {
  Framebuffer noise(200, 200);
  uint32_t state = 1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      state = state * 1103515245u + 12345u;
      noise.SetPixel(x, y, static_cast<uint8_t>(state >> 28));
    }
  }
  struct Case {
    std::string sent;
    std::string continued;
  };
  for (const Case& c : {Case{EncodeKittyImage(noise, VgaPalette(), 31), ""},
                        Case{EncodeKittyEdit(noise, 10, 20, VgaPalette(), 31), "a=f,r=1,"}}) {
    const std::string& sent = c.sent;
    std::string payload;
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
      payload += sent.substr(semicolon + 1, end - semicolon - 1);
      at = end + 2;
      ++chunks;
    }
    EXPECT_GT(chunks, 1);
    EXPECT_EQ(Uncompressed(payload, 200 * 200 * 3), RgbBytes(noise, VgaPalette()));
  }
}

}  // namespace
}  // namespace platform
