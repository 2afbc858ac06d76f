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

// The same for `source` at `scale` times its size, padded with colour 0 to width x height
// (whole cells), without making the large picture first.
std::string EncodeKittyScaledImage(const Framebuffer& source, int scale, int width, int height,
                                   const std::array<Rgb, 16>& palette, int imageId);

// Overwrites the rectangle of the shown image whose top-left pixel is (x, y) with `patch`:
// a palette PNG, or zlib'd RGB where that is shorter (small rectangles).
std::string EncodeKittyEdit(const Framebuffer& patch, int x, int y, const std::array<Rgb, 16>& palette, int imageId);

// A patch as an image of its own under `imageId`, placed at the cursor over the picture
// (z=1), for terminals that ignore edits.
std::string EncodeKittyPatchImage(const Framebuffer& patch, const std::array<Rgb, 16>& palette, int imageId);

// Deletes the image and its data.
std::string EncodeKittyDelete(int imageId);
// Deletes every image and its data.
std::string EncodeKittyDeleteAll();

}  // namespace platform
