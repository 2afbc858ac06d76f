#pragma once
// Reading PC screen fonts (PSF version 1 and 2, with or without their Unicode table) and
// laying their glyphs out as 256 code-page-437 character cells, completed from further fonts
// and from glyph sheets of our own. The build-time font generator uses this; so do the font
// tests.

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
  std::vector<uint8_t> rows;  // 256 x cellHeight
  std::bitset<256> missing;   // characters without a glyph of their own yet; their cells are blank
};

// Each CP437 byte gets the font's glyph for its Unicode character, in cells of the glyphs' size
// (of a font wider than 8 pixels the left 8 columns). Missing are the characters the font lacks, those it
// has only an empty glyph for, and those whose glyph its table gives to another code-page
// character as well: a console font shows the double-line boxes with the single ones, or ▲
// with ↑, when it has no glyph for them. The blanks (0, 32, 255) are never missing.
CellFont BuildCp437Cells(const PsfFont& font);

// Each character missing from cells that other (of the same cell size) has takes other's glyph.
void FillMissingFrom(CellFont& cells, const CellFont& other);

// A glyph drawn by hand: its code-page byte and one byte per pixel row, bit 7 the leftmost.
struct OwnGlyph {
  uint8_t code = 0;
  std::vector<uint8_t> rows;
};

// A glyph sheet: for each glyph a line with its code-page byte in hex and the character
// itself (UTF-8), then one line per pixel row of '#' (ink) and '.', cellWidth of them; blank
// lines and lines starting with "//" are skipped. Anything else, a character that is not the
// byte's, or a glyph of other than cellHeight rows gives nullopt and a reason.
std::optional<std::vector<OwnGlyph>> ParseGlyphSheet(std::string_view text, int cellWidth, int cellHeight,
                                                     std::string& error);

// Our own glyphs take the place of the font's, which may be missing or drawn wrong.
void PutOwnGlyphs(CellFont& cells, const std::vector<OwnGlyph>& glyphs);

// What keeps cells from being a complete code-page font: a character 01h-FEh other than the
// space that is missing or has no ink, or that looks like another. Empty when it is complete.
std::vector<std::string> CompletenessFaults(const CellFont& cells);

}  // namespace platform
