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
    std::string out = textApart_ ? EncodeWhole(Render(frame, placed, {0, 0, paddedWidth_ - 1, paddedHeight_ - 1}))
                                 : EncodeMultiple(frame);
    out += TerminalText(placed_, placed, true);
    placed_ = std::move(placed);
    return out;
  }

  std::string Patch(const PictureFrame& frame, const std::vector<PixelRect>& changed) override {
    if (Crowded()) return Whole(frame);
    std::vector<PlacedText> placed = PlaceText(frame);
    std::vector<PixelRect> tiles = TextDamage(placed_, placed);
    for (const PixelRect& rect : changed) tiles.push_back(OutputTile(rect, sourceWidth_, sourceHeight_, layout_));
    // Whole cells: a terminal shows its own background in the part of a cell an image leaves.
    for (PixelRect& tile : tiles) {
      tile = WholeCells(tile, layout_.cellWidth, layout_.cellHeight, paddedWidth_, paddedHeight_);
    }
    // One more patch costs its command and colours, about four cells' worth.
    tiles = Settled(Merged(std::move(tiles), 4 * int64_t{layout_.cellWidth} * layout_.cellHeight));
    std::string out;
    for (const PixelRect& tile : tiles) out += EncodePatch(Render(frame, placed, tile), tile);
    out += TerminalText(placed_, placed, false);
    placed_ = std::move(placed);
    return out;
  }

 protected:
  virtual std::string EncodeWhole(const Framebuffer& image) = 0;
  // The screen at a whole multiple of its size (its text in its pixels), padded to whole cells.
  virtual std::string EncodeMultiple(const PictureFrame& frame) {
    return EncodeWhole(Render(frame, {}, {0, 0, paddedWidth_ - 1, paddedHeight_ - 1}));
  }
  int Multiple() const { return layout_.width / sourceWidth_; }
  // `tile` (whole cells of the padded picture) of the picture, at its place.
  virtual std::string EncodePatch(const Framebuffer& image, const PixelRect& tile) = 0;
  // The tiles of one patch as the protocol sends them (some grow to cover what an earlier
  // patch left on the screen).
  virtual std::vector<PixelRect> Settled(std::vector<PixelRect> tiles) { return tiles; }
  // Patches have piled up: the next change goes as the whole picture.
  virtual bool Crowded() const { return false; }

  const PictureLayout& Placement() const { return layout_; }
  int PaddedWidth() const { return paddedWidth_; }
  int PaddedHeight() const { return paddedHeight_; }
  // The cell of the tile's top-left corner.
  int ColumnOf(const PixelRect& tile) const { return layout_.column + tile.left / layout_.cellWidth; }
  int RowOf(const PixelRect& tile) const { return layout_.row + tile.top / layout_.cellHeight; }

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

// kitty edits the rectangles of its image in place (a=f). A terminal that ignores such edits
// gets each patch as an image of its own, placed over the picture at its cell; a patch that
// would overlap one still shown grows to cover it and takes its place, so none lies over
// another and the order they are drawn in does not matter.
class KittyProtocol final : public PixelProtocol {
 public:
  explicit KittyProtocol(KittyPatches patches)
      : patches_(patches),
        crash_((patches == KittyPatches::FrameEdits ? EncodeKittyDelete(kKittyImageId) : EncodeKittyDeleteAll()) +
               sequence::kClearScreen) {}

  std::string Open() override {
    imageShown_ = false;
    return {};
  }
  std::string Close() override {
    std::string out = imageShown_ ? EncodeKittyDelete(kKittyImageId) : std::string();
    imageShown_ = false;
    return out + DeletePatches();
  }
  std::string_view CrashBytes() const override { return crash_; }

 protected:
  std::string EncodeWhole(const Framebuffer& image) override {
    return Replaced(EncodeKittyImage(image, VgaPalette(), kKittyImageId));
  }
  std::string EncodeMultiple(const PictureFrame& frame) override {
    return Replaced(
        EncodeKittyScaledImage(frame.pixels, Multiple(), PaddedWidth(), PaddedHeight(), VgaPalette(), kKittyImageId));
  }
  std::string EncodePatch(const Framebuffer& image, const PixelRect& tile) override {
    if (patches_ == KittyPatches::FrameEdits) {
      return EncodeKittyEdit(image, tile.left, tile.top, VgaPalette(), kKittyImageId);
    }
    const int id = NextPatchId();
    std::string out = AtCell(ColumnOf(tile), RowOf(tile), EncodeKittyPatchImage(image, VgaPalette(), id));
    std::erase_if(shownPatches_, [&](const ShownPatch& patch) {
      if (Intersection(patch.tile, tile) != patch.tile) return false;
      out += EncodeKittyDelete(patch.id);
      return true;
    });
    shownPatches_.push_back({id, tile});
    return out;
  }
  std::vector<PixelRect> Settled(std::vector<PixelRect> tiles) override {
    if (patches_ == KittyPatches::FrameEdits) return tiles;
    for (bool grown = true; grown;) {
      grown = false;
      for (PixelRect& tile : tiles) {
        for (const ShownPatch& patch : shownPatches_) {
          if (Intersection(patch.tile, tile).Empty() || Unite(patch.tile, tile) == tile) continue;
          tile = Unite(patch.tile, tile);
          grown = true;
        }
      }
      tiles = Merged(std::move(tiles), 0);
    }
    return tiles;
  }
  bool Crowded() const override { return shownPatches_.size() >= kMostPatches; }

 private:
  struct ShownPatch {
    int id = 0;
    PixelRect tile;
  };
  // Beyond this many patches shown the whole picture goes again, which takes them away.
  static constexpr std::size_t kMostPatches = 32;
  // Patch images take the ids after the picture's.
  static constexpr int kFirstPatchId = kKittyImageId + 1;
  static constexpr int kLastPatchId = kKittyImageId + 4096;

  // The picture sent whole in place of the one shown and of every patch over it.
  std::string Replaced(const std::string& image) {
    std::string out = imageShown_ ? EncodeKittyDelete(kKittyImageId) : std::string();
    imageShown_ = true;
    out += AtCell(Placement().column, Placement().row, image);
    return out + DeletePatches();
  }

  std::string DeletePatches() {
    std::string out;
    for (const ShownPatch& patch : shownPatches_) out += EncodeKittyDelete(patch.id);
    shownPatches_.clear();
    return out;
  }

  int NextPatchId() {
    const int id = nextPatchId_;
    nextPatchId_ = nextPatchId_ == kLastPatchId ? kFirstPatchId : nextPatchId_ + 1;
    return id;
  }

  KittyPatches patches_;
  std::string crash_;
  bool imageShown_ = false;
  std::vector<ShownPatch> shownPatches_;
  int nextPatchId_ = kFirstPatchId;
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
  // A sixel image starts at its cell's corner; being whole cells, it ends at one too, its last
  // band cut short where the cell height is no multiple of six.
  std::string EncodePatch(const Framebuffer& image, const PixelRect& tile) override {
    return AtCell(ColumnOf(tile), RowOf(tile), EncodeSixel(image, VgaPalette()));
  }

 private:
  std::string crash_;
};

}  // namespace

std::unique_ptr<PictureProtocol> MakeKittyProtocol(KittyPatches patches) {
  return std::make_unique<KittyProtocol>(patches);
}
std::unique_ptr<PictureProtocol> MakeSixelProtocol() { return std::make_unique<SixelProtocol>(); }

}  // namespace platform
