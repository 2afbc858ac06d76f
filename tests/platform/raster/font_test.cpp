#include "platform/raster/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster/font_psf.h"

namespace platform {
namespace {

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A PSF2 font of 4x6 glyphs: glyph 0 empty, glyph 1 a full block, glyph 2 a left bar,
// glyph 3 drawn but mapped to nothing. The table maps 'A' and U+00E9 to glyph 1, U+2591 to
// glyph 2 (plus a combining sequence that must be skipped), and U+00B5 to the empty glyph 0.
std::vector<uint8_t> SmallPsf2() {
  std::vector<uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
  PutLe32(out, 0);   // version
  PutLe32(out, 32);  // header size
  PutLe32(out, 1);   // flags: Unicode table
  PutLe32(out, 4);   // glyphs
  PutLe32(out, 6);   // bytes per glyph
  PutLe32(out, 6);   // height
  PutLe32(out, 4);   // width
  for (int row = 0; row < 6; ++row) out.push_back(0x00);
  for (int row = 0; row < 6; ++row) out.push_back(0xF0);
  for (int row = 0; row < 6; ++row) out.push_back(0x80);
  for (int row = 0; row < 6; ++row) out.push_back(0x90);
  const std::vector<uint8_t> table = {
      0xC2, 0xB5, 0xFF,                          // glyph 0: µ
      'A', 0xC3, 0xA9, 0xFF,                     // glyph 1: A, é
      0xE2, 0x96, 0x91, 0xFE, 'B', 0xCC, 0x81, 0xFF,  // glyph 2: ░, then the sequence B + accent
      0xFF};                                     // glyph 3: nothing
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

TEST(PsfTest, ReadsPsf2GlyphsAndItsUnicodeTable) {
  std::string error;
  const auto font = ParsePsf(SmallPsf2(), error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(font->glyphWidth, 4);
  EXPECT_EQ(font->glyphHeight, 6);
  EXPECT_EQ(font->glyphCount, 4);
  EXPECT_EQ(font->GlyphFor(U'A'), 1);
  EXPECT_EQ(font->GlyphFor(U'é'), 1);
  EXPECT_EQ(font->GlyphFor(U'░'), 2);
  EXPECT_EQ(font->GlyphFor(U'B'), std::nullopt);  // only inside a sequence
  EXPECT_TRUE(font->Pixel(1, 3, 5));
  EXPECT_FALSE(font->Pixel(2, 1, 0));
  EXPECT_FALSE(font->Pixel(1, 4, 0));  // outside the glyph
}

TEST(PsfTest, ReadsPsf1WithItsSixteenBitTable) {
  std::vector<uint8_t> bytes = {0x36, 0x04, 0x02, 2};  // 256 glyphs of 8x2, with a table
  for (int glyph = 0; glyph < 256; ++glyph) {
    bytes.push_back(static_cast<uint8_t>(glyph));
    bytes.push_back(0xFF);
  }
  for (int glyph = 0; glyph < 256; ++glyph) {
    if (glyph == 7) bytes.insert(bytes.end(), {0x22, 0x20});  // U+2022 bullet
    bytes.insert(bytes.end(), {0xFF, 0xFF});
  }
  std::string error;
  const auto font = ParsePsf(bytes, error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(font->glyphWidth, 8);
  EXPECT_EQ(font->glyphCount, 256);
  EXPECT_EQ(font->GlyphFor(U'•'), 7);
  EXPECT_EQ(font->GlyphFor(U'A'), std::nullopt);
}

TEST(PsfTest, RefusesMalformedFiles) {
  std::string error;
  EXPECT_FALSE(ParsePsf(std::vector<uint8_t>{1, 2, 3, 4, 5}, error));
  EXPECT_EQ(error, "not a PSF font");
  std::vector<uint8_t> truncated = SmallPsf2();
  truncated.resize(40);
  EXPECT_FALSE(ParsePsf(truncated, error));
  EXPECT_EQ(error, "glyph data truncated");
  std::vector<uint8_t> huge = SmallPsf2();
  huge[16] = 0xFF;
  huge[19] = 0x7F;  // two thousand million glyphs
  EXPECT_FALSE(ParsePsf(huge, error));
  EXPECT_FALSE(ParsePsf(std::vector<uint8_t>{0x36, 0x04, 0x00}, error));
}

TEST(PsfTest, CellsPlaceGlyphsAndDrawBoxesForMissingOrEmptyOnes) {
  std::string error;
  const auto font = ParsePsf(SmallPsf2(), error);
  ASSERT_TRUE(font);
  const CellFont cells = BuildCp437Cells(*font, {8, 8, 2, 1});
  auto row = [&](int ch, int y) { return cells.rows[static_cast<std::size_t>(ch * 8 + y)]; };
  // 'A' (65) and é (130): the block, two columns in and one row down.
  EXPECT_EQ(row(65, 0), 0x00);
  for (int y = 1; y <= 6; ++y) EXPECT_EQ(row(65, y), 0x3C) << y;
  EXPECT_EQ(row(65, 7), 0x00);
  EXPECT_EQ(row(130, 3), 0x3C);
  EXPECT_EQ(row(176, 4), 0x20);  // ░
  EXPECT_FALSE(cells.fallback.test(65));
  // 'Z' is missing and µ (230) has only an empty glyph: both become the box outline.
  const uint8_t box[8] = {0x00, 0x00, 0x38, 0x28, 0x28, 0x38, 0x00, 0x00};
  for (int ch : {90, 230}) {
    EXPECT_TRUE(cells.fallback.test(static_cast<std::size_t>(ch)));
    for (int y = 0; y < 8; ++y) EXPECT_EQ(row(ch, y), box[y]) << ch << " row " << y;
  }
  // The blanks stay blank though the font has no space.
  for (int ch : {0, 32, 255}) {
    EXPECT_FALSE(cells.fallback.test(static_cast<std::size_t>(ch)));
    for (int y = 0; y < 8; ++y) EXPECT_EQ(row(ch, y), 0);
  }
}

TEST(PsfTest, MissingSmallGlyphsAreTakenFromATallerFontSqueezed) {
  CellFont small;
  small.cellHeight = 2;
  small.rows.assign(512, 0);
  small.fallback.set(200);
  small.fallback.set(201);
  CellFont tall;
  tall.cellHeight = 4;
  tall.rows.assign(1024, 0);
  tall.rows[200 * 4 + 0] = 0x81;
  tall.rows[200 * 4 + 1] = 0x18;
  tall.rows[200 * 4 + 3] = 0x42;
  tall.fallback.set(201);
  FillMissingFromTaller(small, tall);
  EXPECT_EQ(small.rows[400], 0x99);
  EXPECT_EQ(small.rows[401], 0x42);
  EXPECT_FALSE(small.fallback.test(200));
  EXPECT_TRUE(small.fallback.test(201));  // missing from both: still the box
}

TEST(GeneratedFontTest, PrintableAsciiComesFromTheFontInBothSizes) {
  for (const BitmapFont* font : {&GraphicsFont8x8(), &TextFont8x16()}) {
    for (int ch = 33; ch < 127; ++ch) {
      const auto byte = static_cast<uint8_t>(ch);
      EXPECT_FALSE(font->IsFallback(byte)) << ch;
      int ink = 0;
      for (int y = 0; y < font->cellHeight; ++y) ink += font->Row(byte, y) != 0;
      EXPECT_GT(ink, 0) << ch;
    }
    for (int y = 0; y < font->cellHeight; ++y) EXPECT_EQ(font->Row(' ', y), 0);
  }
}

TEST(GeneratedFontTest, GraphicsGlyphsSitInTheMiddleOfTheirCells) {
  const BitmapFont& font = GraphicsFont8x8();
  EXPECT_EQ(font.cellHeight, 8);
  for (int ch = 'A'; ch <= 'Z'; ++ch) {
    for (int y = 0; y < 8; ++y) EXPECT_EQ(font.Row(static_cast<uint8_t>(ch), y) & 0xC1, 0) << ch;
  }
  // The small font lacks the accented letters; they come from the text font instead.
  EXPECT_FALSE(font.IsFallback(130));  // é
  EXPECT_FALSE(font.IsFallback(248));  // °
}

TEST(GeneratedFontTest, TextFontHasTheBlockGraphicsAndBoxesForWhatSpleenLacks) {
  const BitmapFont& font = TextFont8x16();
  EXPECT_EQ(font.cellHeight, 16);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(font.Row(219, y), 0xFF);  // full block
  for (int y = 0; y < 8; ++y) EXPECT_EQ(font.Row(220, y), 0x00);   // lower half block
  for (int y = 8; y < 16; ++y) EXPECT_EQ(font.Row(220, y), 0xFF);
  int fallbacks = 0;
  for (int ch = 0; ch < 256; ++ch) {
    const auto byte = static_cast<uint8_t>(ch);
    if (!font.IsFallback(byte)) continue;
    ++fallbacks;
    int ink = 0;
    for (int y = 0; y < 16; ++y) ink += font.Row(byte, y) != 0;
    EXPECT_GT(ink, 8) << ch;  // a visible box
  }
  EXPECT_LT(fallbacks, 64);
}

}  // namespace
}  // namespace platform
