// The drawing layer: world-mapped curves and markers as a plot draws them.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "draw/drawing.h"

namespace {

struct Plot {
  Plot() : graphics(fb) {
    graphics.RegisterDriver("EGAVGA");
    draw::OpenGraphics(state, graphics, "");
    draw::SetDeviceViewport(state, graphics, 96, 58, 608, 422);
    draw::UseWorldWindow(state, draw::WorldWindow{{0, 10}, {-1.5, 1.5}});
  }
  platform::Framebuffer fb;
  platform::Graphics graphics;
  draw::DrawState state;
};

// A full curve: 1025 world points through the mapping, round-half-even and the Y flip.
void BM_PolylineOf1025Points(benchmark::State& state) {
  Plot plot;
  std::array<draw::WorldPoint, draw::kPolylineCapacity> points{};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double x = static_cast<double>(i) / 102.4;
    points[i] = {x, std::sin(x) * 1.4};
  }
  for (auto _ : state) {
    draw::DrawPolyline(plot.state, plot.graphics, points, draw::kPolylineCapacity);
    benchmark::DoNotOptimize(plot.fb.Row(0));
  }
}
BENCHMARK(BM_PolylineOf1025Points)->Unit(benchmark::kMicrosecond);

// 512 data-point markers of 5 steps each.
void BM_512Markers(benchmark::State& state) {
  Plot plot;
  const std::array<draw::WorldPoint, draw::kShapeCapacity> steps = {
      {{-0.08, 0}, {0.08, 0.1}, {0.08, -0.1}, {-0.08, -0.1}, {-0.08, 0.1}, {0, 0}, {0, 0}}};
  for (auto _ : state) {
    for (int k = 0; k < 512; ++k) {
      const double x = k / 51.2;
      draw::MoveToWorld(plot.state, plot.graphics, x, std::sin(x));
      draw::DrawShape(plot.state, plot.graphics, steps, 5);
    }
    benchmark::DoNotOptimize(plot.fb.Row(0));
  }
}
BENCHMARK(BM_512Markers)->Unit(benchmark::kMicrosecond);

}  // namespace
