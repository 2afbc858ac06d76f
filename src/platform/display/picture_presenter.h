#pragma once
// Shows the graphics screen in a terminal: the whole picture when graphics mode starts or the
// terminal changes size, then only what changed, at most once per interval. Makes bytes; the
// terminal backend writes them.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/picture_layout.h"
#include "platform/raster/framebuffer.h"

namespace platform {

struct PresenterSettings {
  PresenterKind kind = PresenterKind::Blocks;
  BlockGlyphs glyphs = BlockGlyphs::Quadrants;
  // Updates come at most this often. A picture that flips between two states faster (the
  // interpolation cursor's 20 ms blink) is then shown in each state in turn, as a blink.
  int intervalMs = 50;
};

class PicturePresenter {
 public:
  static constexpr int kImageId = 31;

  PicturePresenter(PresenterSettings settings, TerminalGeometry geometry);

  PresenterKind Kind() const { return settings_.kind; }
  bool Showing() const { return showing_; }
  const PictureLayout& Layout() const { return layout_; }

  // The picture first shown (the backend calls it at the first wait in graphics mode): the
  // screen cleared and the whole picture. Takes the damage.
  std::string Begin(Framebuffer& picture, int64_t nowMs);
  // At a wait: the changed part of the picture, when the interval since the last update has
  // passed; otherwise nothing (the change waits, see DueAt).
  std::string Update(Framebuffer& picture, int64_t nowMs);
  // When a change that is waiting may be sent.
  std::optional<int64_t> DueAt() const;
  // The terminal's new size: the whole picture again, placed for it.
  std::string Resize(Framebuffer& picture, const TerminalGeometry& geometry, int64_t nowMs);
  // Back to text: takes the picture away (the text screen is then redrawn whole over it).
  std::string End();

 private:
  std::string Whole(const Framebuffer& picture);
  std::string Part(const Framebuffer& picture, const PixelRect& changed);
  std::string Placed(int column, int row, const std::string& image) const;
  PixelRect Tile(const PixelRect& changed) const;
  bool Downsampled() const;

  PresenterSettings settings_;
  TerminalGeometry geometry_;
  PictureLayout layout_;
  bool showing_ = false;
  bool kittyImage_ = false;
  Framebuffer shown_{1, 1};  // the picture as last sent, at its own size
  InkOrder ink_;                   // of the picture as last sent whole
  int64_t changedSinceWhole_ = 0;  // pixels in the changed rectangles sent since
  PixelRect pending_;
  int64_t lastUpdateMs_ = 0;
};

}  // namespace platform
