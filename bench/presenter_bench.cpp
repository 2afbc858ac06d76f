// Encoding a typical plot frame for each presenter, and the bytes it makes.
#include <benchmark/benchmark.h>

#include "platform/display/block_encoder.h"
#include "platform/display/kitty_encoder.h"
#include "platform/display/picture_layout.h"
#include "platform/display/sixel_encoder.h"
#include "platform/raster/png_snapshot.h"

namespace {

platform::Framebuffer Plot() {
  std::string error;
  auto picture = platform::ReadPngSnapshot(QUORVEL_SOURCE_DIR "/tests/data/golden/plot.png", error);
  return picture ? *picture : platform::Framebuffer();
}

void SixelFullFrame(benchmark::State& state) {
  const platform::Framebuffer plot = Plot();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = platform::EncodeSixel(plot, platform::VgaPalette());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SixelFullFrame)->Unit(benchmark::kMillisecond);

void KittyFullFrame(benchmark::State& state) {
  const platform::Framebuffer plot = Plot();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = platform::EncodeKittyImage(plot, platform::VgaPalette(), 31);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(KittyFullFrame)->Unit(benchmark::kMillisecond);

// The picture doubled (a 1280x960 text area), as kitty gets it there.
void KittyDoubledFrame(benchmark::State& state) {
  const platform::Framebuffer plot = Plot();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const platform::Framebuffer doubled =
        platform::Resample(plot, 1280, 960, {0, 0, 1279, 959}, platform::InkOrderOf(plot));
    const std::string out = platform::EncodeKittyImage(doubled, platform::VgaPalette(), 31);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(KittyDoubledFrame)->Unit(benchmark::kMillisecond);

// Shrunk ink-first to xterm's 416x312 at 80x25 of 6x13, as sixel.
void SixelShrunkFrame(benchmark::State& state) {
  const platform::Framebuffer plot = Plot();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const platform::InkOrder ink = platform::InkOrderOf(plot);
    const platform::Framebuffer shrunk = platform::Resample(plot, 416, 312, {0, 0, 415, 311}, ink);
    const std::string out = platform::EncodeSixel(shrunk, platform::VgaPalette());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SixelShrunkFrame)->Unit(benchmark::kMillisecond);

// 160x50 cells of quadrants (320x100 pixels), ink-first shrinking included.
void BlocksFullFrame(benchmark::State& state) {
  const platform::Framebuffer plot = Plot();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const platform::InkOrder ink = platform::InkOrderOf(plot);
    const platform::Framebuffer cells = platform::Resample(plot, 320, 100, {0, 0, 319, 99}, ink);
    const std::string out = platform::EncodeBlocks(cells, 0, 0, platform::BlockGlyphs::Quadrants, ink);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BlocksFullFrame)->Unit(benchmark::kMillisecond);

}  // namespace
