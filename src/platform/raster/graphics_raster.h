#pragma once
// The rasterisers under Graphics: they take screen coordinates of any size and a clip
// rectangle, and write only pixels inside both the clip and the framebuffer.

#include <cstdint>
#include <string_view>

#include "platform/raster/font.h"
#include "platform/raster/framebuffer.h"

namespace platform {

struct LinePen {
  uint8_t colour = 15;
  uint16_t pattern = 0xFFFF;  // bit 15 for the first pixel, repeating every 16 pixels
  bool thick = false;         // three pixels wide, across the line's main direction
};

// The line from (x1, y1) to (x2, y2), both end points included. The pixels are those of the
// whole line: the part inside the clip is exactly what an unclipped line would show there,
// its pattern in the same phase.
void RasterLine(Framebuffer& framebuffer, const PixelRect& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                const LinePen& pen);

// Rectangle in 64-bit screen coordinates, clipped.
void RasterFill(Framebuffer& framebuffer, const PixelRect& clip, int64_t left, int64_t top, int64_t right,
                int64_t bottom, uint8_t colour);

struct TextPen {
  const BitmapFont* font = nullptr;
  int size = 1;
  bool vertical = false;
  uint8_t colour = 15;
};

// Calls ink(x, y) with the top-left pixel of each size x size square of ink of the text whose
// box has its top-left corner at (left, top), as RasterText draws it; only for the characters
// whose cells meet `within`.
template <class Ink>
void ForEachTextInk(int64_t left, int64_t top, std::string_view text, const TextPen& pen, const PixelRect& within,
                    Ink&& ink) {
  const BitmapFont& font = *pen.font;
  const int64_t size = pen.size;
  const int64_t advance = font.cellWidth * size;
  const auto length = static_cast<int64_t>(text.size());
  for (int64_t index = 0; index < length; ++index) {
    const auto ch = static_cast<uint8_t>(text[static_cast<std::size_t>(index)]);
    // The cell's top-left corner on the screen.
    const int64_t cellLeft = pen.vertical ? left : left + index * advance;
    const int64_t cellTop = pen.vertical ? top + (length - 1 - index) * advance : top;
    const int64_t cellRight = cellLeft + (pen.vertical ? font.cellHeight * size : advance) - 1;
    const int64_t cellBottom = cellTop + (pen.vertical ? advance : font.cellHeight * size) - 1;
    if (cellRight < within.left || cellLeft > within.right || cellBottom < within.top || cellTop > within.bottom) {
      continue;
    }
    for (int gy = 0; gy < font.cellHeight; ++gy) {
      for (int gx = 0; gx < font.cellWidth; ++gx) {
        if (!font.Ink(ch, gx, gy)) continue;
        // Vertical: the glyph's top row lies along the cell's left side, its left column
        // along the bottom.
        ink(pen.vertical ? cellLeft + gy * size : cellLeft + gx * size,
            pen.vertical ? cellBottom - (gx + 1) * size + 1 : cellTop + gy * size);
      }
    }
  }
}

// Text whose box has its top-left corner at (left, top): horizontal text runs to the right,
// vertical text is turned a quarter left and runs upwards from the box's bottom. Only the
// glyphs' ink is drawn.
void RasterText(Framebuffer& framebuffer, const PixelRect& clip, int64_t left, int64_t top, std::string_view text,
                const TextPen& pen);

}  // namespace platform
