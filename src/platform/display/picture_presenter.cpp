#include "platform/display/picture_presenter.h"

#include <algorithm>
#include <cstring>

#include "platform/display/protocol_parts.h"
#include "platform/terminal_sequences.h"

namespace platform {

namespace {

// Unchanged pixels between two changes that keep them apart, along a row and down a column.
constexpr int kApart = 8;

// The pixels where the two pictures differ, inside `within`, as rectangles that hold them:
// a change far from the others (the cursor's old place, its new one, the read-out line) gets
// one of its own. Changes closer than kApart share one.
std::vector<PixelRect> Differences(const Framebuffer& a, const Framebuffer& b, const PixelRect& within) {
  std::vector<PixelRect> found;
  for (int y = within.top; y <= within.bottom; ++y) {
    const uint8_t* ra = a.Row(y);
    const uint8_t* rb = b.Row(y);
    for (int x = within.left; x <= within.right;) {
      if (ra[x] == rb[x]) {
        ++x;
        continue;
      }
      // A run of changes with gaps shorter than kApart.
      const int left = x;
      int right = x;
      for (int gap = 0; x <= within.right && gap <= kApart; ++x) {
        if (ra[x] != rb[x]) {
          right = x;
          gap = 0;
        } else {
          ++gap;
        }
      }
      const PixelRect run{left, y, right, y};
      auto near = std::find_if(found.begin(), found.end(), [&](const PixelRect& r) {
        return r.bottom + kApart >= y && r.left <= right + kApart && left <= r.right + kApart;
      });
      if (near == found.end()) {
        found.push_back(run);
      } else {
        *near = Unite(*near, run);
      }
    }
  }
  return Merged(std::move(found), 0);
}

void CopyRect(const Framebuffer& from, Framebuffer& to, const PixelRect& rect) {
  for (int y = rect.top; y <= rect.bottom; ++y) {
    const auto count = static_cast<std::size_t>(rect.right - rect.left + 1);
    std::memcpy(to.MutableRow(y) + rect.left, from.Row(y) + rect.left, count);
  }
}

}  // namespace

PicturePresenter::PicturePresenter(PresenterSettings settings, TerminalGeometry geometry, const TextLayer* text)
    : settings_(settings),
      geometry_(geometry),
      text_(text),
      protocol_(MakePictureProtocol(settings.kind, settings.glyphs, settings.kittyPatches)) {}

bool PicturePresenter::Downsampled() const { return Shrunk(layout_, shown_.Width(), shown_.Height()); }

std::string PicturePresenter::Whole(const Framebuffer& picture) {
  shown_ = picture;
  shown_.ResetDamage();
  pending_ = {};
  changedSinceWhole_ = 0;
  layout_ = protocol_->Layout(picture.Width(), picture.Height(), geometry_);
  ink_ = InkOrderOf(picture);
  if (layout_.Empty()) return {};
  const FrameText text = TextNow();
  return protocol_->Whole({picture, text.runs, text.marks, ink_});
}

std::string PicturePresenter::Part(const Framebuffer& picture, const std::vector<PixelRect>& changed) {
  const FrameText text = TextNow();
  return protocol_->Patch({picture, text.runs, text.marks, ink_}, changed);
}

Framebuffer PicturePresenter::Picture(const Framebuffer& picture) const {
  const FrameText text = TextNow();
  return protocol_->Picture({picture, text.runs, text.marks, ink_});
}

PicturePresenter::FrameText PicturePresenter::TextNow() const {
  if (text_ == nullptr) return {};
  return {text_->Runs(), text_->Marks()};
}

std::string PicturePresenter::Begin(Framebuffer& picture, int64_t nowMs) {
  showing_ = true;
  lastUpdateMs_ = nowMs;
  std::string out = sequence::kWipe + protocol_->Open();
  out += Whole(picture);
  picture.ResetDamage();
  return out;
}

std::string PicturePresenter::Update(Framebuffer& picture, int64_t nowMs) { return Send(picture, nowMs, false); }

std::string PicturePresenter::Flush(Framebuffer& picture, int64_t nowMs) { return Send(picture, nowMs, true); }

std::string PicturePresenter::Send(Framebuffer& picture, int64_t nowMs, bool now) {
  if (!showing_) return {};
  pending_ = Unite(pending_, picture.Damage());
  picture.ResetDamage();
  if (pending_.Empty() || (!now && nowMs - lastUpdateMs_ < settings_.intervalMs)) return {};
  if (picture.Width() != shown_.Width() || picture.Height() != shown_.Height()) {
    lastUpdateMs_ = nowMs;
    return sequence::kWipe + Whole(picture);
  }
  const std::vector<PixelRect> changed = Differences(picture, shown_, pending_);
  pending_ = {};
  if (changed.empty() || layout_.Empty()) return {};
  lastUpdateMs_ = nowMs;
  for (const PixelRect& rect : changed) CopyRect(picture, shown_, rect);
  // Which colour wins a shrunk pixel depends on the whole picture: when much of it changed,
  // the order is counted again, and if it is another, every pixel may be, so the whole picture
  // goes again. Not for small changes: a blinking cursor may tip two colours of nearly equal
  // count back and forth, and the whole picture would go with every blink.
  if (Downsampled()) {
    for (const PixelRect& rect : changed) changedSinceWhole_ += Area(rect);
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
  std::string out = sequence::kWipe + Whole(picture);
  picture.ResetDamage();
  return out;
}

std::string PicturePresenter::End() {
  if (!showing_) return {};
  showing_ = false;
  return protocol_->Close() + sequence::kWipe;
}

}  // namespace platform
