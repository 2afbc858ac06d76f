#pragma once
// Shows the graphics screen in a terminal: the whole picture when graphics mode starts or the
// terminal changes size, then only what changed, at most once per interval. Makes bytes; the
// terminal backend writes them. How the picture and its text become bytes is the protocol's.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/picture_layout.h"
#include "platform/display/picture_protocol.h"
#include "platform/raster/framebuffer.h"
#include "platform/raster/text_layer.h"

namespace platform {

struct PresenterSettings {
  PresenterKind kind = PresenterKind::Blocks;
  BlockGlyphs glyphs = BlockGlyphs::Quadrants;
  // Updates come at most this often. A picture that flips between two states faster (the
  // interpolation cursor's 20 ms blink) is then shown in each state in turn, as a blink.
  int intervalMs = 50;
  KittyPatches kittyPatches = KittyPatches::FrameEdits;
};

class PicturePresenter {
 public:
  // `text`, when given, is the picture's text layer; it must outlive the presenter.
  PicturePresenter(PresenterSettings settings, TerminalGeometry geometry, const TextLayer* text = nullptr);

  PresenterKind Kind() const { return settings_.kind; }
  bool Showing() const { return showing_; }
  const PictureLayout& Layout() const { return layout_; }
  // What a crash must write to take the picture away.
  std::string_view CrashBytes() const { return protocol_->CrashBytes(); }

  // The picture as the protocol sends it whole, now (for checking what a terminal shows).
  Framebuffer Picture(const Framebuffer& picture) const;

  // The picture first shown (the backend calls it at the first wait in graphics mode): the
  // screen cleared and the whole picture. Takes the damage.
  std::string Begin(Framebuffer& picture, int64_t nowMs);
  // At a wait: the changed part of the picture, when the interval since the last update has
  // passed; otherwise nothing (the change waits, see DueAt).
  std::string Update(Framebuffer& picture, int64_t nowMs);
  // The changed part now, interval or not: before a bell that says the picture is done.
  std::string Flush(Framebuffer& picture, int64_t nowMs);
  // When a change that is waiting may be sent.
  std::optional<int64_t> DueAt() const;
  // The terminal's new size: the whole picture again, placed for it.
  std::string Resize(Framebuffer& picture, const TerminalGeometry& geometry, int64_t nowMs);
  // Back to text: takes the picture away (the text screen is then redrawn whole over it).
  std::string End();

 private:
  struct FrameText {
    std::vector<TextRun> runs;
    std::vector<PixelRect> marks;
  };
  FrameText TextNow() const;
  std::string Send(Framebuffer& picture, int64_t nowMs, bool now);
  std::string Whole(const Framebuffer& picture);
  std::string Part(const Framebuffer& picture, const std::vector<PixelRect>& changed);
  bool Downsampled() const;

  PresenterSettings settings_;
  TerminalGeometry geometry_;
  const TextLayer* text_;
  std::unique_ptr<PictureProtocol> protocol_;
  PictureLayout layout_;
  bool showing_ = false;
  Framebuffer shown_{1, 1};  // the picture as last sent, at its own size
  InkOrder ink_;                   // of the picture as last sent whole
  int64_t changedSinceWhole_ = 0;  // pixels in the changed rectangles sent since
  PixelRect pending_;
  int64_t lastUpdateMs_ = 0;
};

}  // namespace platform
