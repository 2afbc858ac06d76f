#include "platform/display/picture_layout.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/display/sixel_encoder.h"

namespace platform {

namespace {

// Rows an image may cover: all but the last, which would scroll the screen.
int UsableRows(const TerminalGeometry& terminal) { return std::max(terminal.rows - 1, 1); }

int Within(int value, int low, int high) { return std::clamp(value, low, high); }

}  // namespace

TerminalGeometry Bounded(const TerminalGeometry& geometry) {
  TerminalGeometry bounded;
  bounded.columns = Within(geometry.columns, 1, kMaxTextColumns);
  bounded.rows = Within(geometry.rows, 1, kMaxTextRows);
  bounded.cellWidth = Within(geometry.cellWidth, 0, kMaxCellWidth);
  bounded.cellHeight = Within(geometry.cellHeight, 0, kMaxCellHeight);
  bounded.maxPictureWidth = Within(geometry.maxPictureWidth, 0, kMaxPictureSide);
  bounded.maxPictureHeight = Within(geometry.maxPictureHeight, 0, kMaxPictureSide);
  return bounded;
}

PictureLayout LayoutPixels(int pictureWidth, int pictureHeight, const TerminalGeometry& reported) {
  const TerminalGeometry terminal = Bounded(reported);
  if (terminal.cellWidth <= 0 || terminal.cellHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
  int areaWidth = std::min(terminal.columns * terminal.cellWidth, kMaxPictureSide);
  int areaHeight = std::min(UsableRows(terminal) * terminal.cellHeight, kMaxPictureSide);
  if (terminal.maxPictureWidth > 0) areaWidth = std::min(areaWidth, terminal.maxPictureWidth);
  if (terminal.maxPictureHeight > 0) areaHeight = std::min(areaHeight, terminal.maxPictureHeight);

  PictureLayout layout;
  layout.cellWidth = terminal.cellWidth;
  layout.cellHeight = terminal.cellHeight;
  const int multiple = std::min(areaWidth / pictureWidth, areaHeight / pictureHeight);
  if (multiple >= 1) {
    layout.width = pictureWidth * multiple;
    layout.height = pictureHeight * multiple;
  } else {
    const int64_t fitHeight = std::min<int64_t>(areaHeight, int64_t{areaWidth} * pictureHeight / pictureWidth);
    layout.height = static_cast<int>(fitHeight / kSixelBandRows * kSixelBandRows);
    if (layout.height == 0) layout.height = static_cast<int>(fitHeight);
    layout.width = static_cast<int>(int64_t{layout.height} * pictureWidth / pictureHeight);
    if (layout.Empty()) return {};
  }
  layout.column = (terminal.columns * terminal.cellWidth - layout.width) / 2 / terminal.cellWidth;
  layout.row = (UsableRows(terminal) * terminal.cellHeight - layout.height) / 2 / terminal.cellHeight;
  layout.column = std::max(layout.column, 0);
  layout.row = std::max(layout.row, 0);
  return layout;
}

PictureLayout LayoutBlocks(int pictureWidth, int pictureHeight, const TerminalGeometry& reported, BlockGlyphs glyphs) {
  const TerminalGeometry terminal = Bounded(reported);
  if (pictureWidth <= 0 || pictureHeight <= 0) return {};
  const bool known = terminal.cellWidth > 0 && terminal.cellHeight > 0;
  const int64_t cellWidth = known ? terminal.cellWidth : 1;
  const int64_t cellHeight = known ? terminal.cellHeight : 2;
  const int columns = std::max(terminal.columns, 1);
  const int rows = UsableRows(terminal);

  int64_t heightCells = rows;
  int64_t widthCells = heightCells * cellHeight * pictureWidth / (pictureHeight * cellWidth);
  if (widthCells > columns) {
    widthCells = columns;
    heightCells = widthCells * cellWidth * pictureHeight / (pictureWidth * cellHeight);
  }
  widthCells = std::max<int64_t>(widthCells, 1);
  heightCells = std::max<int64_t>(heightCells, 1);

  PictureLayout layout;
  layout.cellWidth = glyphs == BlockGlyphs::Quadrants ? 2 : 1;
  layout.cellHeight = 2;
  layout.width = static_cast<int>(widthCells) * layout.cellWidth;
  layout.height = static_cast<int>(heightCells) * layout.cellHeight;
  layout.column = (columns - static_cast<int>(widthCells)) / 2;
  layout.row = (rows - static_cast<int>(heightCells)) / 2;
  return layout;
}

InkOrder InkOrderOf(const Framebuffer& picture) {
  std::array<int64_t, 16> counts{};
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) ++counts[row[x] & 0x0F];
  }
  InkOrder ink;
  for (int c = 0; c < 16; ++c) ink.order[c] = static_cast<uint8_t>(c);
  // Rarest first; among equals the higher (brighter) colour first, so the order is fixed.
  std::stable_sort(ink.order.begin(), ink.order.end(), [&](uint8_t a, uint8_t b) {
    return counts[a] != counts[b] ? counts[a] < counts[b] : a > b;
  });
  for (int i = 0; i < 16; ++i) ink.rank[ink.order[i]] = static_cast<uint8_t>(i);
  return ink;
}

