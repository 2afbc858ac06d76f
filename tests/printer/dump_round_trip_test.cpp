// Dumps decoded back into dots by decoders of our own for ESC/P bit-image bands (8-pin,
// 24-pin, Toshiba) and HP raster rows, compared with the screen sampled dot by dot.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "printer/dump_drivers.h"
#include "printer/printer_fixtures.h"

namespace printer {
namespace {

struct DotImage {
  int width = 0;
  std::map<std::pair<int, int>, bool> dots;  // (u, v) -> black
  int height = 0;
  void Set(int u, int v, bool black) {
    dots[{u, v}] = black;
    width = std::max(width, u + 1);
    height = std::max(height, v + 1);
  }
};

uint8_t At(const std::string& bytes, size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0; }

// ESC/P: ESC K/L/Y/Z nL nH (8 rows a column), ESC * m nL nH (24 rows in three bytes),
// Toshiba ESC ; or ESC GS with four digits (24 rows in four 6-dot bytes); LF moves down a
// band; the set-up commands are skipped.
DotImage DecodeEscP(const std::string& bytes) {
  DotImage image;
  int bandTop = 0;
  int bandHeight = 8;
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t b = At(bytes, i);
    if (b == '\n') { bandTop += bandHeight; ++i; continue; }
    if (b != 0x1B) { ++i; continue; }  // CR, FF
    const uint8_t command = At(bytes, i + 1);
    int columns = 0, groups = 0, dotsPerByte = 8;
    size_t data = 0;
    const bool toshibaStart = command == 'L' && bytes.compare(i + 2, 2, "07") == 0;
    if (!toshibaStart && (command == 'K' || command == 'L' || command == 'Y' || command == 'Z')) {
      columns = At(bytes, i + 2) | At(bytes, i + 3) << 8, groups = 1, data = i + 4;
    } else if (command == '*') {
      columns = At(bytes, i + 3) | At(bytes, i + 4) << 8, groups = 3, data = i + 5;
    } else if (command == ';' || command == 0x1D) {
      columns = std::stoi(bytes.substr(i + 2, 4)), groups = 4, dotsPerByte = 6, data = i + 6;
    } else {
      i += toshibaStart ? 4 : command == 'A' || command == 0x1A ? 3 : 2;  // ESC L07, ESC A n, ESC SUB I, ESC 2, ESC @
      continue;
    }
    bandHeight = groups * dotsPerByte;
    for (int u = 0; u < columns; ++u) {
      for (int g = 0; g < groups; ++g) {
        const uint8_t byte = At(bytes, data + static_cast<size_t>(u * groups + g));
        for (int k = 0; k < dotsPerByte; ++k) image.Set(u, bandTop + g * dotsPerByte + k, (byte >> (dotsPerByte - 1 - k)) & 1);
      }
    }
    i = data + static_cast<size_t>(columns * groups);
  }
  return image;
}

// PCL: ESC * then a parameter group ending in an upper-case letter; "b<n>W" is followed by
// n bytes of one raster row.
DotImage DecodeHpRaster(const std::string& bytes) {
  DotImage image;
  int row = 0;
  for (size_t i = 0; i < bytes.size();) {
    if (At(bytes, i) != 0x1B || At(bytes, i + 1) != '*') { ++i; continue; }
    size_t end = i + 2;
    while (end < bytes.size() && !(bytes[end] >= 'A' && bytes[end] <= 'Z')) ++end;
    const std::string group = bytes.substr(i + 2, end - i - 2);
    i = end + 1;
    if (group.empty() || group[0] != 'b' || bytes[end] != 'W') continue;
    const int count = std::stoi(group.substr(1));
    for (int j = 0; j < count; ++j) {
      const uint8_t byte = At(bytes, i + static_cast<size_t>(j));
      for (int k = 0; k < 8; ++k) image.Set(8 * j + k, row, (byte >> (7 - k)) & 1);
    }
    i += static_cast<size_t>(count);
    ++row;
  }
  return image;
}

// The dot (u, v) as the screen gives it: portrait pixel (u / Hm, v / Vm), landscape the
// pixel at column maxX - v / Vm, row u / Hm; outside the screen is background.
bool ExpectedDot(const platform::Framebuffer& fb, const config::PrinterSettings& s, int u, int v) {
  const int across = static_cast<int>(u / s.xm);
  const int down = static_cast<int>(v / s.ym);
  const int x = s.dr == 1 ? fb.Width() - 1 - down : across;
  const int y = s.dr == 1 ? across : down;
  const bool inside = x >= 0 && y >= 0 && x < fb.Width() && y < fb.Height();
  const bool ink = inside && fb.Pixel(x, y) != 0;
  return ink != (s.rv == 1);
}

struct Magnification {
  double hm, vm;
};

TEST(DumpRoundTripTest, EveryDriverGivesBackTheSampledScreen) {
  TestScreen screen(37, 29);
  uint32_t seed = 12345;
  for (int y = 0; y < 29; ++y) {
    for (int x = 0; x < 37; ++x) {
      seed = seed * 1103515245u + 12345u;
      screen.framebuffer.SetPixel(x, y, (seed >> 16) % 3 == 0 ? static_cast<uint8_t>((seed >> 20) % 15 + 1) : 0);
    }
  }
  struct DriverMode {
    int16_t drv, res;
  };
  const DriverMode modes[] = {{0, 0}, {0, 3}, {1, 2}, {1, 4}, {1, 8}, {2, 0}, {2, 1},
                              {3, 0}, {3, 3}, {4, 0}, {4, 1}, {5, 1}, {6, 2}};
  for (const DriverMode& dm : modes) {
    for (int16_t landscape : {0, 1}) {
      for (int16_t reverse : {0, 1}) {
        for (Magnification m : {Magnification{1, 1}, Magnification{2, 0.5}, Magnification{0.5, 4}}) {
          config::PrinterSettings s = Settings(dm.drv, dm.res, m.hm, m.vm);
          s.dr = landscape;
          s.rv = reverse;
          ByteRecorder recorder;
          ASSERT_TRUE(EncodeScreen(screen.graphics, s, recorder).completed);
          const bool hp = dm.drv == 3 || dm.drv == 4;
          const DotImage image = hp ? DecodeHpRaster(recorder.bytes) : DecodeEscP(recorder.bytes);
          const int w = landscape ? 29 : 37, h = landscape ? 37 : 29;
          const int ncols = static_cast<int>(w * m.hm), nrows = static_cast<int>(h * m.vm);
          const std::string what = "driver " + std::to_string(dm.drv) + " mode " + std::to_string(dm.res) +
                                   (landscape ? " landscape" : " portrait") + (reverse ? " reversed" : "") +
                                   " Hm " + std::to_string(m.hm) + " Vm " + std::to_string(m.vm);
          EXPECT_EQ(image.width, hp ? (ncols + 7) / 8 * 8 : ncols) << what;
          EXPECT_GE(image.height, nrows) << what;
          EXPECT_LT(image.height, nrows + 24) << what;
          int wrong = 0;
          for (const auto& [position, black] : image.dots) {
            if (black != ExpectedDot(screen.framebuffer, s, position.first, position.second)) ++wrong;
          }
          EXPECT_EQ(wrong, 0) << what;
        }
      }
    }
  }
}

}  // namespace
}  // namespace printer

