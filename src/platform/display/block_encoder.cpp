#include "platform/display/block_encoder.h"

#include <array>

namespace platform {

namespace {

// Palette (CGA order) to ANSI colour numbers.
constexpr std::array<int, 16> kAnsiOf = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Quadrant glyphs by mask: 1 top left, 2 top right, 4 bottom left, 8 bottom right.
constexpr std::array<const char*, 16> kQuadrants = {
    " ", "\u2598", "\u259D", "\u2580", "\u2596", "\u258C", "\u259E", "\u259B",
    "\u2597", "\u259A", "\u2590", "\u259C", "\u2584", "\u2599", "\u259F", "\u2588",
};

void AppendSgrColour(std::string& out, int base, int colour, bool console) {
  const int ansi = kAnsiOf[colour & 0x0F];
  if (!console) {
    out += std::to_string(ansi < 8 ? base + ansi : base + 60 + ansi - 8);
  } else if (base == 40) {
    out += std::to_string(base + (ansi & 7));
  } else {
    // 90-97 would leave bold on for the dark colours that follow.
    out += (ansi < 8 ? "22;" : "1;") + std::to_string(base + (ansi & 7));
  }
}

struct CellLook {
  uint8_t foreground = 0;
  uint8_t background = 0;
  unsigned mask = 0;  // pixels in the foreground
};

CellLook LookOf(const std::array<uint8_t, 4>& pixels, int count, const InkOrder& ink) {
  CellLook look;
  look.background = pixels[0];
  for (int i = 1; i < count; ++i) {
    if (ink.rank[pixels[i]] > ink.rank[look.background]) look.background = pixels[i];
  }
  bool anyInk = false;
  for (int i = 0; i < count; ++i) {
    if (pixels[i] == look.background) continue;
    if (!anyInk || ink.rank[pixels[i]] < ink.rank[look.foreground]) look.foreground = pixels[i];
    anyInk = true;
    look.mask |= 1u << i;
  }
  if (!anyInk) look.foreground = look.background;
  return look;
}

bool Bright(uint8_t colour) { return colour >= 8; }

// The Linux console's backgrounds are the dark eight: a bright colour goes in the foreground
// where the cell allows (two bright colours in one cell cannot both stay bright).
CellLook ForConsole(CellLook look, unsigned wholeCell) {
  if (!Bright(look.background)) return look;
  if (look.mask == 0) return {look.background, look.background, wholeCell};
  if (Bright(look.foreground)) return look;
  return {look.background, look.foreground, wholeCell & ~look.mask};
}

}  // namespace

std::string EncodeBlocks(const Framebuffer& pixels, int column, int row, BlockGlyphs glyphs, const InkOrder& ink) {
  const bool quadrants = glyphs == BlockGlyphs::Quadrants;
  const bool console = glyphs == BlockGlyphs::ConsoleHalfBlocks;
  const int cellWidth = quadrants ? 2 : 1;
  const int columns = pixels.Width() / cellWidth;
  const int rows = pixels.Height() / 2;
  std::string out;
  out.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * 6 + 16);
  for (int r = 0; r < rows; ++r) {
    out += "\x1b[" + std::to_string(row + r + 1) + ';' + std::to_string(column + 1) + 'H';
    int shownForeground = -1;
    int shownBackground = -1;
    for (int c = 0; c < columns; ++c) {
      const int x = c * cellWidth;
      const int y = r * 2;
      std::array<uint8_t, 4> cell{};
      int count = 0;
      if (quadrants) {
        cell = {pixels.Pixel(x, y), pixels.Pixel(x + 1, y), pixels.Pixel(x, y + 1), pixels.Pixel(x + 1, y + 1)};
        count = 4;
      } else {
        cell = {pixels.Pixel(x, y), pixels.Pixel(x, y + 1), 0, 0};
        count = 2;
      }
      const CellLook cellLook = LookOf(cell, count, ink);
      const CellLook look = console ? ForConsole(cellLook, 3) : cellLook;
      const bool needsForeground = look.mask != 0;
      if (look.background != shownBackground || (needsForeground && look.foreground != shownForeground)) {
        out += "\x1b[";
        if (needsForeground && look.foreground != shownForeground) {
          AppendSgrColour(out, 30, look.foreground, console);
          shownForeground = look.foreground;
          if (look.background != shownBackground) out += ';';
        }
        if (look.background != shownBackground) {
          AppendSgrColour(out, 40, look.background, console);
          shownBackground = look.background;
        }
        out += 'm';
      }
      if (quadrants) {
        out += kQuadrants[look.mask];
      } else {
        // Half blocks: mask 1 is the top pixel, 2 the bottom one.
        static constexpr std::array<const char*, 4> kHalves = {" ", "\u2580", "\u2584", "\u2588"};
        out += kHalves[look.mask];
      }
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace platform
