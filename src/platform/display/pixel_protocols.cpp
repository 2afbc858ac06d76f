// The pixel protocols, kitty and sixel. At a whole multiple of the screen the picture goes
// exactly as the screen is. Shown smaller, the screen without its text is shrunk ink first
// and the text drawn over it at whole font pixels, each run at its shrunk anchor; a run too
// long for the picture goes as terminal text on a row the picture leaves free.

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
#include "platform/display/kitty_encoder.h"
#include "platform/display/protocol_parts.h"
#include "platform/display/sixel_encoder.h"
#include "platform/terminal_sequences.h"

namespace platform {

namespace {

int CeilTo(int value, int step) { return step > 0 ? (value + step - 1) / step * step : value; }

int64_t Scaled(int value, int to, int from) { return int64_t{value} * to / from; }

void Blit(const Framebuffer& from, Framebuffer& to, int left, int top) {
  for (int y = 0; y < from.Height(); ++y) {
    std::memcpy(to.MutableRow(top + y) + left, from.Row(y), static_cast<std::size_t>(from.Width()));
  }
}

class PixelProtocol : public PictureProtocol {
 public:
  PictureLayout Layout(int width, int height, const TerminalGeometry& terminal) override {
    terminal_ = terminal;
    sourceWidth_ = width;
    sourceHeight_ = height;
    layout_ = LayoutPixels(width, height, terminal);
    // Whole cells: a terminal shows its own background in the part of a cell an image leaves.
    paddedWidth_ = CeilTo(layout_.width, layout_.cellWidth);
    paddedHeight_ = CeilTo(layout_.height, layout_.cellHeight);
    textApart_ = !layout_.Empty() && Shrunk(layout_, width, height);
    return layout_;
  }

  std::vector<PlacedText> PlaceText(const PictureFrame& frame) const override {
    std::vector<PlacedText> placed;
    if (!textApart_) return placed;
    std::vector<TooLong> tooLong;
    for (const TextRun& run : frame.text) {
      PlacedText p;
      p.run = run;
      const int width = TextRunWidthAtOne(run);
      const int height = TextRunHeightAtOne(run);
      const int anchorX = static_cast<int>(Scaled(run.anchorX, layout_.width, sourceWidth_));
      const int anchorY = static_cast<int>(Scaled(run.anchorY, layout_.height, sourceHeight_));
      p.left = std::clamp(Justified(anchorX, width, run.alignX), 0, std::max(layout_.width - width, 0));
      p.top = std::clamp(Justified(anchorY, height, run.alignY), 0, std::max(layout_.height - height, 0));
      p.area = Intersection({p.left, p.top, p.left + width - 1, p.top + height - 1},
                            {0, 0, layout_.width - 1, layout_.height - 1});
      if (width > layout_.width && !run.upwards) {
        tooLong.push_back({p, layout_.column + anchorX / layout_.cellWidth, anchorY, run.alignX});
      } else {
        placed.push_back(p);
      }
    }
    KeepTitlesClear(placed);
    GiveFreeRows(tooLong, placed);
    return placed;
  }

  Framebuffer Picture(const PictureFrame& frame) const override {
    return Render(frame, PlaceText(frame), {0, 0, paddedWidth_ - 1, paddedHeight_ - 1});
  }

  std::string Open() override { return {}; }

  std::string Whole(const PictureFrame& frame) override {
    std::vector<PlacedText> placed = PlaceText(frame);
    std::string out = EncodeWhole(Render(frame, placed, {0, 0, paddedWidth_ - 1, paddedHeight_ - 1}));
    out += TerminalText(placed_, placed, true);
    placed_ = std::move(placed);
    return out;
  }

  std::string Patch(const PictureFrame& frame, const PixelRect& changed) override {
    std::vector<PlacedText> placed = PlaceText(frame);
    const PixelRect tile =
        Aligned(Unite(OutputTile(changed, sourceWidth_, sourceHeight_, layout_), TextDamage(placed_, placed)));
    std::string out;
    if (!tile.Empty()) out = EncodePatch(Render(frame, placed, tile), tile);
    out += TerminalText(placed_, placed, false);
    placed_ = std::move(placed);
    return out;
  }

