#pragma once
// Reading PC screen fonts (PSF version 1 and 2, with or without their Unicode table) and
// laying their glyphs out as 256 code-page-437 character cells. The build-time font
// generator uses this; so do the font tests.

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct PsfFont {
  int glyphWidth = 0;
  int glyphHeight = 0;
  int bytesPerRow = 0;
  int glyphCount = 0;
  std::vector<uint8_t> bitmaps;                 // glyphCount x glyphHeight x bytesPerRow, MSB leftmost
  std::unordered_map<char32_t, int> glyphOf;    // from the Unicode table; empty when the font has none

  bool Pixel(int glyph, int x, int y) const;
  // The glyph showing ch: from the Unicode table, or glyph number ch when there is none.
  std::optional<int> GlyphFor(char32_t ch) const;
};

// The uncompressed bytes of a PSF file. Malformed or truncated input gives nullopt and a reason.
std::optional<PsfFont> ParsePsf(std::span<const uint8_t> bytes, std::string& error);

// 256 character cells of cellWidth (at most 8) x cellHeight pixels, one byte per cell row,
// bit 7 the leftmost pixel.
struct CellFont {
  int cellWidth = 8;
  int cellHeight = 8;
  std::vector<uint8_t> rows;   // 256 x cellHeight
  std::bitset<256> fallback;   // characters the font lacks, drawn as a box
};

struct CellPlacement {
  int cellWidth = 8;
  int cellHeight = 8;
  int xOffset = 0;  // where the glyph's top-left pixel goes in the cell
  int yOffset = 0;
};

// Each CP437 byte gets the font's glyph for its Unicode character, placed in the cell (pixels
// that fall outside the cell are dropped). A character the font lacks, or has only an empty
// glyph for, becomes an outlined box, except the blanks (0, 32, 255), which stay blank.
CellFont BuildCp437Cells(const PsfFont& font, const CellPlacement& placement);

// For each box of cells that taller (a font with a whole multiple of its cell height) does
// have, that glyph squeezed to the cell height instead: each group of rows ORed into one.
void FillMissingFromTaller(CellFont& cells, const CellFont& taller);

}  // namespace platform
