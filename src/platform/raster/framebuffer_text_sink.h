#pragma once
// Console text on the graphics screen: each character drawn in an 8x16 cell of the
// framebuffer, as a VGA BIOS teletype does (80 x 30 cells on 640 x 480). A cell is erased
// to colour 0 and the glyph drawn in the text colour; the text layer, when given, keeps the
// characters too.

#include <cstdint>

#include "platform/text/console_backend.h"
#include "platform/raster/framebuffer.h"
#include "platform/raster/text_layer.h"

namespace platform {

class FramebufferTextSink : public GraphicsTextSink {
 public:
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 16;

  explicit FramebufferTextSink(Framebuffer& framebuffer, TextLayer* layer = nullptr)
      : framebuffer_(framebuffer), layer_(layer) {}

  // At least one column and one row, even on a framebuffer smaller than a cell.
  int TextColumns() const override;
  int TextRows() const override;
  // Cells outside the grid are ignored.
  void PutGlyph(int column, int row, uint8_t ch, uint8_t colour) override;
  void ClearCells(int row, int fromColumn, int toColumn) override;

 private:
  Framebuffer& framebuffer_;
  TextLayer* layer_;
};

}  // namespace platform
