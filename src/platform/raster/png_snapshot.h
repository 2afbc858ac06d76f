#pragma once
// PNG pictures of the framebuffer, in the standard VGA colours: for tests (golden pictures)
// and for looking at what the graphics screen showed.

#include <array>
#include <optional>
#include <string>

#include "platform/raster/framebuffer.h"

namespace platform {

// A palette PNG of the 16 VGA colours. False, with the reason, when the file cannot be written.
bool WritePngSnapshot(const Framebuffer& framebuffer, const std::string& path, std::string& error);

// The largest enlargement EncodePng makes.
inline constexpr int kMaxPngScale = 8;

// The bytes of a palette PNG of the 16 VGA colours, every pixel repeated scale times across
// and down (1..kMaxPngScale). Nothing, with the reason, when the picture cannot be encoded.
std::optional<std::string> EncodePng(const Framebuffer& framebuffer, int scale, std::string& error);

// A palette PNG of the image in memory, for sending to a terminal: only the colours it uses
// in the palette, at the fewest bits a pixel that holds them (1, 2 or 4), rows filtered "up"
// and deflated run-length only. Plots are long runs of few colours, so this is small and
// fast (about 8 KB and half a millisecond for a 640x480 plot), where EncodePng aims at files.
std::string EncodePalettePng(const Framebuffer& image, const std::array<Rgb, 16>& palette);

// The framebuffer a PNG shows. Every pixel must be one of the 16 VGA colours; otherwise, or when
// the file cannot be read, nullopt with the reason.
std::optional<Framebuffer> ReadPngSnapshot(const std::string& path, std::string& error);

}  // namespace platform
