/*
 * Draws console characters into the framebuffer on a grid of 8x16 cells and tells the text layer,
 * if there is one, of the same change. Columns and rows count from 1, hence the subtractions
 * before scaling to pixels. Both writers check against the grid size, which follows from the
 * framebuffer's.
 */
#include "platform/raster/framebuffer_text_sink.h"

#include <algorithm>

#include "platform/raster/font.h"

namespace platform {

int FramebufferTextSink::TextColumns() const { return std::max(1, framebuffer_.Width() / kCellWidth); }
int FramebufferTextSink::TextRows() const { return std::max(1, framebuffer_.Height() / kCellHeight); }

void FramebufferTextSink::PutGlyph(int column, int row, uint8_t ch, uint8_t colour) {
  if (column < 1 || column > TextColumns() || row < 1 || row > TextRows()) return;
  const BitmapFont& font = TextFont8x16();
  const int left = (column - 1) * kCellWidth;
  const int top = (row - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    const uint8_t bits = font.Row(ch, y);
    for (int x = 0; x < kCellWidth; ++x) {
      // Clear bits are written as 0, so the cell's previous character disappears.
      framebuffer_.SetPixel(left + x, top + y, ((bits >> (7 - x)) & 1) ? colour : 0);
    }
  }
  if (layer_ != nullptr) layer_->PutCell(column, row, ch, colour);
}

void FramebufferTextSink::ClearCells(int row, int fromColumn, int toColumn) {
  if (row < 1 || row > TextRows()) return;
  fromColumn = std::max(fromColumn, 1);
  toColumn = std::min(toColumn, TextColumns());
  if (fromColumn > toColumn) return;
  if (layer_ != nullptr) layer_->ClearCells(row, fromColumn, toColumn);
  // The rectangle is inclusive: columns 3 to 5 cover pixels 16 to 39.
  framebuffer_.Fill({(fromColumn - 1) * kCellWidth, (row - 1) * kCellHeight, toColumn * kCellWidth - 1,
                     row * kCellHeight - 1},
                    0);
}

}  // namespace platform
