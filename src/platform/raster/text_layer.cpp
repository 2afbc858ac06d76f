/*
 * Remembers the text drawn on a framebuffer, as runs at pixel positions and as characters in a
 * console grid, and works out from the pixels which of it still shows. Text painted over need not
 * be reported: Runs compares the remembered ink with the current pixels and returns what survives,
 * with neighbouring console cells joined into runs. That check also finds the background colour of
 * the pixel-placed runs, which EraseText needs to take them out of a picture. DrawTextRun draws a
 * run afresh at size one, at any position.
 */
#include "platform/raster/text_layer.h"

#include <algorithm>
#include <array>

#include "platform/raster/framebuffer_text_sink.h"
#include "platform/raster/graphics_raster.h"

namespace platform {

namespace {

constexpr int kCellWidth = FramebufferTextSink::kCellWidth;
constexpr int kCellHeight = FramebufferTextSink::kCellHeight;
// A run still shows while at least three in four of its ink pixels keep its colour: a line
// drawn across a label leaves it, a bar over it takes it away.
constexpr int kKeptOutOf = 4;
constexpr int kKeptAtLeast = 3;
// Edges are inclusive. Rectangles that do not meet give one with its edges crossed, which callers
// catch with Empty().
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// Characters that never start or end a run in Runs, but may lie within one.
bool Blank(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 0xFF; }

// The size is a separate argument because DrawTextRun draws at size 1 whatever the run's own size
// is.
TextPen PenOf(const TextRun& run, int size) { return {&FontOf(run.face), size, run.upwards, run.colour}; }

// Calls ink(x, y) for every pixel of the run's ink inside `area`.
template <class Ink>
void ForEachInkPixel(const TextRun& run, const PixelRect& area, Ink&& ink) {
  const int size = run.size;
  ForEachTextInk(run.box.left, run.box.top, run.text, PenOf(run, size), area, [&](int64_t x, int64_t y) {
    // ForEachTextInk skips only whole cells outside the area, so a square of ink may still stick
    // out and is cut here pixel by pixel.
    for (int64_t py = std::max<int64_t>(y, area.top); py <= std::min<int64_t>(y + size - 1, area.bottom); ++py) {
      for (int64_t px = std::max<int64_t>(x, area.left); px <= std::min<int64_t>(x + size - 1, area.right); ++px) {
        ink(static_cast<int>(px), static_cast<int>(py));
      }
    }
  });
}

// Whether the screen still shows the run, and the commonest other colour around its glyphs,
// which is its background.
bool StillShown(TextRun& run, const Framebuffer& pixels) {
  const PixelRect& area = run.visible;
  if (area.Empty()) return false;
  const int width = area.right - area.left + 1;
  // A mask of the visible part, so that the second pass can tell the glyphs' own pixels from those
  // around them.
  std::vector<uint8_t> isInk(static_cast<std::size_t>(width) * static_cast<std::size_t>(area.bottom - area.top + 1));
  int inkCount = 0;
  int kept = 0;
  ForEachInkPixel(run, area, [&](int x, int y) {
    isInk[static_cast<std::size_t>(y - area.top) * width + (x - area.left)] = 1;
    ++inkCount;
    if (pixels.Pixel(x, y) == run.colour) ++kept;
  });
  // With 100 ink pixels, 75 kept are enough (300 against 300) and 74 are not. A run without
  // visible ink, such as one of spaces, counts as not shown.
  if (inkCount == 0 || kept * kKeptOutOf < inkCount * kKeptAtLeast) return false;
  std::array<int, 16> counts{};
  for (int y = area.top; y <= area.bottom; ++y) {
    const uint8_t* row = pixels.Row(y);
    const uint8_t* inkRow = isInk.data() + static_cast<std::size_t>(y - area.top) * width;
    for (int x = area.left; x <= area.right; ++x) {
      // Pixel values index the sixteen counters directly, so they must be below 16.
      if (!inkRow[x - area.left]) ++counts[row[x]];
    }
  }
  const auto commonest = std::max_element(counts.begin(), counts.end());
  // When several colours are equally common the lowest number wins. If ink covers the whole area
  // nothing was counted, and the background is taken as 0.
  run.background = *commonest == 0 ? 0 : static_cast<uint8_t>(commonest - counts.begin());
  // Text in its own background's colour (a label rubbed out by drawing it again in black)
  // shows nothing.
  return *commonest == 0 || run.background != run.colour;
}

// Columns and rows count from 1, and the right and bottom edges are inclusive. With 8x16 cells,
// column 3 of row 2 covers x 16 to 23 and y 16 to 31.
PixelRect CellBox(int column, int row) {
  return {(column - 1) * kCellWidth, (row - 1) * kCellHeight, column * kCellWidth - 1, row * kCellHeight - 1};
}

// Whether the cell's pixels are still those its character drew, most of them.
bool CellShown(const BitmapFont& font, int column, int row, uint8_t ch, uint8_t colour, const Framebuffer& pixels) {
  const PixelRect box = CellBox(column, row);
  // Columns and rows start at 1, so the box cannot begin left of or above the picture and testing
  // its far corner is enough.
  if (!pixels.Contains(box.right, box.bottom)) return false;
  int kept = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    const uint8_t* row = pixels.Row(box.top + y) + box.left;
    const uint8_t bits = font.Row(ch, y);
    // Bit 7 is the leftmost pixel. Pixels off the glyph must be 0, so unlike StillShown this
    // judges the whole cell: 96 of 128 pixels must match in an 8x16 cell, and a space on black
    // still counts as shown.
    for (int x = 0; x < kCellWidth; ++x) kept += row[x] == (((bits >> (7 - x)) & 1) ? colour : 0);
  }
  return kept * kKeptOutOf >= kCellWidth * kCellHeight * kKeptAtLeast;
}

}  // namespace

