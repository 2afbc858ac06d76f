#include "platform/display/picture_presenter.h"

#include <algorithm>
#include <cstring>

#include "platform/display/block_encoder.h"
#include "platform/display/kitty_encoder.h"
#include "platform/display/sixel_encoder.h"

namespace platform {

namespace {

constexpr int kSixelBand = 6;
// The screen cleared in black, the graphics screen's background, whatever the terminal's own
// background colour (xterm's is white); then the default colours again.
constexpr char kWipe[] = "\x1b[0;40m\x1b[2J\x1b[0m";
// Sixel images leave the cursor beside their last row instead of below it, so that an
// image ending near the bottom never scrolls the screen.
constexpr char kSixelCursorBeside[] = "\x1b[?8452h";
constexpr char kSixelCursorBelow[] = "\x1b[?8452l";

PixelRect Unite(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The smallest rectangle inside `within` holding every pixel where the two pictures differ.
PixelRect Differences(const Framebuffer& a, const Framebuffer& b, const PixelRect& within) {
  PixelRect found;
  for (int y = within.top; y <= within.bottom; ++y) {
    const uint8_t* ra = a.Row(y);
    const uint8_t* rb = b.Row(y);
    int left = within.left;
    while (left <= within.right && ra[left] == rb[left]) ++left;
    if (left > within.right) continue;
    int right = within.right;
    while (ra[right] == rb[right]) --right;
    found = Unite(found, {left, y, right, y});
  }
  return found;
}

void CopyRect(const Framebuffer& from, Framebuffer& to, const PixelRect& rect) {
  for (int y = rect.top; y <= rect.bottom; ++y) {
    const auto count = static_cast<std::size_t>(rect.right - rect.left + 1);
    std::memcpy(to.MutableRow(y) + rect.left, from.Row(y) + rect.left, count);
  }
}

}  // namespace

PicturePresenter::PicturePresenter(PresenterSettings settings, TerminalGeometry geometry)
    : settings_(settings), geometry_(geometry) {}

bool PicturePresenter::Downsampled() const {
  return layout_.width < shown_.Width() || layout_.height < shown_.Height() || layout_.width % shown_.Width() != 0 ||
         layout_.height % shown_.Height() != 0;
}

std::string PicturePresenter::Placed(int column, int row, const std::string& image) const {
  // Save and restore the cursor around the image, so nothing else sees it move.
  return "\x1b" "7\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H' + image + "\x1b" "8";
}

std::string PicturePresenter::Whole(const Framebuffer& picture) {
  shown_ = picture;
  shown_.ResetDamage();
  pending_ = {};
  changedSinceWhole_ = 0;
  layout_ = settings_.kind == PresenterKind::Blocks
                ? LayoutBlocks(picture.Width(), picture.Height(), geometry_, settings_.glyphs)
                : LayoutPixels(picture.Width(), picture.Height(), geometry_);
  ink_ = InkOrderOf(picture);
  if (layout_.Empty()) return {};
  const Framebuffer image =
      Resample(picture, layout_.width, layout_.height, {0, 0, layout_.width - 1, layout_.height - 1}, ink_);
  switch (settings_.kind) {
    case PresenterKind::Kitty: {
      std::string out = kittyImage_ ? EncodeKittyDelete(kImageId) : std::string();
      kittyImage_ = true;
      return out + Placed(layout_.column, layout_.row, EncodeKittyImage(image, VgaPalette(), kImageId));
    }
    case PresenterKind::Sixel: return Placed(layout_.column, layout_.row, EncodeSixel(image, VgaPalette()));
    case PresenterKind::Blocks: return EncodeBlocks(image, layout_.column, layout_.row, settings_.glyphs, ink_);
  }
  return {};
}

PixelRect PicturePresenter::Tile(const PixelRect& changed) const {
  const Span xs = OutputSpan(changed.left, changed.right, shown_.Width(), layout_.width);
  const Span ys = OutputSpan(changed.top, changed.bottom, shown_.Height(), layout_.height);
  PixelRect tile{xs.first, ys.first, xs.last, ys.last};
  if (settings_.kind == PresenterKind::Kitty) return tile;  // kitty edits any rectangle
  // Sixel and blocks start at a cell's corner: whole cells, and for sixel whole bands, with
  // the picture's own pixels in the overhang.
  const int cw = layout_.cellWidth;
  const int ch = layout_.cellHeight;
  tile.left = tile.left / cw * cw;
  tile.top = tile.top / ch * ch;
  tile.right = std::min((tile.right / cw + 1) * cw, layout_.width) - 1;
  tile.bottom = std::min((tile.bottom / ch + 1) * ch, layout_.height) - 1;
  if (settings_.kind == PresenterKind::Sixel) {
    const int bands = (tile.bottom - tile.top + kSixelBand) / kSixelBand;
    tile.bottom = std::min(tile.top + bands * kSixelBand, layout_.height) - 1;
  }
  return tile;
}

std::string PicturePresenter::Part(const Framebuffer& picture, const PixelRect& changed) {
  const PixelRect tile = Tile(changed);
  const Framebuffer image = Resample(picture, layout_.width, layout_.height, tile, ink_);
  switch (settings_.kind) {
    case PresenterKind::Kitty: return EncodeKittyEdit(image, tile.left, tile.top, VgaPalette(), kImageId);
    case PresenterKind::Sixel:
      return Placed(layout_.column + tile.left / layout_.cellWidth, layout_.row + tile.top / layout_.cellHeight,
                    EncodeSixel(image, VgaPalette()));
    case PresenterKind::Blocks:
      return EncodeBlocks(image, layout_.column + tile.left / layout_.cellWidth,
                          layout_.row + tile.top / layout_.cellHeight, settings_.glyphs, ink_);
  }
  return {};
}

std::string PicturePresenter::Begin(Framebuffer& picture, int64_t nowMs) {
  showing_ = true;
  kittyImage_ = false;
  lastUpdateMs_ = nowMs;
  std::string out = kWipe;
  if (settings_.kind == PresenterKind::Sixel) out += kSixelCursorBeside;
  out += Whole(picture);
  picture.ResetDamage();
  return out;
}

std::string PicturePresenter::Update(Framebuffer& picture, int64_t nowMs) {
  if (!showing_) return {};
  pending_ = Unite(pending_, picture.Damage());
  picture.ResetDamage();
  if (pending_.Empty() || nowMs - lastUpdateMs_ < settings_.intervalMs) return {};
  if (picture.Width() != shown_.Width() || picture.Height() != shown_.Height()) {
    lastUpdateMs_ = nowMs;
    return kWipe + Whole(picture);
  }
  const PixelRect changed = Differences(picture, shown_, pending_);
  pending_ = {};
  if (changed.Empty() || layout_.Empty()) return {};
  lastUpdateMs_ = nowMs;
  CopyRect(picture, shown_, changed);
  // Which colour wins a shrunk pixel depends on the whole picture: when much of it changed,
  // the order is counted again, and if it is another, every pixel may be, so the whole picture
  // goes again. Not for small changes: a blinking cursor may tip two colours of nearly equal
  // count back and forth, and the whole picture would go with every blink.
  if (Downsampled()) {
    changedSinceWhole_ += int64_t{changed.right - changed.left + 1} * (changed.bottom - changed.top + 1);
    if (changedSinceWhole_ * 4 > int64_t{shown_.Width()} * shown_.Height()) {
      changedSinceWhole_ = 0;
      if (InkOrderOf(picture) != ink_) return Whole(picture);
    }
  }
  return Part(picture, changed);
}

std::optional<int64_t> PicturePresenter::DueAt() const {
  if (!showing_ || pending_.Empty()) return std::nullopt;
  return lastUpdateMs_ + settings_.intervalMs;
}

std::string PicturePresenter::Resize(Framebuffer& picture, const TerminalGeometry& geometry, int64_t nowMs) {
  geometry_ = geometry;
  if (!showing_) return {};
  lastUpdateMs_ = nowMs;
  std::string out = kWipe + Whole(picture);
  picture.ResetDamage();
  return out;
}

std::string PicturePresenter::End() {
  if (!showing_) return {};
  showing_ = false;
  std::string out;
  if (kittyImage_) out += EncodeKittyDelete(kImageId);
  kittyImage_ = false;
  if (settings_.kind == PresenterKind::Sixel) out += kSixelCursorBelow;
  return out + kWipe;
}

}  // namespace platform
