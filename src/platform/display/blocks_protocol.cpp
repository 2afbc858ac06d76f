// Pictures of block characters. Their words go as terminal characters in the cells under
// each run's shrunk anchor, in its colour, the vertical title one character a row from the
// top down; the picture without its text gives the blocks around them. A mark (the
// interpolation cursor) shows its cells in inverted colours, whole cells at every size.

#include <algorithm>

#include "platform/cp437.h"
#include "platform/display/block_encoder.h"
#include "platform/display/protocol_parts.h"
#include "platform/terminal_sequences.h"

namespace platform {

namespace {

class BlocksProtocol final : public PictureProtocol {
 public:
  explicit BlocksProtocol(BlockGlyphs glyphs) : glyphs_(glyphs) {}

  PictureLayout Layout(int width, int height, const TerminalGeometry& terminal) override {
    sourceWidth_ = width;
    sourceHeight_ = height;
    layout_ = LayoutBlocks(width, height, terminal, glyphs_);
    return layout_;
  }

  std::vector<PlacedText> PlaceText(const PictureFrame& frame) const override {
    std::vector<PlacedText> placed;
    const int columns = Columns();
    const int rows = Rows();
    if (columns <= 0 || rows <= 0) return placed;
    for (const TextRun& run : frame.text) {
      PlacedText p;
      p.run = run;
      p.downwards = run.upwards;
      const int along = p.downwards ? rows : columns;
      if (static_cast<int>(p.run.text.size()) > along) p.run.text.resize(static_cast<std::size_t>(along));
      const int length = static_cast<int>(p.run.text.size());
      int column = 0;
      int row = 0;
      if (p.downwards) {
        column = CellOf((run.box.left + run.box.right) / 2, sourceWidth_, columns);
        row = std::clamp(Justified(CellOf(run.anchorY, sourceHeight_, rows), length, run.alignY), 0, rows - length);
      } else {
        row = CellOf((run.box.top + run.box.bottom) / 2, sourceHeight_, rows);
        column =
            std::clamp(Justified(CellOf(run.anchorX, sourceWidth_, columns), length, run.alignX), 0, columns - length);
      }
      p.column = layout_.column + column;
      p.row = layout_.row + row;
      const int lastColumn = p.downwards ? column : column + length - 1;
      const int lastRow = p.downwards ? row + length - 1 : row;
      p.area = {column * layout_.cellWidth, row * layout_.cellHeight, (lastColumn + 1) * layout_.cellWidth - 1,
                (lastRow + 1) * layout_.cellHeight - 1};
      placed.push_back(std::move(p));
    }
    KeepTitlesClear(placed);
    GiveWay(placed);
    return placed;
  }

  Framebuffer Picture(const PictureFrame& frame) const override {
    return Pixels(frame, {0, 0, layout_.width - 1, layout_.height - 1});
  }

  std::string Open() override { return {}; }

  std::string Whole(const PictureFrame& frame) override {
    placed_ = PlaceText(frame);
    marks_ = MarkCells(frame);
    return Encode(frame, {0, 0, layout_.width - 1, layout_.height - 1});
  }

  std::string Patch(const PictureFrame& frame, const std::vector<PixelRect>& changed) override {
    std::vector<PlacedText> placed = PlaceText(frame);
    std::vector<PixelRect> marks = MarkCells(frame);
    std::vector<PixelRect> tiles = TextCellDamage(placed_, placed);
    for (const PixelRect& rect : changed) tiles.push_back(OutputTile(rect, sourceWidth_, sourceHeight_, layout_));
    for (const auto& [from, other] : {std::pair(&marks_, &marks), std::pair(&marks, &marks_)}) {
      for (const PixelRect& mark : *from) {
        if (std::find(other->begin(), other->end(), mark) == other->end()) tiles.push_back(mark);
      }
    }
    placed_ = std::move(placed);
    marks_ = std::move(marks);
    for (PixelRect& tile : tiles) tile = WholeCells(tile);
    // One more patch costs a cursor move and its colours, about four cells' worth.
    std::string out;
    for (const PixelRect& tile : Merged(std::move(tiles), 4 * int64_t{layout_.cellWidth} * layout_.cellHeight)) {
      out += Encode(frame, tile);
    }
    return out;
  }

  std::string Close() override { return {}; }
  std::string_view CrashBytes() const override { return sequence::kClearScreen; }

 private:
  int Columns() const { return layout_.width / layout_.cellWidth; }
  int Rows() const { return layout_.height / layout_.cellHeight; }

