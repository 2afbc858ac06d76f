#include "platform/display/block_encoder.h"

#include <array>

#include "platform/cp437.h"
#include "platform/terminal_sequences.h"

namespace platform {

namespace {

// Quadrant glyphs by mask: 1 top left, 2 top right, 4 bottom left, 8 bottom right.
constexpr std::array<const char*, 16> kQuadrants = {
    " ", "\u2598", "\u259D", "\u2580", "\u2596", "\u258C", "\u259E", "\u259B",
    "\u2597", "\u259A", "\u2590", "\u259C", "\u2584", "\u2599", "\u259F", "\u2588",
};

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
  return EncodeBlocks(pixels, column, row, glyphs, ink, BlockOverlay{});
}

std::string EncodeBlocks(const Framebuffer& pixels, int column, int row, BlockGlyphs glyphs, const InkOrder& ink,
                         const BlockOverlay& overlay) {
  const bool quadrants = glyphs == BlockGlyphs::Quadrants;
  const bool console = glyphs == BlockGlyphs::ConsoleHalfBlocks;
  const int cellWidth = quadrants ? 2 : 1;
  const int columns = pixels.Width() / cellWidth;
  const int rows = pixels.Height() / 2;
  const bool overlaid = overlay.columns == columns && overlay.cells.size() >= static_cast<std::size_t>(columns) * rows;
  std::string out;
  out.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * 6 + 16);
  for (int r = 0; r < rows; ++r) {
    out += sequence::MoveTo(column, row + r);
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
      CellLook look = LookOf(cell, count, ink);
      const BlockCell* instead = overlaid ? &overlay.At(c, r) : nullptr;
      if (instead != nullptr && instead->character != 0) look = {instead->colour, look.background, 1};
      if (instead != nullptr && instead->inverted) {
        look.foreground ^= 0x0F;
        look.background ^= 0x0F;
      }
      const bool text = instead != nullptr && instead->character != 0;
      if (console && !text) look = ForConsole(look, 3);
      const bool needsForeground = look.mask != 0;
      if (look.background != shownBackground || (needsForeground && look.foreground != shownForeground)) {
        out += sequence::kCsi;
        if (needsForeground && look.foreground != shownForeground) {
          out += sequence::ColourParameter(30, look.foreground, console);
          shownForeground = look.foreground;
          if (look.background != shownBackground) out += ';';
        }
        if (look.background != shownBackground) {
          out += sequence::ColourParameter(40, look.background, console);
          shownBackground = look.background;
        }
        out += 'm';
      }
      if (text) {
        AppendUtf8(out, instead->character);
      } else if (quadrants) {
        out += kQuadrants[look.mask];
      } else {
        // Half blocks: mask 1 is the top pixel, 2 the bottom one.
        static constexpr std::array<const char*, 4> kHalves = {" ", "\u2580", "\u2584", "\u2588"};
        out += kHalves[look.mask];
      }
    }
  }
  out += sequence::kResetColours;
  return out;
}

}  // namespace platform
