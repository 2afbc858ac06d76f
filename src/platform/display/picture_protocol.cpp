#include "platform/display/picture_protocol.h"

#include <algorithm>

#include "platform/display/protocol_parts.h"
#include "platform/terminal_sequences.h"

namespace platform {

PixelRect Unite(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

PixelRect OutputTile(const PixelRect& changed, int sourceWidth, int sourceHeight, const PictureLayout& layout) {
  if (changed.Empty()) return {};
  const Span xs = OutputSpan(changed.left, changed.right, sourceWidth, layout.width);
  const Span ys = OutputSpan(changed.top, changed.bottom, sourceHeight, layout.height);
  return {xs.first, ys.first, xs.last, ys.last};
}

std::vector<PixelRect> TextDamage(const std::vector<PlacedText>& before, const std::vector<PlacedText>& after) {
  std::vector<PixelRect> damage;
  auto missingFrom = [&](const std::vector<PlacedText>& from, const std::vector<PlacedText>& other) {
    for (const PlacedText& placed : from) {
      if (!placed.area.Empty() && std::find(other.begin(), other.end(), placed) == other.end()) {
        damage.push_back(placed.area);
      }
    }
  };
  missingFrom(before, after);
  missingFrom(after, before);
  return damage;
}

int64_t Area(const PixelRect& rect) {
  return rect.Empty() ? 0 : int64_t{rect.right - rect.left + 1} * (rect.bottom - rect.top + 1);
}

std::vector<PixelRect> Merged(std::vector<PixelRect> rects, int64_t overhead) {
  std::erase_if(rects, [](const PixelRect& rect) { return rect.Empty(); });
  // Changes scattered all over (a new picture drawn over the old) go as one rectangle: no
  // patch is then much smaller, and joining them pair by pair would cost more than it saves.
  constexpr std::size_t kMostApart = 64;
  if (rects.size() > kMostApart) {
    PixelRect all;
    for (const PixelRect& rect : rects) all = Unite(all, rect);
    return {all};
  }
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rects.size() && !joined; ++i) {
      for (std::size_t j = i + 1; j < rects.size() && !joined; ++j) {
        const PixelRect both = Unite(rects[i], rects[j]);
        const bool overlap = !Intersection(rects[i], rects[j]).Empty();
        if (overlap || Area(both) <= Area(rects[i]) + Area(rects[j]) + overhead) {
          rects[i] = both;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
      }
    }
  }
  return rects;
}

PixelRect WholeCells(const PixelRect& rect, int cellWidth, int cellHeight, int width, int height) {
  if (rect.Empty()) return rect;
  const PixelRect cells{rect.left / cellWidth * cellWidth, rect.top / cellHeight * cellHeight,
                        (rect.right / cellWidth + 1) * cellWidth - 1, (rect.bottom / cellHeight + 1) * cellHeight - 1};
  return Intersection(cells, {0, 0, width - 1, height - 1});
}

Framebuffer WithoutText(const PictureFrame& frame) {
  Framebuffer pixels = frame.pixels;
  EraseText(pixels, frame.text);
  return pixels;
}

int TitleClearance(const PlacedText& title, const std::vector<PlacedText>& placed, int width) {
  PixelRect area = title.area;
  for (int attempt = 0; attempt < 4; ++attempt) {
    PixelRect covered;
    for (const PlacedText& other : placed) {
      if (&other == &title || other.run.upwards || other.area.Empty()) continue;
      if (!Intersection(other.area, area).Empty()) covered = Unite(covered, other.area);
    }
    if (covered.Empty()) return area.left - title.area.left;
    const int size = area.right - area.left + 1;
    const int left = covered.left - size >= 0 ? covered.left - size : covered.right + 1;
    if (left + size > width) return 0;
    area.right += left - area.left;
    area.left = left;
  }
  return 0;
}

int Justified(int anchor, int size, TextAlign align) {
  switch (align) {
    case TextAlign::First: return anchor;
    case TextAlign::Middle: return anchor - size / 2;
    case TextAlign::Last: return anchor - size + 1;
  }
  return anchor;
}

bool Shrunk(const PictureLayout& layout, int sourceWidth, int sourceHeight) {
  return layout.width < sourceWidth || layout.height < sourceHeight || layout.width % sourceWidth != 0 ||
         layout.height % sourceHeight != 0;
}

std::string AtCell(int column, int row, const std::string& image) {
  return sequence::kSaveCursor + sequence::MoveTo(column, row) + image + sequence::kRestoreCursor;
}

std::unique_ptr<PictureProtocol> MakePictureProtocol(PresenterKind kind, BlockGlyphs glyphs, KittyPatches patches) {
  switch (kind) {
    case PresenterKind::Kitty: return MakeKittyProtocol(patches);
    case PresenterKind::Sixel: return MakeSixelProtocol();
    case PresenterKind::Blocks: break;
  }
  return MakeBlocksProtocol(glyphs);
}

}  // namespace platform
