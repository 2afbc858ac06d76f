#pragma once
// The two bitmap fonts of the graphics screen, in 8-pixel-wide cells indexed by CP437 byte:
// the graphics library's default font (8x8) and the console's text font (8x16). Their glyphs
// come from the VGA console fonts, completed with glyphs of our own, through a table generated
// at build time; every character 01h-FEh but the space has a glyph of its own.

#include <cstdint>

namespace platform {

struct BitmapFont {
  int cellWidth = 8;
  int cellHeight = 8;
  const uint8_t* rows = nullptr;  // 256 x cellHeight bytes, bit 7 the leftmost pixel

  uint8_t Row(uint8_t ch, int y) const { return rows[ch * cellHeight + y]; }
  bool Ink(uint8_t ch, int x, int y) const { return (Row(ch, y) >> (7 - x)) & 1; }
};

const BitmapFont& GraphicsFont8x8();
const BitmapFont& TextFont8x16();

}  // namespace platform
