#pragma once
// The kitty graphics protocol: the picture as a palette PNG in base64 chunks, placed at the
// text cursor, and later edits of rectangles of it in place.

#include <array>
#include <string>
#include <string_view>

#include "platform/raster/framebuffer.h"

namespace platform {

// RGB bytes of an image in the palette's colours, row by row.
std::string RgbBytes(const Framebuffer& image, const std::array<Rgb, 16>& palette);

std::string Base64(std::string_view bytes);

// Transmits the image under `imageId` and places it at the cursor, without replies and
// without moving the cursor.
std::string EncodeKittyImage(const Framebuffer& image, const std::array<Rgb, 16>& palette, int imageId);

// Overwrites the rectangle of the shown image whose top-left pixel is (x, y) with `patch`:
// a palette PNG, or zlib'd RGB where that is shorter (small rectangles).
std::string EncodeKittyEdit(const Framebuffer& patch, int x, int y, const std::array<Rgb, 16>& palette, int imageId);

// Deletes the image and its data.
std::string EncodeKittyDelete(int imageId);

}  // namespace platform
