/*
 * Holds the fixed 16-colour palette and the loops that work on whole rows of a picture kept as one
 * byte per pixel, row after row. The constructor fixes the size and nothing here changes it later.
 * Fill clips first, writes second and then widens the damage rectangle, so that rectangle covers
 * only pixels inside the picture.
 */
#include "platform/raster/framebuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace platform {

const std::array<Rgb, 16>& VgaPalette() {
  static constexpr std::array<Rgb, 16> kPalette = {{
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  }};
  return kPalette;
}

Framebuffer::Framebuffer(int width, int height) : width_(width), height_(height) {
  // Must come before the allocation: a negative side cast to size_t would ask for an enormous
  // vector.
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    throw std::invalid_argument("framebuffer size out of range");
  }
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

void Framebuffer::Fill(PixelRect rect, uint8_t colour) {
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, width_ - 1);
  rect.bottom = std::min(rect.bottom, height_ - 1);
  // Clamping turns a rectangle wholly outside into an empty one: 700 to 710 on 640 columns becomes
  // 700 to 639, and count would wrap round.
  if (rect.Empty()) return;
  const auto count = static_cast<std::size_t>(rect.right - rect.left + 1);
  for (int y = rect.top; y <= rect.bottom; ++y) {
    std::memset(pixels_.data() + Index(rect.left, y), colour & 0x0F, count);
  }
  Touch(rect.left, rect.top, rect.right, rect.bottom);
}

unsigned Framebuffer::ColoursIn(int top, int bottom) const {
  // Two accumulators: one chain of ORs a pixel would leave the loop waiting on each.
  unsigned even = 0;
  unsigned odd = 0;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* row = Row(y);
    int x = 0;
    for (; x + 1 < width_; x += 2) {
      // The shift relies on pixels staying within 0-15.
      even |= 1u << row[x];
      odd |= 1u << row[x + 1];
    }
    if (x < width_) even |= 1u << row[x];
  }
  return even | odd;
}

}  // namespace platform
