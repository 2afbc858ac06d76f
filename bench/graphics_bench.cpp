// The raster graphics library on the 640x480 screen.

#include <benchmark/benchmark.h>

#include <climits>
#include <random>
#include <vector>

#include "platform/raster/graphics.h"

namespace {

struct Screen {
  Screen() : graphics(fb) {
    graphics.RegisterDriver("EGAVGA");
    graphics.Initialise("");
  }
  platform::Framebuffer fb;
  platform::Graphics graphics;
};

struct Segment {
  int x1, y1, x2, y2;
};

std::vector<Segment> RandomSegments(int count, int low, int highX, int highY) {
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> x(low, highX);
  std::uniform_int_distribution<int> y(low, highY);
  std::vector<Segment> segments;
  for (int i = 0; i < count; ++i) segments.push_back({x(random), y(random), x(random), y(random)});
  return segments;
}

// 10,000 lines between random points of the screen, so of random length and direction.
void BM_TenThousandRandomLines(benchmark::State& state) {
  Screen screen;
  const auto segments = RandomSegments(10000, 0, 639, 479);
  int colour = 1;
  for (auto _ : state) {
    screen.graphics.SetColor(colour = colour % 15 + 1);
    for (const Segment& s : segments) screen.graphics.Line(s.x1, s.y1, s.x2, s.y2);
    benchmark::DoNotOptimize(screen.fb.Row(0));
  }
}
BENCHMARK(BM_TenThousandRandomLines)->Unit(benchmark::kMillisecond);

// The same with dashed thick lines clipped to a plot-area viewport.
void BM_TenThousandClippedStyledLines(benchmark::State& state) {
  Screen screen;
  screen.graphics.SetViewport(96, 58, 608, 422, true);
  screen.graphics.SetLineStyle(platform::line_style::kDashed, 0, platform::line_style::kThickWidth);
  const auto segments = RandomSegments(10000, -200, 800, 600);
  for (auto _ : state) {
    for (const Segment& s : segments) screen.graphics.Line(s.x1, s.y1, s.x2, s.y2);
    benchmark::DoNotOptimize(screen.fb.Row(0));
  }
}
BENCHMARK(BM_TenThousandClippedStyledLines)->Unit(benchmark::kMillisecond);

// Lines from the far ends of the int range: the cost stays that of their visible part.
void BM_TenThousandLinesFromFarOutside(benchmark::State& state) {
  Screen screen;
  const auto segments = RandomSegments(10000, INT_MIN, INT_MAX, INT_MAX);
  for (auto _ : state) {
    for (const Segment& s : segments) screen.graphics.Line(s.x1, s.y1, s.x2, s.y2);
    benchmark::DoNotOptimize(screen.fb.Row(0));
  }
}
BENCHMARK(BM_TenThousandLinesFromFarOutside)->Unit(benchmark::kMillisecond);

void BM_FullScreenBar(benchmark::State& state) {
  Screen screen;
  int colour = 1;
  for (auto _ : state) {
    screen.graphics.SetFillStyle(platform::fill_style::kSolid, colour = colour % 15 + 1);
    screen.graphics.Bar(0, 0, 639, 479);
    benchmark::DoNotOptimize(screen.fb.Row(0));
  }
}
BENCHMARK(BM_FullScreenBar)->Unit(benchmark::kMicrosecond);

// The interpolation cursor's blink: a 13x13 block put with exclusive-or.
void BM_XorPut13x13(benchmark::State& state) {
  Screen screen;
  screen.graphics.Line(313, 233, 325, 245);
  screen.graphics.Line(313, 245, 325, 233);
  const platform::Image cursor = screen.graphics.GetImage(313, 233, 325, 245);
  for (auto _ : state) {
    screen.graphics.PutImage(400, 200, cursor, platform::PutMode::Xor);
    benchmark::DoNotOptimize(screen.fb.Row(200));
  }
}
BENCHMARK(BM_XorPut13x13)->Unit(benchmark::kNanosecond);

void BM_TextLineOf80Characters(benchmark::State& state) {
  Screen screen;
  const std::string text(80, 'W');
  for (auto _ : state) {
    screen.graphics.OutTextXY(0, 100, text);
    benchmark::DoNotOptimize(screen.fb.Row(100));
  }
}
BENCHMARK(BM_TextLineOf80Characters)->Unit(benchmark::kMicrosecond);

}  // namespace