const BitmapFont& FontOf(TextFace face) {
  return face == TextFace::Console8x16 ? TextFont8x16() : GraphicsFont8x8();
}

// The pruning limit goes back too, so that one raised by many runs does not outlast them.
void TextLayer::Clear() {
  runs_.clear();
  pruneAt_ = kRunsBeforePruning;
  cells_.clear();
  marks_.clear();
}

// Forgets only what lies wholly inside the rectangle; text it covers in part stays and is left to
// the pixel check. Runs are judged by their visible part, so one cut off by its clip can go
// although its full box reaches further. Cells are reset in place, because their index is their
// position.
void TextLayer::Drop(const PixelRect& rect) {
  std::erase_if(runs_, [&](const TextRun& run) { return Inside(run.visible, rect); });
  std::erase_if(marks_, [&](const PixelRect& mark) { return Inside(mark, rect); });
  for (std::size_t r = 0; r < cells_.size(); ++r) {
    for (std::size_t c = 0; c < cells_[r].size(); ++c) {
      if (Inside(CellBox(static_cast<int>(c) + 1, static_cast<int>(r) + 1), rect)) cells_[r][c] = {};
    }
  }
}

void TextLayer::Add(TextRun run, const PixelRect& clip) {
  run.visible = Intersect(Intersect(run.box, clip), pixels_.Bounds());
  if (run.text.empty() || run.visible.Empty()) return;
  // Text drawn again in exactly the same box replaces the old run, so one place is not reported
  // twice.
  std::erase_if(runs_, [&](const TextRun& old) { return old.box == run.box; });
  if (runs_.size() >= pruneAt_) {
    // Testing a run reads all its visible pixels, so this waits until the list is long. The new
    // run is added afterwards and is not tested here. If 300 runs survive, the limit becomes 600,
    // or kRunsBeforePruning if that is larger.
    std::erase_if(runs_, [&](TextRun& old) { return !StillShown(old, pixels_); });
    // So many shown at once: the next pruning waits until there are twice as many.
    pruneAt_ = std::max(kRunsBeforePruning, 2 * runs_.size());
  }
  runs_.push_back(std::move(run));
}

// Rows and columns count from 1 and storage grows as needed, each row to its own length. There is
// no upper limit here; CellShown turns down cells beyond the picture.
void TextLayer::PutCell(int column, int row, uint8_t ch, uint8_t colour) {
  if (column < 1 || row < 1) return;
  if (cells_.size() < static_cast<std::size_t>(row)) cells_.resize(static_cast<std::size_t>(row));
  auto& cells = cells_[static_cast<std::size_t>(row) - 1];
  if (cells.size() < static_cast<std::size_t>(column)) cells.resize(static_cast<std::size_t>(column));
  cells[static_cast<std::size_t>(column) - 1] = {ch, static_cast<uint8_t>(colour & 0x0F), true};
}

// Both columns are included. The range is cut to the cells stored, so clearing never makes a row
// longer.
void TextLayer::ClearCells(int row, int fromColumn, int toColumn) {
  if (row < 1 || static_cast<std::size_t>(row) > cells_.size()) return;
  auto& cells = cells_[static_cast<std::size_t>(row) - 1];
  for (int c = std::max(fromColumn, 1); c <= toColumn && static_cast<std::size_t>(c) <= cells.size(); ++c) {
    cells[static_cast<std::size_t>(c) - 1] = {};
  }
}