  // A title down the side moved left until a blank cell parts it from the words beside it
  // (the tick labels it came to touch), where the picture has room for that.
  void KeepTitlesClear(std::vector<PlacedText>& placed) const {
    for (PlacedText& title : placed) {
      if (!title.downwards) continue;
      PlacedText moved = title;
      for (bool clash = true; clash;) {
        clash = false;
        for (const PlacedText& other : placed) {
          if (other.downwards || !TooClose(moved, other)) continue;
          clash = true;
          moved.column = std::min(moved.column, other.column - 2);
        }
        if (moved.column < layout_.column) break;
      }
      if (moved.column < layout_.column || moved.column == title.column) continue;
      const int shift = (moved.column - title.column) * layout_.cellWidth;
      title.column = moved.column;
      title.area.left += shift;
      title.area.right += shift;
    }
  }

  // Smaller cells bring the words closer: each must keep a blank cell from the next one in its
  // row. Where two would come closer, a tick label gives way, by rank: to any other word (a
  // title, the read-out); the later of two labels of different rows of labels (the origin's
  // second label, where the axes meet); then every second label of a row of them, as often as
  // it takes.
  static void GiveWay(std::vector<PlacedText>& placed) {
    std::vector<bool> gone(placed.size(), false);
    const auto labelled = [&](std::size_t i) {
      return !gone[i] && !placed[i].downwards && IsTickLabel(placed[i].run);
    };
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (!labelled(i)) continue;
      for (std::size_t j = 0; j < placed.size() && !gone[i]; ++j) {
        if (j == i || gone[j] || !TooClose(placed[i], placed[j])) continue;
        // A word that is no label keeps its place; of two labels of different rows, the first
        // drawn does.
        if (!labelled(j) || (j < i && !SameRowOfLabels(placed[i], placed[j]))) gone[i] = true;
      }
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (!labelled(i)) continue;
      std::vector<std::size_t> row;
      for (std::size_t j = i; j < placed.size(); ++j) {
        if (labelled(j) && SameRowOfLabels(placed[i], placed[j])) row.push_back(j);
      }
      std::sort(row.begin(), row.end(),
                [&](std::size_t a, std::size_t b) { return placed[a].column < placed[b].column; });
      const auto crowded = [&] {
        for (std::size_t k = 1; k < row.size(); ++k) {
          if (TooClose(placed[row[k - 1]], placed[row[k]])) return true;
        }
        return false;
      };
      while (row.size() > 1 && crowded()) {
        std::vector<std::size_t> kept;
        for (std::size_t k = 0; k < row.size(); ++k) {
          if (k % 2 == 0) {
            kept.push_back(row[k]);
          } else {
            gone[row[k]] = true;
          }
        }
        row = std::move(kept);
      }
    }
    std::size_t at = 0;
    std::erase_if(placed, [&](const PlacedText&) { return gone[at++]; });
  }

  // A tick label: a number as the axes write them ("-2.0", "1.0E+0003", "0.20k").
  static bool IsTickLabel(const TextRun& run) {
    bool digit = false;
    for (const char ch : run.text) {
      if (ch >= '0' && ch <= '9') {
        digit = true;
      } else if (std::string_view(" .,-+Eekmu").find(ch) == std::string_view::npos) {
        return false;
      }
    }
    return digit;
  }

  // Labels of one row of labels: drawn on one line with one alignment.
  static bool SameRowOfLabels(const PlacedText& a, const PlacedText& b) {
    return a.row == b.row && a.run.anchorY == b.run.anchorY && a.run.alignX == b.run.alignX &&
           a.run.alignY == b.run.alignY;
  }

  // Two words with less than a blank cell between them in some row.
  static bool TooClose(const PlacedText& a, const PlacedText& b) {
    const auto cells = [](const PlacedText& p) {
      const int length = static_cast<int>(p.run.text.size());
      return PixelRect{p.column, p.row, p.downwards ? p.column : p.column + length - 1,
                       p.downwards ? p.row + length - 1 : p.row};
    };
    const PixelRect first = cells(a);
    const PixelRect second = cells(b);
    const bool sharedRow = first.top <= second.bottom && second.top <= first.bottom;
    return sharedRow && first.left <= second.right + 1 && second.left <= first.right + 1;
  }

  PixelRect WholeCells(const PixelRect& tile) const {
    return platform::WholeCells(tile, layout_.cellWidth, layout_.cellHeight, layout_.width, layout_.height);
  }

