#include "platform/raster/graphics_raster.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Products of two line extents (each up to about 2^33) need more than 64 bits.
__extension__ typedef __int128 Wide;

Wide CeilDiv(Wide numerator, Wide denominator) {  // denominator > 0
  if (numerator >= 0) return (numerator + denominator - 1) / denominator;
  return -((-numerator) / denominator);
}

int64_t Sign(int64_t v) { return (v > 0) - (v < 0); }
int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// A one-pixel line. Step i (0 .. major) moves i pixels along the major axis and
// k(i) = floor((2 i minor + major) / (2 major)) pixels along the other: i x minor / major
// rounded half up. The steps whose pixel lies inside the clip form one interval, found from
// that formula, so the loop only visits pixels inside the clip.
void RasterThinLine(Framebuffer& framebuffer, const PixelRect& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                    uint8_t colour, uint16_t pattern) {
  const bool xMajor = Abs(x2 - x1) >= Abs(y2 - y1);
  // Always stepped from the end with the smaller major coordinate, so that a line and its
  // reverse have the same pixels; the pattern still starts at (x1, y1).
  const bool reversed = xMajor ? x2 < x1 : y2 < y1;
  if (reversed) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t dx = x2 - x1;
  const int64_t dy = y2 - y1;
  const int64_t m0 = xMajor ? x1 : y1;
  const int64_t n0 = xMajor ? y1 : x1;
  const int64_t sn = Sign(xMajor ? dy : dx);
  const int64_t major = Abs(xMajor ? dx : dy);
  const int64_t minor = Abs(xMajor ? dy : dx);
  const int64_t mLow = xMajor ? clip.left : clip.top;
  const int64_t mHigh = xMajor ? clip.right : clip.bottom;
  const int64_t nLow = xMajor ? clip.top : clip.left;
  const int64_t nHigh = xMajor ? clip.bottom : clip.right;

  // Steps whose major coordinate lies in the clip.
  Wide first = mLow - m0;
  Wide last = mHigh - m0;
  first = std::max<Wide>(first, 0);
  last = std::min<Wide>(last, major);
  if (first > last) return;

  // Minor offsets k whose coordinate lies in the clip, turned into steps.
  const Wide kLow = sn >= 0 ? nLow - n0 : n0 - nHigh;
  const Wide kHigh = sn >= 0 ? nHigh - n0 : n0 - nLow;
  if (minor == 0) {
    if (kLow > 0 || kHigh < 0) return;
  } else {
    first = std::max(first, CeilDiv(2 * Wide{major} * kLow - major, 2 * Wide{minor}));
    last = std::min(last, CeilDiv(2 * Wide{major} * (kHigh + 1) - major, 2 * Wide{minor}) - 1);
    if (first > last) return;
  }

  const auto start = static_cast<int64_t>(first);
  const auto end = static_cast<int64_t>(last);
  const int64_t twoMajor = 2 * major;
  int64_t k = 0;
  int64_t remainder = 0;
  if (major > 0) {
    const Wide numerator = 2 * Wide{start} * minor + major;
    k = static_cast<int64_t>(numerator / twoMajor);
    remainder = static_cast<int64_t>(numerator % twoMajor);
  }

  // Every pixel from here on is inside the clip: walk the rows directly.
  const int64_t kEnd = major > 0 ? static_cast<int64_t>((2 * Wide{end} * minor + major) / twoMajor) : 0;
  const int64_t mFirst = m0 + start, mLast = m0 + end;
  const int64_t nFirst = n0 + sn * k, nLast = n0 + sn * kEnd;
  const int64_t xFirst = xMajor ? mFirst : std::min(nFirst, nLast);
  const int64_t xLast = xMajor ? mLast : std::max(nFirst, nLast);
  const int64_t yFirst = xMajor ? std::min(nFirst, nLast) : mFirst;
  const int64_t yLast = xMajor ? std::max(nFirst, nLast) : mLast;
  framebuffer.MarkWritten({static_cast<int>(xFirst), static_cast<int>(yFirst), static_cast<int>(xLast),
                           static_cast<int>(yLast)});
  const int64_t stride = framebuffer.Width();
  const int64_t majorStep = xMajor ? 1 : stride;
  const int64_t minorStep = xMajor ? sn * stride : sn;
  const int64_t x = xMajor ? mFirst : nFirst;
  const int64_t y = xMajor ? nFirst : mFirst;
  uint8_t* const pixels = framebuffer.MutableRow(0);
  int64_t at = y * stride + x;
  const uint8_t ink = colour & 0x0F;
  const int64_t twoMinor = 2 * minor;
  for (int64_t i = start; i <= end; ++i) {
    const int64_t fromStart = reversed ? major - i : i;
    if ((pattern >> (15 - (fromStart & 15))) & 1) pixels[at] = ink;
    at += majorStep;
    remainder += twoMinor;
    if (remainder >= twoMajor) {
      remainder -= twoMajor;
      at += minorStep;
    }
  }
}

}  // namespace

void RasterLine(Framebuffer& framebuffer, const PixelRect& requestedClip, int64_t x1, int64_t y1, int64_t x2,
                int64_t y2, const LinePen& pen) {
  const PixelRect bounds = framebuffer.Bounds();
  const PixelRect clip{std::max(requestedClip.left, bounds.left), std::max(requestedClip.top, bounds.top),
                       std::min(requestedClip.right, bounds.right), std::min(requestedClip.bottom, bounds.bottom)};
  if (clip.Empty()) return;
  if (!pen.thick) {
    RasterThinLine(framebuffer, clip, x1, y1, x2, y2, pen.colour, pen.pattern);
    return;
  }
  const bool xMajor = Abs(x2 - x1) >= Abs(y2 - y1);
  for (int64_t offset = -1; offset <= 1; ++offset) {
    if (xMajor) {
      RasterThinLine(framebuffer, clip, x1, y1 + offset, x2, y2 + offset, pen.colour, pen.pattern);
    } else {
      RasterThinLine(framebuffer, clip, x1 + offset, y1, x2 + offset, y2, pen.colour, pen.pattern);
    }
  }
}

void RasterFill(Framebuffer& framebuffer, const PixelRect& clip, int64_t left, int64_t top, int64_t right,
                int64_t bottom, uint8_t colour) {
  left = std::max<int64_t>(left, clip.left);
  top = std::max<int64_t>(top, clip.top);
  right = std::min<int64_t>(right, clip.right);
  bottom = std::min<int64_t>(bottom, clip.bottom);
  if (left > right || top > bottom) return;
  framebuffer.Fill({static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)},
                   colour);
}

void RasterText(Framebuffer& framebuffer, const PixelRect& clip, int64_t left, int64_t top, std::string_view text,
                const TextPen& pen) {
  if (clip.Empty() || pen.font == nullptr) return;
  const int64_t size = pen.size;
  ForEachTextInk(left, top, text, pen, clip, [&](int64_t x, int64_t y) {
    RasterFill(framebuffer, clip, x, y, x + size - 1, y + size - 1, pen.colour);
  });
}

}  // namespace platform
