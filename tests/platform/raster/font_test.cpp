#include "platform/raster/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/raster/font_psf.h"

namespace platform {
namespace {

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A PSF2 font of 4x6 glyphs: glyph 0 empty, glyph 1 a full block, glyph 2 a left bar,
// glyph 3 two columns. The table maps 'A' and U+00E9 to glyph 1, U+2591 to glyph 2 (plus a
// combining sequence that must be skipped), U+00B5 to the empty glyph 0 and 'Z' to glyph 3.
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
      'Z', 0xFF};                                // glyph 3: Z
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

TEST(PsfTest, CellsHoldTheGlyphsAndLeaveMissingOnesBlank) {
  std::string error;
  const auto font = ParsePsf(SmallPsf2(), error);
  ASSERT_TRUE(font);
  const CellFont cells = BuildCp437Cells(*font);
  EXPECT_EQ(cells.cellWidth, 4);
  EXPECT_EQ(cells.cellHeight, 6);
  auto row = [&](int ch, int y) { return cells.rows[static_cast<std::size_t>(ch * 6 + y)]; };
  for (int y = 0; y < 6; ++y) {
    EXPECT_EQ(row(90, y), 0x90) << y;   // 'Z': its two columns
    EXPECT_EQ(row(176, y), 0x80) << y;  // ░: the left bar
  }
  EXPECT_FALSE(cells.missing.test(90));
  EXPECT_FALSE(cells.missing.test(176));
  // 'Y' is not in the font, µ (230) has only an empty glyph, and 'A' and é (130) share one,
  // which is a stand-in for at least one of them: all are missing, their cells blank.
  for (int ch : {89, 230, 65, 130}) {
    EXPECT_TRUE(cells.missing.test(static_cast<std::size_t>(ch))) << ch;
    for (int y = 0; y < 6; ++y) EXPECT_EQ(row(ch, y), 0) << ch << " row " << y;
  }
  // The blanks are never missing though the font has no space.
  for (int ch : {0, 32, 255}) {
    EXPECT_FALSE(cells.missing.test(static_cast<std::size_t>(ch)));
    for (int y = 0; y < 6; ++y) EXPECT_EQ(row(ch, y), 0);
  }
}

CellFont BlankCells(int height) {
  CellFont cells;
  cells.cellHeight = height;
  cells.rows.assign(static_cast<std::size_t>(256 * height), 0);
  return cells;
}

TEST(PsfTest, MissingGlyphsAreTakenFromTheNextFont) {
  CellFont first = BlankCells(2);
  first.rows[65 * 2] = 0x11;  // A, its own
  first.missing.set(200);
  first.missing.set(201);
  CellFont second = BlankCells(2);
  second.rows[65 * 2] = 0x22;
  second.rows[200 * 2 + 1] = 0x42;
  second.missing.set(201);
  FillMissingFrom(first, second);
  EXPECT_EQ(first.rows[65 * 2], 0x11);  // what the first font has stays
  EXPECT_EQ(first.rows[200 * 2 + 1], 0x42);
  EXPECT_FALSE(first.missing.test(200));
  EXPECT_TRUE(first.missing.test(201));  // missing from both
  CellFont taller = BlankCells(4);
  FillMissingFrom(first, taller);  // another cell size is no source
  EXPECT_TRUE(first.missing.test(201));
}

TEST(GlyphSheetTest, ReadsGlyphsAndTheyReplaceTheFontsOwn) {
  const std::string sheet =
      "// two glyphs of 4x2\n"
      "\n"
      "41 A\n"
      "#..#\n"
      ".##.\n"
      "e0 α\r\n"
      "####\r\n"
      "....\r\n";
  std::string error;
  const auto glyphs = ParseGlyphSheet(sheet, 4, 2, error);
  ASSERT_TRUE(glyphs) << error;
  ASSERT_EQ(glyphs->size(), 2u);
  EXPECT_EQ((*glyphs)[0].code, 0x41);
  EXPECT_EQ((*glyphs)[0].rows, (std::vector<uint8_t>{0x90, 0x60}));
  EXPECT_EQ((*glyphs)[1].code, 0xE0);
  EXPECT_EQ((*glyphs)[1].rows, (std::vector<uint8_t>{0xF0, 0x00}));
  CellFont cells = BlankCells(2);
  cells.rows[0x41 * 2] = 0x0F;
  cells.missing.set(0xE0);
  PutOwnGlyphs(cells, *glyphs);
  EXPECT_EQ(cells.rows[0x41 * 2], 0x90);
  EXPECT_EQ(cells.rows[0xE0 * 2], 0xF0);
  EXPECT_FALSE(cells.missing.test(0xE0));
}

TEST(GlyphSheetTest, RefusesMalformedSheets) {
  const struct {
    const char* sheet;
    const char* error;
  } cases[] = {
      {"#..#\n", "line 1: a pixel row too many"},
      {"41 A\n#..#\n.##.\n####\n", "line 4: a pixel row too many"},
      {"41 A\n#..#\n42 B\n", "line 3: the glyph before has too few rows"},
      {"41 A\n#..#\n", "line 2: the last glyph has too few rows"},
      {"41 B\n", "line 1: neither a pixel row nor a heading such as \"E0 α\""},  // not the byte's character
      {"4G A\n", "line 1: neither a pixel row nor a heading such as \"E0 α\""},
      {"41 A\n#..x\n", "line 2: neither a pixel row nor a heading such as \"E0 α\""},
      {"41 A\n#..##\n", "line 2: neither a pixel row nor a heading such as \"E0 α\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseGlyphSheet(c.sheet, 4, 2, error)) << c.sheet;
    EXPECT_EQ(error, c.error) << c.sheet;
  }
}

// Every character 01h-FEh but the space with ink of its own: the row of each is its number.
CellFont CompleteCells() {
  CellFont cells = BlankCells(1);
  for (int ch = 1; ch < 255; ++ch) cells.rows[static_cast<std::size_t>(ch)] = ch == ' ' ? 0 : static_cast<uint8_t>(ch);
  return cells;
}

TEST(PsfTest, CompletenessFaultsNameEmptyMissingAndLookalikeGlyphs) {
  EXPECT_TRUE(CompletenessFaults(CompleteCells()).empty());
  CellFont cells = CompleteCells();
  cells.rows[0xBA] = 0xB3;        // ║ drawn as │
  cells.rows[0xE0] = 0;           // α without ink
  cells.missing.set(0x10);        // ► without a glyph
  cells.rows[0] = cells.rows[255] = 0x41;  // the blanks outside 01h-FEh are not checked
  EXPECT_EQ(CompletenessFaults(cells),
            (std::vector<std::string>{"10 ► has no glyph", "BA ║ looks like B3 │", "E0 α has no glyph"}));
}

TEST(GeneratedFontTest, EveryCodePageCharacterHasAGlyphOfItsOwnInBothSizes) {
  for (const BitmapFont* font : {&GraphicsFont8x8(), &TextFont8x16()}) {
    std::map<std::vector<uint8_t>, int> drawnAs;
    for (int ch = 1; ch < 255; ++ch) {
      if (ch == ' ') continue;
      std::vector<uint8_t> bitmap;
      for (int y = 0; y < font->cellHeight; ++y) bitmap.push_back(font->Row(static_cast<uint8_t>(ch), y));
      EXPECT_TRUE(std::any_of(bitmap.begin(), bitmap.end(), [](uint8_t row) { return row != 0; }))
          << "character " << ch << " of the 8x" << font->cellHeight << " font is empty";
      const auto [it, first] = drawnAs.emplace(bitmap, ch);
      EXPECT_TRUE(first) << "characters " << it->second << " and " << ch << " of the 8x" << font->cellHeight
                         << " font look alike";
    }
    for (int ch : {0, 32, 255}) {
      for (int y = 0; y < font->cellHeight; ++y) EXPECT_EQ(font->Row(static_cast<uint8_t>(ch), y), 0) << ch;
    }
  }
}

TEST(GeneratedFontTest, LettersAndDigitsLeaveTheLastColumnFreeAsTheVgaFontDoes) {
  for (const BitmapFont* font : {&GraphicsFont8x8(), &TextFont8x16()}) {
    EXPECT_EQ(font->cellWidth, 8);
    for (int ch = '0'; ch <= 'z'; ++ch) {
      if (!std::isalnum(ch)) continue;
      for (int y = 0; y < font->cellHeight; ++y) EXPECT_EQ(font->Row(static_cast<uint8_t>(ch), y) & 0x01, 0) << ch;
    }
  }
}

TEST(GeneratedFontTest, BlockGraphicsFillTheirPartOfTheCell) {
  for (const BitmapFont* font : {&GraphicsFont8x8(), &TextFont8x16()}) {
    for (int y = 0; y < font->cellHeight; ++y) {
      EXPECT_EQ(font->Row(219, y), 0xFF);        // █
      EXPECT_EQ(font->Row(221, y), 0xF0) << y;   // ▌
      EXPECT_EQ(font->Row(222, y), 0x0F) << y;   // ▐
      // ▀ and ▄ keep to their halves (the VGA text font leaves a row between them).
      const bool top = y < font->cellHeight / 2;
      EXPECT_EQ(font->Row(top ? 220 : 223, y), 0x00) << y;
    }
    EXPECT_EQ(font->Row(223, 0), 0xFF);
    EXPECT_EQ(font->Row(220, font->cellHeight - 1), 0xFF);
  }
}

}  // namespace
}  // namespace platform
