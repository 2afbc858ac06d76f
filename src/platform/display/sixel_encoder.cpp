#include "platform/display/sixel_encoder.h"

#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr int kBand = kSixelBandRows;

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

// Colour levels are percentages in sixel, rounded to the nearest.
int Percent(uint8_t level) { return (level * 100 + 127) / 255; }

// One colour's row of sixel characters, runs of four or more as "!count" and the unset
// tail left out (the next "$" returns to the band's start anyway).
void AppendRow(std::string& out, const uint8_t* bits, int width) {
  int end = width;
  while (end > 0 && bits[end - 1] == 0) --end;
  for (int x = 0; x < end;) {
    int run = 1;
    while (x + run < end && bits[x + run] == bits[x]) ++run;
    const char ch = static_cast<char>('?' + bits[x]);
    if (run >= 4) {
      out += '!';
      AppendNumber(out, run);
      out += ch;
    } else {
      out.append(static_cast<std::size_t>(run), ch);
    }
    x += run;
  }
}

}  // namespace

std::string EncodeSixel(const Framebuffer& image, const std::array<Rgb, 16>& palette) {
  const int width = image.Width();
  const int height = image.Height();
  std::string out;
  out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 4 + 256);
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, width);
  out += ';';
  AppendNumber(out, height);

  unsigned used = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) used |= 1u << row[x];
  }
  for (int c = 0; c < 16; ++c) {
    if (!(used & (1u << c))) continue;
    out += '#';
    AppendNumber(out, c);
    out += ";2;";
    AppendNumber(out, Percent(palette[c].r));
    out += ';';
    AppendNumber(out, Percent(palette[c].g));
    out += ';';
    AppendNumber(out, Percent(palette[c].b));
  }

  // bits[c * width + x]: the six-row column x of colour c in the current band.
  std::vector<uint8_t> bits(static_cast<std::size_t>(16) * static_cast<std::size_t>(width));
  for (int top = 0; top < height; top += kBand) {
    std::memset(bits.data(), 0, bits.size());
    unsigned inBand = 0;
    for (int r = 0; r < kBand && top + r < height; ++r) {
      const uint8_t* row = image.Row(top + r);
      const auto bit = static_cast<uint8_t>(1u << r);
      for (int x = 0; x < width; ++x) {
        bits[static_cast<std::size_t>(row[x]) * width + x] |= bit;
        inBand |= 1u << row[x];
      }
    }
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!(inBand & (1u << c))) continue;
      const uint8_t* colourBits = bits.data() + static_cast<std::size_t>(c) * width;
      if (!first) out += '$';
      first = false;
      out += '#';
      AppendNumber(out, c);
      AppendRow(out, colourBits, width);
    }
    if (top + kBand < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace platform