  static int CellOf(int pixel, int sourceSize, int cells) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{pixel} * cells / sourceSize, 0, cells - 1));
  }

  // The cells of the runs that changed: where a run kept its place and length, only the
  // characters that differ (a read-out's new digits), else the whole run before and after.
  std::vector<PixelRect> TextCellDamage(const std::vector<PlacedText>& before,
                                        const std::vector<PlacedText>& after) const {
    std::vector<PixelRect> damage;
    std::vector<bool> matched(before.size(), false);
    for (const PlacedText& now : after) {
      if (const auto kept = std::find(before.begin(), before.end(), now); kept != before.end()) {
        matched[static_cast<std::size_t>(kept - before.begin())] = true;
        continue;
      }
      const auto same = std::find_if(before.begin(), before.end(), [&](const PlacedText& was) {
        return was.column == now.column && was.row == now.row && was.downwards == now.downwards &&
               was.run.text.size() == now.run.text.size() && was.run.colour == now.run.colour;
      });
      if (same == before.end()) {
        damage.push_back(now.area);
        continue;
      }
      matched[static_cast<std::size_t>(same - before.begin())] = true;
      for (std::size_t i = 0; i < now.run.text.size(); ++i) {
        if (now.run.text[i] == same->run.text[i]) continue;
        const int offset = static_cast<int>(i);
        const int column = now.column - layout_.column + (now.downwards ? 0 : offset);
        const int row = now.row - layout_.row + (now.downwards ? offset : 0);
        damage.push_back({column * layout_.cellWidth, row * layout_.cellHeight, (column + 1) * layout_.cellWidth - 1,
                          (row + 1) * layout_.cellHeight - 1});
      }
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (!matched[i]) damage.push_back(before[i].area);
    }
    return damage;
  }

  // The output pixels of the whole cells each mark covers.
  std::vector<PixelRect> MarkCells(const PictureFrame& frame) const {
    std::vector<PixelRect> cells;
    for (const PixelRect& mark : frame.marks) {
      const PixelRect tile = OutputTile(mark, sourceWidth_, sourceHeight_, layout_);
      if (!tile.Empty()) cells.push_back(WholeCells(tile));
    }
    return cells;
  }

  // The cells of `tile` (whole cells, output pixels) that show text or a mark.
  BlockOverlay Overlay(const PixelRect& tile) const {
    BlockOverlay overlay;
    overlay.columns = (tile.right - tile.left + 1) / layout_.cellWidth;
    const int rows = (tile.bottom - tile.top + 1) / layout_.cellHeight;
    overlay.cells.resize(static_cast<std::size_t>(overlay.columns) * static_cast<std::size_t>(rows));
    const int firstColumn = layout_.column + tile.left / layout_.cellWidth;
    const int firstRow = layout_.row + tile.top / layout_.cellHeight;
    auto cellAt = [&](int column, int row) -> BlockCell* {
      const int c = column - firstColumn;
      const int r = row - firstRow;
      if (c < 0 || r < 0 || c >= overlay.columns || r >= rows) return nullptr;
      return &overlay.cells[static_cast<std::size_t>(r) * overlay.columns + c];
    };
    for (const PlacedText& p : placed_) {
      for (std::size_t i = 0; i < p.run.text.size(); ++i) {
        const int offset = static_cast<int>(i);
        BlockCell* cell = cellAt(p.downwards ? p.column : p.column + offset, p.downwards ? p.row + offset : p.row);
        if (cell == nullptr) continue;
        const char32_t character = Cp437ToUnicode(static_cast<uint8_t>(p.run.text[i]));
        cell->character = character == 0 ? U' ' : character;
        cell->colour = p.run.colour;
      }
    }
    for (const PixelRect& mark : marks_) {
      for (int y = mark.top; y <= mark.bottom; y += layout_.cellHeight) {
        for (int x = mark.left; x <= mark.right; x += layout_.cellWidth) {
          BlockCell* cell = cellAt(layout_.column + x / layout_.cellWidth, layout_.row + y / layout_.cellHeight);
          if (cell != nullptr) cell->inverted = true;
        }
      }
    }
    return overlay;
  }

  // The tile of the screen without its text, shrunk.
  Framebuffer Pixels(const PictureFrame& frame, const PixelRect& tile) const {
    return frame.text.empty() ? Resample(frame.pixels, layout_.width, layout_.height, tile, frame.ink)
                              : Resample(WithoutText(frame), layout_.width, layout_.height, tile, frame.ink);
  }

  std::string Encode(const PictureFrame& frame, const PixelRect& tile) const {
    return EncodeBlocks(Pixels(frame, tile), layout_.column + tile.left / layout_.cellWidth,
                        layout_.row + tile.top / layout_.cellHeight, glyphs_, frame.ink, Overlay(tile));
  }

  BlockGlyphs glyphs_;
  PictureLayout layout_;
  int sourceWidth_ = 1;
  int sourceHeight_ = 1;
  std::vector<PlacedText> placed_;  // as last sent
  std::vector<PixelRect> marks_;    // the cells of each mark, as last sent
};

}  // namespace

std::unique_ptr<PictureProtocol> MakeBlocksProtocol(BlockGlyphs glyphs) {
  return std::make_unique<BlocksProtocol>(glyphs);
}

}  // namespace platform
