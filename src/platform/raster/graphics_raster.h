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

// Text whose box has its top-left corner at (left, top): horizontal text runs to the right,
// vertical text is turned a quarter left and runs upwards from the box's bottom. Only the
// glyphs' ink is drawn.
void RasterText(Framebuffer& framebuffer, const PixelRect& clip, int64_t left, int64_t top, std::string_view text,
                const TextPen& pen);

}  // namespace platform