namespace printer {
namespace {

// The dot (u, v) by the sampling rules themselves: down a column byte the screen row is a
// running sum of 1/Vm from the byte's top row, across a raster byte the screen column a
// running sum of 1/Hm from its leftmost dot. Where 1/Hm or 1/Vm is not exact in binary the
// sums fall short of u / Hm and v / Vm now and then, so this tells the rule from a division.
bool RuleDot(const platform::Framebuffer& fb, const config::PrinterSettings& s, int dotsPerByte, bool raster, int u, int v) {
  double across = 0, down = 0;
  if (raster) {
    const double step = 1.0 / s.xm;
    across = 8 * (u / 8) * step;
    for (int k = 0; k < u % 8; ++k) across += step;
    down = static_cast<int>(v / s.ym);
  } else {
    const double step = 1.0 / s.ym;
    down = (v - v % dotsPerByte) * step;
    for (int k = 0; k < v % dotsPerByte; ++k) down += step;
    across = static_cast<int>(u / s.xm);
  }
  const int us = static_cast<int>(across), vs = static_cast<int>(down);
  const int x = s.dr == 1 ? fb.Width() - 1 - vs : us;
  const int y = s.dr == 1 ? us : vs;
  const bool ink = x >= 0 && y >= 0 && x < fb.Width() && y < fb.Height() && fb.Pixel(x, y) != 0;
  return ink != (s.rv == 1);
}

TEST(DumpRoundTripTest, InexactMagnificationsSampleByRunningSums) {
  TestScreen screen(61, 47);
  uint32_t seed = 777;
  for (int y = 0; y < 47; ++y) {
    for (int x = 0; x < 61; ++x) {
      seed = seed * 1103515245u + 12345u;
      screen.framebuffer.SetPixel(x, y, (seed >> 16) % 2 == 0 ? 7 : 0);
    }
  }
  struct DriverMode {
    int16_t drv, res;
    int dotsPerByte;
  };
  const DriverMode modes[] = {{0, 0, 8}, {1, 5, 8}, {2, 1, 6}, {3, 1, 8}, {4, 0, 8}};
  for (const DriverMode& dm : modes) {
    for (int16_t landscape : {0, 1}) {
      for (Magnification m : {Magnification{3, 3}, Magnification{0.7, 1.5}, Magnification{1.1, 10}}) {
        config::PrinterSettings s = Settings(dm.drv, dm.res, m.hm, m.vm);
        s.dr = landscape;
        ByteRecorder recorder;
        EncodeScreen(screen.graphics, s, recorder);
        const bool raster = dm.drv == 3 || dm.drv == 4;
        const DotImage image = raster ? DecodeHpRaster(recorder.bytes) : DecodeEscP(recorder.bytes);
        const std::string what = "driver " + std::to_string(dm.drv) + (landscape ? " landscape" : " portrait") +
                                 " Hm " + std::to_string(m.hm) + " Vm " + std::to_string(m.vm);
        ASSERT_FALSE(image.dots.empty()) << what;
        int wrong = 0, unlikeDivision = 0;
        for (const auto& [position, black] : image.dots) {
          const bool rule = RuleDot(screen.framebuffer, s, dm.dotsPerByte, raster, position.first, position.second);
          if (black != rule) ++wrong;
          if (rule != ExpectedDot(screen.framebuffer, s, position.first, position.second)) ++unlikeDivision;
        }
        EXPECT_EQ(wrong, 0) << what;
        if (m.hm == 3) {
          EXPECT_GT(unlikeDivision, 0) << what;  // a division in place of the sums would fail here
        }
      }
    }
  }
}

}  // namespace
}  // namespace printer
