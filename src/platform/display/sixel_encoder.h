#pragma once
// Sixel pictures of 16-colour images: one colour register per palette colour that occurs,
// bands of six rows in which the commonest colour is painted once and the others drawn over
// it, run-length coded. Written for this program's pictures; small and exact.

#include <array>
#include <string>

#include "platform/raster/framebuffer.h"

namespace platform {

// Rows of one sixel band: a sixel image starts and patches at band boundaries.
inline constexpr int kSixelBandRows = 6;

// The whole image as one sixel sequence (DCS ... ST), 1:1 pixels, unset bits transparent.
// The terminal draws it from the text cursor's cell down, band by band; the caller places
// the cursor and keeps the image off the last row.
std::string EncodeSixel(const Framebuffer& image, const std::array<Rgb, 16>& palette);

}  // namespace platform