 protected:
  virtual std::string EncodeWhole(const Framebuffer& image) = 0;
  virtual std::string EncodePatch(const Framebuffer& image, const PixelRect& tile) = 0;
  // The tile a patch of `changed` (output pixels) must cover.
  virtual PixelRect Aligned(const PixelRect& changed) const = 0;

  const PictureLayout& Placement() const { return layout_; }
  int PaddedWidth() const { return paddedWidth_; }
  int PaddedHeight() const { return paddedHeight_; }

 private:
  // A run too long for the picture at whole pixels: its anchor's terminal column, its row in
  // the picture.
  struct TooLong {
    PlacedText placed;
    int column = 0;
    int y = 0;
    TextAlign align = TextAlign::First;
  };

  // A title up the side moved off the tick labels it came to cover when shrunk.
  void KeepTitlesClear(std::vector<PlacedText>& placed) const {
    for (PlacedText& title : placed) {
      if (!title.run.upwards) continue;
      const int shift = TitleClearance(title, placed, layout_.width);
      title.left += shift;
      title.area.left += shift;
      title.area.right += shift;
    }
  }

  // Runs too long for the picture, in the order of their rows, each on a free row: below the
  // picture first, then above it. Where none is left, it stays in the picture, clipped.
  void GiveFreeRows(std::vector<TooLong>& tooLong, std::vector<PlacedText>& placed) const {
    std::stable_sort(tooLong.begin(), tooLong.end(), [](const TooLong& a, const TooLong& b) { return a.y < b.y; });
    std::vector<int> freeRows;
    const int below = layout_.row + paddedHeight_ / std::max(layout_.cellHeight, 1);
    for (int row = below; row < terminal_.rows; ++row) freeRows.push_back(row);
    for (int row = layout_.row - 1; row >= 0; --row) freeRows.push_back(row);
    // The last column stays empty: a character there may wrap the line on some terminals.
    const int columns = std::max(terminal_.columns - 1, 1);
    std::size_t next = 0;
    for (TooLong& run : tooLong) {
      PlacedText& p = run.placed;
      if (next >= freeRows.size()) {
        placed.push_back(p);
        continue;
      }
      if (static_cast<int>(p.run.text.size()) > columns) p.run.text.resize(static_cast<std::size_t>(columns));
      const int length = static_cast<int>(p.run.text.size());
      p.column = std::clamp(Justified(run.column, length, run.align), 0, columns - length);
      p.row = freeRows[next++];
      p.area = {};
      placed.push_back(p);
    }
  }

  // The tile of the picture: the screen without its text shrunk, the text over it.
  Framebuffer Render(const PictureFrame& frame, const std::vector<PlacedText>& placed, const PixelRect& tile) const {
    Framebuffer image(tile.right - tile.left + 1, tile.bottom - tile.top + 1);
    const PixelRect picture = Intersection(tile, {0, 0, layout_.width - 1, layout_.height - 1});
    if (picture.Empty()) return image;
    const PixelRect within{picture.left - tile.left, picture.top - tile.top, picture.right - tile.left,
                           picture.bottom - tile.top};
    if (!textApart_) {
      Blit(Resample(frame.pixels, layout_.width, layout_.height, picture, frame.ink), image, within.left, within.top);
      return image;
    }
    Blit(Resample(WithoutText(frame), layout_.width, layout_.height, picture, frame.ink), image, within.left,
         within.top);
    for (const PlacedText& p : placed) {
      if (p.column >= 0 || Intersection(p.area, tile).Empty()) continue;
      DrawTextRun(image, p.run, p.left - tile.left, p.top - tile.top, within);
    }
    return image;
  }

  // The rows of terminal text whose runs changed (every one of them, after a wipe), written
  // again: the row cleared in black, each run in its colour.
  std::string TerminalText(const std::vector<PlacedText>& before, const std::vector<PlacedText>& after,
                           bool all) const {
    std::vector<int> rows;
    for (const auto* list : {&before, &after}) {
      for (const PlacedText& p : *list) {
        if (p.column >= 0 && std::find(rows.begin(), rows.end(), p.row) == rows.end()) rows.push_back(p.row);
      }
    }
    std::string out;
    for (int row : rows) {
      auto onRow = [row](const std::vector<PlacedText>& list) {
        std::vector<PlacedText> found;
        for (const PlacedText& p : list) {
          if (p.column >= 0 && p.row == row) found.push_back(p);
        }
        return found;
      };
      const std::vector<PlacedText> now = onRow(after);
      if (!all && now == onRow(before)) continue;
      out += sequence::MoveTo(0, row) + sequence::Sgr("0;40") + sequence::kEraseRow;
      for (const PlacedText& p : now) {
        out += sequence::MoveTo(p.column, p.row) + sequence::Sgr(sequence::ColourParameter(30, p.run.colour, false));
        out += Cp437ToUtf8(p.run.text);
      }
      out += sequence::kResetColours;
    }
    return out.empty() ? out : sequence::kSaveCursor + out + sequence::kRestoreCursor;
  }

