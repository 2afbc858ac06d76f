#pragma once
// One way of showing the graphics screen in a terminal (kitty images, sixel, block
// characters), chosen once after the probe. Each places the picture, sends it whole or in
// patches, shows its text layer its own way, and knows what takes the picture away again,
// in order and after a crash. Damage tracking and the rate of updates are the presenter's.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/picture_layout.h"
#include "platform/raster/framebuffer.h"
#include "platform/raster/text_layer.h"

namespace platform {

// What one update shows: the screen's pixels, its words and marks, and the order in which
// colours win where the picture is shrunk.
struct PictureFrame {
  const Framebuffer& pixels;
  const std::vector<TextRun>& text;
  const std::vector<PixelRect>& marks;
  const InkOrder& ink;
};

// A text run as a protocol shows it. In the picture: `area` is the output pixels it covers;
// as terminal characters: the 0-based cell of its first character and how they run.
struct PlacedText {
  TextRun run;  // its text shortened where the terminal has no room for all of it
  PixelRect area;
  int left = 0;  // where its box's top-left corner goes, output pixels
  int top = 0;
  int column = -1;  // terminal cell of the first character, -1 in the picture
  int row = -1;
  bool downwards = false;  // one character a row
  bool operator==(const PlacedText&) const = default;
};

class PictureProtocol {
 public:
  virtual ~PictureProtocol() = default;

  // Where a picture of width x height goes on this terminal, and its size there; the
  // protocol keeps it for the frames that follow.
  virtual PictureLayout Layout(int width, int height, const TerminalGeometry& terminal) = 0;
  // The text layer in the layout: where each run is shown, and how.
  virtual std::vector<PlacedText> PlaceText(const PictureFrame& frame) const = 0;
  // The picture as the protocol sends it whole (for blocks, the pixels of the blocks, without
  // the cells of text): for checking what a terminal shows.
  virtual Framebuffer Picture(const PictureFrame& frame) const = 0;
  // Bytes before the first whole frame.
  virtual std::string Open() = 0;
  // The whole picture, text and all.
  virtual std::string Whole(const PictureFrame& frame) = 0;
  // The picture again where the pixels in `changed` (rectangles of the screen) or its text
  // changed since the last frame sent: each rectangle on its own, joined to another only
  // where that sends less.
  virtual std::string Patch(const PictureFrame& frame, const std::vector<PixelRect>& changed) = 0;
  // Takes the picture away (the screen is wiped after it).
  virtual std::string Close() = 0;
  // What a crash handler writes to take the picture away; as long-lived as the protocol.
  virtual std::string_view CrashBytes() const = 0;
};

// The kitty image every picture is sent as.
inline constexpr int kKittyImageId = 31;

std::unique_ptr<PictureProtocol> MakePictureProtocol(PresenterKind kind, BlockGlyphs glyphs,
                                                     KittyPatches patches = KittyPatches::FrameEdits);

}  // namespace platform