// A second call with an equal rectangle takes the mark away again; one that merely overlaps is a
// separate mark.
void TextLayer::ToggleMark(const PixelRect& rect) {
  if (rect.Empty()) return;
  if (const auto it = std::find(marks_.begin(), marks_.end(), rect); it != marks_.end()) {
    marks_.erase(it);
  } else {
    marks_.push_back(rect);
  }
}

std::vector<TextRun> TextLayer::Runs() const {
  std::vector<TextRun> out;
  // Taken by copy, because StillShown writes the background into the run and this method leaves
  // the stored ones unchanged.
  for (TextRun run : runs_) {
    if (StillShown(run, pixels_)) out.push_back(std::move(run));
  }
  const BitmapFont& font = TextFont8x16();
  for (std::size_t r = 0; r < cells_.size(); ++r) {
    const auto& cells = cells_[r];
    const int row = static_cast<int>(r) + 1;
    auto shown = [&](std::size_t c) {
      return cells[c].set && CellShown(font, static_cast<int>(c) + 1, row, cells[c].ch, cells[c].colour, pixels_);
    };
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (Blank(cells[c].ch) || !shown(c)) continue;
      // A stretch of one colour; blanks between words belong to it.
      const uint8_t colour = cells[c].colour;
      std::size_t end = c + 1;  // one past its last character that is not blank
      // Blanks are passed over without a colour test and move end only once a character follows.
      // For "AB  CD " in one colour end goes from 1 to 2, 5 and 6, so the inner blanks stay and
      // the last one is left out. A cell that no longer shows ends the stretch.
      for (std::size_t next = c + 1; next < cells.size() && shown(next); ++next) {
        if (Blank(cells[next].ch)) continue;
        if (cells[next].colour != colour) break;
        end = next + 1;
      }
      TextRun run;
      run.face = TextFace::Console8x16;
      run.colour = colour;
      // Blanks inside the stretch keep their stored code, which may be 0 or 0xFF instead of a
      // space.
      for (std::size_t i = c; i < end; ++i) run.text += static_cast<char>(cells[i].ch);
      const PixelRect first = CellBox(static_cast<int>(c) + 1, row);
      run.box = {first.left, first.top, first.left + static_cast<int>(end - c) * kCellWidth - 1, first.bottom};
      run.anchorX = run.box.left;
      run.anchorY = run.box.top;
      run.visible = run.box;
      out.push_back(std::move(run));
      // The loop's own step then moves on to end, the first cell not yet taken.
      c = end - 1;
    }
  }
  return out;
}

// Expects runs whose background has been found, as Runs returns them.
void EraseText(Framebuffer& pixels, const std::vector<TextRun>& runs) {
  for (const TextRun& run : runs) {
    const PixelRect area = Intersect(run.visible, pixels.Bounds());
    if (area.Empty()) continue;
    if (run.face == TextFace::Console8x16) {
      // Console cells count as shown only on colour 0, so the whole box can be filled with it.
      pixels.Fill(area, 0);
      continue;
    }
    // Only the glyphs' pixels change, so a line passing between them stays. These writes go
    // straight to the row, hence the MarkWritten after them.
    ForEachInkPixel(run, area, [&](int x, int y) { pixels.MutableRow(y)[x] = run.background; });
    pixels.MarkWritten(area);
  }
}

// An upward run swaps its sides: five characters of an 8x8 font are 40 wide and 8 high, or 8 wide
// and 40 high when turned.
int TextRunWidthAtOne(const TextRun& run) {
  const BitmapFont& font = FontOf(run.face);
  return run.upwards ? font.cellHeight : static_cast<int>(run.text.size()) * font.cellWidth;
}

int TextRunHeightAtOne(const TextRun& run) {
  const BitmapFont& font = FontOf(run.face);
  return run.upwards ? static_cast<int>(run.text.size()) * font.cellWidth : font.cellHeight;
}

void DrawTextRun(Framebuffer& pixels, const TextRun& run, int left, int top, const PixelRect& clip) {
  const PixelRect box{left, top, left + TextRunWidthAtOne(run) - 1, top + TextRunHeightAtOne(run) - 1};
  // The box is filled before the text because RasterText draws ink only, and whatever lay there
  // would show between the glyphs.
  pixels.Fill(Intersect(box, clip), run.background);
  RasterText(pixels, clip, left, top, run.text, PenOf(run, 1));
}

}  // namespace platform
