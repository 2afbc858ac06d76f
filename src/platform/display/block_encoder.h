#pragma once
// The picture as coloured block characters: quadrants (2x2 pixels a cell) or half blocks
// (1x2, the glyphs the PC code page has too), 16 colours by the SGR codes (on the Linux
// console, eight backgrounds and bold for the bright foregrounds).

#include <string>

#include "platform/display/picture_layout.h"
#include "platform/raster/framebuffer.h"

namespace platform {

// Cells of `pixels` (2x2 or 1x2 pixels each, as glyphs says; its size is a whole number of
// cells), the top-left one written at 0-based cell (column, row). A cell of more than two
// colours keeps its background as the colour latest in ink order and draws every other
// pixel in the earliest, so thin lines stay. Ends with the colours reset.
std::string EncodeBlocks(const Framebuffer& pixels, int column, int row, BlockGlyphs glyphs, const InkOrder& ink);

}  // namespace platform