  TerminalGeometry terminal_;
  PictureLayout layout_;
  int sourceWidth_ = 1;
  int sourceHeight_ = 1;
  int paddedWidth_ = 0;
  int paddedHeight_ = 0;
  bool textApart_ = false;
  std::vector<PlacedText> placed_;  // as last sent
};

class KittyProtocol final : public PixelProtocol {
 public:
  KittyProtocol() : crash_(EncodeKittyDelete(kKittyImageId) + sequence::kClearScreen) {}

  std::string Open() override {
    imageShown_ = false;
    return {};
  }
  std::string Close() override {
    std::string out = imageShown_ ? EncodeKittyDelete(kKittyImageId) : std::string();
    imageShown_ = false;
    return out;
  }
  std::string_view CrashBytes() const override { return crash_; }

 protected:
  std::string EncodeWhole(const Framebuffer& image) override {
    std::string out = imageShown_ ? EncodeKittyDelete(kKittyImageId) : std::string();
    imageShown_ = true;
    return out + AtCell(Placement().column, Placement().row, EncodeKittyImage(image, VgaPalette(), kKittyImageId));
  }
  std::string EncodePatch(const Framebuffer& image, const PixelRect& tile) override {
    return EncodeKittyEdit(image, tile.left, tile.top, VgaPalette(), kKittyImageId);
  }
  // Kitty edits any rectangle of the image.
  PixelRect Aligned(const PixelRect& changed) const override {
    return Intersection(changed, {0, 0, PaddedWidth() - 1, PaddedHeight() - 1});
  }

 private:
  std::string crash_;
  bool imageShown_ = false;
};

class SixelProtocol final : public PixelProtocol {
 public:
  SixelProtocol() : crash_(std::string(sequence::kSixelCursorBelow) + sequence::kClearScreen) {}

  std::string Open() override { return sequence::kSixelCursorBeside; }
  std::string Close() override { return sequence::kSixelCursorBelow; }
  std::string_view CrashBytes() const override { return crash_; }

 protected:
  std::string EncodeWhole(const Framebuffer& image) override {
    return AtCell(Placement().column, Placement().row, EncodeSixel(image, VgaPalette()));
  }
  std::string EncodePatch(const Framebuffer& image, const PixelRect& tile) override {
    return AtCell(Placement().column + tile.left / Placement().cellWidth, Placement().row + tile.top / Placement().cellHeight,
                  EncodeSixel(image, VgaPalette()));
  }
  // A sixel image starts at a cell's corner: whole cells, and whole bands, with the picture's
  // own pixels in the overhang.
  PixelRect Aligned(const PixelRect& changed) const override {
    if (changed.Empty()) return changed;
    const int cw = Placement().cellWidth;
    const int ch = Placement().cellHeight;
    PixelRect tile = changed;
    tile.left = tile.left / cw * cw;
    tile.top = tile.top / ch * ch;
    tile.right = std::min((tile.right / cw + 1) * cw, PaddedWidth()) - 1;
    tile.bottom = std::min((tile.bottom / ch + 1) * ch, PaddedHeight()) - 1;
    const int bands = (tile.bottom - tile.top + kSixelBandRows) / kSixelBandRows;
    tile.bottom = std::min(tile.top + bands * kSixelBandRows, PaddedHeight()) - 1;
    return tile;
  }

 private:
  std::string crash_;
};

}  // namespace

std::unique_ptr<PictureProtocol> MakeKittyProtocol() { return std::make_unique<KittyProtocol>(); }
std::unique_ptr<PictureProtocol> MakeSixelProtocol() { return std::make_unique<SixelProtocol>(); }

}  // namespace platform
