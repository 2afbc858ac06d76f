#pragma once
// The words on the graphics screen, kept beside its pixels: every string the graphics library
// drew and the console's text in graphics mode, with where, how and in which colour. The
// framebuffer has them as pixels too (printing and snapshots read only those); a display that
// shows the screen smaller than it is draws the text from here instead, at whole pixels or as
// terminal characters, so that no character is ever resampled into another.
//
// A run counts only while the screen still shows it: whatever later drew over most of its
// ink (a bar, a cleared viewport, another string in its place) has taken it away.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/font.h"
#include "platform/raster/framebuffer.h"

namespace platform {

enum class TextFace {
  Graphics8x8,  // the graphics library's font, at the run's size
  Console8x16,  // console text in graphics mode: cells erased to colour 0 under the glyphs
};

const BitmapFont& FontOf(TextFace face);

// Which part of a run's box lies on its anchor, along one side: its first pixel (left, top),
// its middle, or its last (right, bottom).
enum class TextAlign { First, Middle, Last };

struct TextRun {
  std::string text;  // code page 437
  TextFace face = TextFace::Graphics8x8;
  int size = 1;
  bool upwards = false;  // turned a quarter left, read from the bottom up
  uint8_t colour = 15;
  uint8_t background = 0;  // the commonest colour around the glyphs in the box
  int anchorX = 0;         // screen pixels
  int anchorY = 0;
  TextAlign alignX = TextAlign::First;
  TextAlign alignY = TextAlign::First;
  PixelRect box;      // the whole box on the screen, its top-left corner the first glyph's origin
  PixelRect visible;  // the part of it drawn: inside the screen and the clip it was drawn with
  bool operator==(const TextRun&) const = default;
};

class TextLayer {
 public:
  explicit TextLayer(const Framebuffer& pixels) : pixels_(pixels) {}

  // Everything gone: the screen was cleared.
  void Clear();
  // Runs, cells and marks lying wholly inside `rect` gone: that part of the screen was cleared.
  void Drop(const PixelRect& rect);

  // A string the graphics library drew, clipped to `clip`. It replaces a run of the same box.
  void Add(TextRun run, const PixelRect& clip);
  // Console text in graphics mode: 1-based cells of 8x16 pixels.
  void PutCell(int column, int row, uint8_t ch, uint8_t colour);
  void ClearCells(int row, int fromColumn, int toColumn);

  // An image put exclusive-or (the interpolation cursor): put at the same place again, it is
  // gone again.
  void ToggleMark(const PixelRect& rect);
  const std::vector<PixelRect>& Marks() const { return marks_; }

  // The runs the screen still shows, each with its background, the console's as one run per
  // stretch of a row in one colour; the graphics library's first, in drawing order.
  std::vector<TextRun> Runs() const;

 private:
  struct Cell {
    uint8_t ch = 0;
    uint8_t colour = 0;
    bool set = false;
  };
  // Runs drawn over and over (a changing title) are pruned of hidden ones from this many on.
  static constexpr std::size_t kRunsBeforePruning = 512;

  const Framebuffer& pixels_;
  std::vector<TextRun> runs_;
  std::size_t pruneAt_ = kRunsBeforePruning;
  std::vector<std::vector<Cell>> cells_;  // [row - 1][column - 1]
  std::vector<PixelRect> marks_;
};

// `pixels` with the runs' ink painted in their backgrounds: the picture without its text.
void EraseText(Framebuffer& pixels, const std::vector<TextRun>& runs);

// Draws the run with its box's top-left corner at (left, top), at size 1 whatever the run's
// size, clipped to `clip`: the box in the run's background, then the glyphs, so that nothing
// around the text (a tick mark brought nearer by shrinking) touches a glyph.
void DrawTextRun(Framebuffer& pixels, const TextRun& run, int left, int top, const PixelRect& clip);

// The size of the run's box at size 1.
int TextRunWidthAtOne(const TextRun& run);
int TextRunHeightAtOne(const TextRun& run);

}  // namespace platform
