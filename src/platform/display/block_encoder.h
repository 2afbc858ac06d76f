#pragma once
// The picture as coloured block characters: quadrants (2x2 pixels a cell) or half blocks
// (1x2, the glyphs the PC code page has too), 16 colours by the SGR codes (on the Linux
// console, eight backgrounds and bold for the bright foregrounds).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/picture_layout.h"
#include "platform/raster/framebuffer.h"

namespace platform {

// Cells of `pixels` (2x2 or 1x2 pixels each, as glyphs says; its size is a whole number of
// cells), the top-left one written at 0-based cell (column, row). A cell of more than two
// colours keeps its background as the colour latest in ink order and draws every other
// pixel in the earliest, so thin lines stay. Ends with the colours reset.
std::string EncodeBlocks(const Framebuffer& pixels, int column, int row, BlockGlyphs glyphs, const InkOrder& ink);

// What goes in some cells instead of their blocks: a character in a colour on the cell's
// background, or the cell's look in inverted colours (a mark, such as the interpolation
// cursor). One entry per cell of the pixels, row by row.
struct BlockCell {
  char32_t character = 0;  // 0: the cell's own block
  uint8_t colour = 15;
  bool inverted = false;
};
struct BlockOverlay {
  int columns = 0;
  std::vector<BlockCell> cells;
  const BlockCell& At(int column, int row) const {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)];
  }
};
std::string EncodeBlocks(const Framebuffer& pixels, int column, int row, BlockGlyphs glyphs, const InkOrder& ink,
                         const BlockOverlay& overlay);

}  // namespace platform
