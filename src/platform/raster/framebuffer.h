#pragma once
// The picture memory of the graphics screen: width x height pixels, each a palette index
// 0-15 (one byte per pixel, the high nibble always 0). It only stores pixels and remembers
// which rectangle changed since the display last looked; all drawing state lives in
// Graphics.

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

// A rectangle of pixels, inclusive on all four sides; empty when right < left or bottom < top.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  bool Empty() const { return right < left || bottom < top; }
  bool operator==(const PixelRect&) const = default;
};

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// The standard 16 colours of the VGA text and 16-colour graphics modes.
const std::array<Rgb, 16>& VgaPalette();

class Framebuffer {
 public:
  static constexpr int kDefaultWidth = 640;
  static constexpr int kDefaultHeight = 480;
  static constexpr int kMaxSide = 32767;

  // Throws std::invalid_argument unless 1 <= width, height <= kMaxSide. All pixels 0.
  explicit Framebuffer(int width = kDefaultWidth, int height = kDefaultHeight);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height_);
  }

  // Outside the framebuffer reads as 0.
  uint8_t Pixel(int x, int y) const { return Contains(x, y) ? pixels_[Index(x, y)] : 0; }
  // Writes outside the framebuffer are dropped. Only the low four bits of colour are kept.
  void SetPixel(int x, int y, uint8_t colour) {
    if (!Contains(x, y)) return;
    pixels_[Index(x, y)] = colour & 0x0F;
    Touch(x, y, x, y);
  }
  void XorPixel(int x, int y, uint8_t colour) {
    if (!Contains(x, y)) return;
    pixels_[Index(x, y)] ^= colour & 0x0F;
    Touch(x, y, x, y);
  }
  // Fills the part of rect that lies inside the framebuffer.
  void Fill(PixelRect rect, uint8_t colour);
  void Clear() { Fill(Bounds(), 0); }

  PixelRect Bounds() const { return {0, 0, width_ - 1, height_ - 1}; }
  // A bit (1 << colour) for each colour in rows [top, bottom] (which must lie inside).
  unsigned ColoursIn(int top, int bottom) const;
  // Row y (0 <= y < Height()), Width() bytes; for readers such as the display and the PNG writer.
  const uint8_t* Row(int y) const { return pixels_.data() + Index(0, y); }
  // For rasterisers that have clipped already: they write through the row, keep to the low
  // four bits, and report the rectangle they wrote (which must lie inside the framebuffer).
  uint8_t* MutableRow(int y) { return pixels_.data() + Index(0, y); }
  void MarkWritten(const PixelRect& rect) {
    if (!rect.Empty()) Touch(rect.left, rect.top, rect.right, rect.bottom);
  }

  // The smallest rectangle holding every pixel written since the last ResetDamage (written,
  // not necessarily changed). Empty when nothing was written.
  PixelRect Damage() const { return damage_; }
  void ResetDamage() { damage_ = PixelRect{}; }

  bool operator==(const Framebuffer& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
  }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  void Touch(int left, int top, int right, int bottom) {
    if (damage_.Empty()) {
      damage_ = {left, top, right, bottom};
      return;
    }
    if (left < damage_.left) damage_.left = left;
    if (top < damage_.top) damage_.top = top;
    if (right > damage_.right) damage_.right = right;
    if (bottom > damage_.bottom) damage_.bottom = bottom;
  }

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  PixelRect damage_;
};

}  // namespace platform
