#pragma once
// Where the graphics screen goes in the terminal and how it is scaled there, and the
// "ink first" resampling that keeps one-pixel plot lines when the picture gets smaller.

#include <array>
#include <cstdint>

#include "platform/raster/framebuffer.h"

namespace platform {

enum class PresenterKind { Kitty, Sixel, Blocks };
// ConsoleHalfBlocks: half blocks in the Linux console's colours (eight backgrounds, the bright
// foregrounds by bold).
enum class BlockGlyphs { Quadrants, HalfBlocks, ConsoleHalfBlocks };
// How the kitty protocol sends a change: as an edit of the picture's image in place, or, for
// a terminal that shows the images but ignores such edits, as an image of its own over it.
enum class KittyPatches { FrameEdits, PlacedImages };

// What the terminal offers: its size in cells, the cell size in pixels (0 when unknown)
// and the largest picture it accepts (0 when it sets no limit).
struct TerminalGeometry {
  int columns = 80;
  int rows = 25;
  int cellWidth = 0;
  int cellHeight = 0;
  int maxPictureWidth = 0;
  int maxPictureHeight = 0;
  bool operator==(const TerminalGeometry&) const = default;
};

// Bounds on what a terminal says of itself (or the environment says of it): no real cell is
// larger, no real screen has more cells, and a picture larger than this a side is neither
// needed nor affordable, whatever its scale.
inline constexpr int kMaxCellWidth = 64;
inline constexpr int kMaxCellHeight = 128;
inline constexpr int kMaxTextColumns = 500;
inline constexpr int kMaxTextRows = 300;
inline constexpr int kMaxPictureSide = 4096;

// The geometry with every figure within those bounds (a cell size out of them is taken as
// the largest; negative figures as unknown).
TerminalGeometry Bounded(const TerminalGeometry& geometry);

// The picture as sent: its top-left cell (0-based), its size in output pixels (for blocks,
// the sub-cell pixels) and how many output pixels one cell holds.
struct PictureLayout {
  int column = 0;
  int row = 0;
  int width = 0;
  int height = 0;
  int cellWidth = 1;
  int cellHeight = 1;
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PictureLayout&) const = default;
};

// Pixel presenters (kitty, sixel): the largest whole multiple of the picture that fits the
// text area above the last row (which an image must not reach: the screen would scroll),
// or, where not even one fits, the largest smaller size of the same shape with a height in
// whole sixel bands of 6. Centred on whole cells. Empty when the cell size is unknown.
PictureLayout LayoutPixels(int pictureWidth, int pictureHeight, const TerminalGeometry& terminal);

// Block presenters: 2x2 (quadrants) or 1x2 (half blocks) pixels per cell, as many cells as
// keep the picture's shape on cells of the terminal's proportions (1:2 when unknown).
PictureLayout LayoutBlocks(int pictureWidth, int pictureHeight, const TerminalGeometry& terminal, BlockGlyphs glyphs);

// The order in which colours win a downsampled pixel: the rarer a colour is in the whole
// picture, the earlier it comes, so that the lines and ticks of a plot win over its
// background. order[0] is the first to win.
struct InkOrder {
  std::array<uint8_t, 16> order{};
  std::array<uint8_t, 16> rank{};  // rank[colour] = position of colour in order
  bool operator==(const InkOrder&) const = default;
};
InkOrder InkOrderOf(const Framebuffer& picture);

// Output pixel d of D covers the source pixels [d*S/D, (d+1)*S/D) (at least one). The
// output pixels that read any source pixel of [sourceFirst, sourceLast], inclusive.
struct Span {
  int first = 0;
  int last = -1;
};
Span OutputSpan(int sourceFirst, int sourceLast, int sourceSize, int outputSize);

// The part `region` (in output pixels) of the picture resampled to outputWidth x
// outputHeight: a whole multiple repeats every pixel exactly; a smaller size gives each
// output pixel the first colour in ink order among the source pixels it covers. The result
// is region-sized.
Framebuffer Resample(const Framebuffer& picture, int outputWidth, int outputHeight, const PixelRect& region,
                     const InkOrder& ink);

}  // namespace platform