namespace {

// First source pixel of output pixel d.
int SourceStart(int d, int sourceSize, int outputSize) {
  return static_cast<int>(int64_t{d} * sourceSize / outputSize);
}

// Last output pixel whose block starts at or before source pixel s.
int LastOutputFrom(int s, int sourceSize, int outputSize) {
  return static_cast<int>((int64_t{s + 1} * outputSize - 1) / sourceSize);
}

// The region of the picture at k times its size: each source row widened once (a pixel's k
// copies written eight bytes at a time), the output rows it gives after the first copied
// from the one above.
void UpscaleWhole(const Framebuffer& picture, int k, const PixelRect& region, Framebuffer& out) {
  const int width = region.right - region.left + 1;
  const int firstSource = region.left / k;
  const int lastSource = region.right / k;
  const int skip = region.left - firstSource * k;
  // Eight bytes of slack: the last pixel's store may reach past its k copies.
  std::vector<uint8_t> widened(static_cast<std::size_t>(lastSource - firstSource + 1) * k + 8);
  int widenedRow = -1;
  for (int y = 0; y < out.Height(); ++y) {
    uint8_t* row = out.MutableRow(y);
    const int sy = (region.top + y) / k;
    if (sy == widenedRow) {
      std::memcpy(row, out.Row(y - 1), static_cast<std::size_t>(width));
      continue;
    }
    const uint8_t* source = picture.Row(sy);
    if (k == 1) {
      std::memcpy(row, source + region.left, static_cast<std::size_t>(width));
    } else if (k <= 8) {
      uint8_t* at = widened.data();
      for (int sx = firstSource; sx <= lastSource; ++sx, at += k) {
        const uint64_t copies = uint64_t{source[sx]} * 0x0101010101010101u;
        std::memcpy(at, &copies, sizeof copies);
      }
      std::memcpy(row, widened.data() + skip, static_cast<std::size_t>(width));
    } else {
      for (int x = 0; x < width; ++x) row[x] = source[(region.left + x) / k];
    }
    widenedRow = sy;
  }
  out.ResetDamage();
}

}  // namespace

Span OutputSpan(int sourceFirst, int sourceLast, int sourceSize, int outputSize) {
  sourceFirst = std::max(sourceFirst, 0);
  sourceLast = std::min(sourceLast, sourceSize - 1);
  if (sourceLast < sourceFirst || outputSize <= 0) return {};
  const int lastBefore = sourceFirst == 0 ? -1 : LastOutputFrom(sourceFirst - 1, sourceSize, outputSize);
  const int atFirst = LastOutputFrom(sourceFirst, sourceSize, outputSize);
  const int last = std::min(LastOutputFrom(sourceLast, sourceSize, outputSize), outputSize - 1);
  return {std::min(atFirst, lastBefore + 1), last};
}

Framebuffer Resample(const Framebuffer& picture, int outputWidth, int outputHeight, const PixelRect& region,
                     const InkOrder& ink) {
  const int width = region.right - region.left + 1;
  const int height = region.bottom - region.top + 1;
  Framebuffer out(width, height);
  const int sw = picture.Width();
  const int sh = picture.Height();
  const bool whole = outputWidth % sw == 0 && outputHeight % sh == 0 && outputWidth / sw == outputHeight / sh;
  // Shrinking: each source colour as the bit of its place in ink order, so that the lowest
  // bit set among a block's pixels names the winner. Output column x reads the source
  // columns [firstColumn[x], endColumn[x]).
  std::array<uint16_t, 16> rankBit{};
  for (int c = 0; c < 16; ++c) rankBit[c] = static_cast<uint16_t>(1u << ink.rank[c]);
  std::vector<int> firstColumn;
  std::vector<int> endColumn;
  std::vector<uint16_t> ranks;
  if (!whole) {
    for (int x = 0; x < width; ++x) {
      const int ox = region.left + x;
      firstColumn.push_back(SourceStart(ox, sw, outputWidth));
      endColumn.push_back(std::max(SourceStart(ox + 1, sw, outputWidth), firstColumn.back() + 1));
    }
    ranks.resize(static_cast<std::size_t>(width));
  }
  if (whole) {
    UpscaleWhole(picture, outputWidth / sw, region, out);
    return out;
  }
  for (int y = 0; y < height; ++y) {
    const int oy = region.top + y;
    uint8_t* row = out.MutableRow(y);
    const int y0 = SourceStart(oy, sh, outputHeight);
    const int y1 = std::max(SourceStart(oy + 1, sh, outputHeight), y0 + 1);
    std::fill(ranks.begin(), ranks.end(), 0);
    for (int sy = y0; sy < y1; ++sy) {
      const uint8_t* source = picture.Row(sy);
      for (int x = 0; x < width; ++x) {
        uint16_t found = ranks[x];
        for (int sx = firstColumn[x]; sx < endColumn[x]; ++sx) found |= rankBit[source[sx]];
        ranks[x] = found;
      }
    }
    for (int x = 0; x < width; ++x) row[x] = ink.order[std::countr_zero(static_cast<unsigned>(ranks[x]))];
  }
  out.ResetDamage();
  return out;
}

}  // namespace platform
