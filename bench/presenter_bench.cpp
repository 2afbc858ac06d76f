// Encoding a typical plot frame for each presenter, and the bytes it makes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/block_encoder.h"
#include "platform/display/kitty_encoder.h"
#include "platform/display/picture_layout.h"
#include "platform/display/picture_presenter.h"
#include "platform/display/picture_protocol.h"
#include "platform/display/sixel_encoder.h"
#include "platform/raster/graphics.h"
#include "platform/raster/png_snapshot.h"
#include "platform/text/console.h"
#include "platform/text/scripted_backend.h"

namespace {

platform::Framebuffer Golden(const char* name) {
  std::string error;
  auto picture = platform::ReadPngSnapshot(std::string(QUORVEL_SOURCE_DIR "/tests/data/golden/") + name, error);
  return picture ? *picture : platform::Framebuffer();
}

platform::Framebuffer Plot() { return Golden("plot.png"); }

// The cubic fit of the session tests: a plot as the program draws it.
platform::Framebuffer SessionPlot() { return Golden("session_cubic_plot.png"); }

// Times `encode` (which returns the bytes for the terminal) and reports their number.
template <typename Encode>
void Measure(benchmark::State& state, Encode encode) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = encode();
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void SixelFullFrame(benchmark::State& state) {
  const platform::Framebuffer plot = Plot();
  Measure(state, [&] { return platform::EncodeSixel(plot, platform::VgaPalette()); });
}
BENCHMARK(SixelFullFrame)->Unit(benchmark::kMillisecond);

void KittyFullFrame(benchmark::State& state) {
  const platform::Framebuffer plot = Plot();
  Measure(state, [&] { return platform::EncodeKittyImage(plot, platform::VgaPalette(), platform::kKittyImageId); });
}
BENCHMARK(KittyFullFrame)->Unit(benchmark::kMillisecond);

void KittySessionFrame(benchmark::State& state) {
  const platform::Framebuffer plot = SessionPlot();
  Measure(state, [&] { return platform::EncodeKittyImage(plot, platform::VgaPalette(), platform::kKittyImageId); });
}
BENCHMARK(KittySessionFrame)->Unit(benchmark::kMillisecond);

// One toggle of the 13x13 cursor: the rectangle under it sent again.
void KittyCursorEdit(benchmark::State& state) {
  const platform::Framebuffer plot = Plot();
  const platform::Framebuffer tile =
      platform::Resample(plot, 640, 480, {314, 234, 326, 246}, platform::InkOrderOf(plot));
  Measure(state,
          [&] { return platform::EncodeKittyEdit(tile, 314, 234, platform::VgaPalette(), platform::kKittyImageId); });
}
BENCHMARK(KittyCursorEdit)->Unit(benchmark::kMicrosecond);

// The picture doubled (a 1280x960 text area), as kitty gets it there.
void KittyDoubledFrame(benchmark::State& state) {
  const platform::Framebuffer plot = Plot();
  Measure(state, [&] {
    const platform::Framebuffer doubled =
        platform::Resample(plot, 1280, 960, {0, 0, 1279, 959}, platform::InkOrderOf(plot));
    return platform::EncodeKittyImage(doubled, platform::VgaPalette(), platform::kKittyImageId);
  });
}
BENCHMARK(KittyDoubledFrame)->Unit(benchmark::kMillisecond);

void SixelSessionFrame(benchmark::State& state) {
  const platform::Framebuffer plot = SessionPlot();
  Measure(state, [&] { return platform::EncodeSixel(plot, platform::VgaPalette()); });
}
BENCHMARK(SixelSessionFrame)->Unit(benchmark::kMillisecond);

// Shrunk ink-first to xterm's 416x312 at 80x25 of 6x13, as sixel.
void SixelShrunkFrame(benchmark::State& state) {
  const platform::Framebuffer plot = Plot();
  Measure(state, [&] {
    const platform::InkOrder ink = platform::InkOrderOf(plot);
    const platform::Framebuffer shrunk = platform::Resample(plot, 416, 312, {0, 0, 415, 311}, ink);
    return platform::EncodeSixel(shrunk, platform::VgaPalette());
  });
}
BENCHMARK(SixelShrunkFrame)->Unit(benchmark::kMillisecond);

// 160x50 cells of quadrants (320x100 pixels), ink-first shrinking included.
void BlocksFullFrame(benchmark::State& state) {
  const platform::Framebuffer plot = Plot();
  Measure(state, [&] {
    const platform::InkOrder ink = platform::InkOrderOf(plot);
    const platform::Framebuffer cells = platform::Resample(plot, 320, 100, {0, 0, 319, 99}, ink);
    return platform::EncodeBlocks(cells, 0, 0, platform::BlockGlyphs::Quadrants, ink);
  });
}
BENCHMARK(BlocksFullFrame)->Unit(benchmark::kMillisecond);

// The plot with its words in the text layer: eleven tick labels, both titles and the
// interpolation read-out as console text.
class PlotWithText {
 public:
  PlotWithText() : console_(backend_), graphics_(pixels_) {
    graphics_.RegisterDriver("EGAVGA");
    graphics_.AttachConsole(&console_);
    graphics_.Initialise("");
    const platform::Framebuffer plot = Plot();
    for (int y = 0; y < plot.Height(); ++y) std::memcpy(pixels_.MutableRow(y), plot.Row(y), plot.Width());
    graphics_.SetTextJustify(platform::text_style::kCentre, platform::text_style::kTop);
    for (int i = 0; i < 7; ++i) graphics_.OutTextXY(64 + i * 85, 450, std::to_string(i * 2) + ".0");
    graphics_.SetTextJustify(platform::text_style::kRight, platform::text_style::kCentre);
    for (int i = 0; i < 4; ++i) graphics_.OutTextXY(56, 60 + i * 110, std::to_string(30 - i * 10) + ".0");
    graphics_.SetTextJustify(platform::text_style::kCentre, platform::text_style::kBottom);
    graphics_.OutTextXY(320, 472, "Independent Variable X");
    graphics_.SetTextStyle(platform::text_style::kDefaultFont, platform::text_style::kVertical, 1);
    graphics_.OutTextXY(22, 239, "Dependent Variable F(X)");
    ReadOut(0);
  }
  void ReadOut(int step) {
    console_.GotoXY(10, 2);
    console_.Write(" X =  5.0000000000000" + std::to_string(step % 10) + "E-0001  F(x) =  4.12437013574661E+0000");
  }
  platform::Framebuffer& Pixels() { return pixels_; }
  const platform::TextLayer& Text() const { return graphics_.Text(); }

 private:
  platform::ScriptedBackend backend_;
  platform::Console console_;
  platform::Framebuffer pixels_;
  platform::Graphics graphics_;
};

// 160x50 of quadrants with the text layer: the words found, the picture without them shrunk,
// the blocks and the words' cells written; then one step of the interpolation cursor (a new
// read-out) as a patch.
void BlocksWithTextFullFrame(benchmark::State& state) {
  PlotWithText plot;
  const auto blocks = platform::MakePictureProtocol(platform::PresenterKind::Blocks, platform::BlockGlyphs::Quadrants);
  blocks->Layout(640, 480, {160, 50, 0, 0, 0, 0});
  Measure(state, [&] {
    const std::vector<platform::TextRun> runs = plot.Text().Runs();
    const platform::InkOrder ink = platform::InkOrderOf(plot.Pixels());
    return blocks->Whole({plot.Pixels(), runs, plot.Text().Marks(), ink});
  });
}
BENCHMARK(BlocksWithTextFullFrame)->Unit(benchmark::kMillisecond);

void BlocksWithTextReadOutStep(benchmark::State& state) {
  PlotWithText plot;
  const auto blocks = platform::MakePictureProtocol(platform::PresenterKind::Blocks, platform::BlockGlyphs::Quadrants);
  blocks->Layout(640, 480, {160, 50, 0, 0, 0, 0});
  const platform::InkOrder ink = platform::InkOrderOf(plot.Pixels());
  int step = 0;
  Measure(state, [&] {
    plot.ReadOut(++step);
    const platform::PixelRect changed = plot.Pixels().Damage();
    plot.Pixels().ResetDamage();
    const std::vector<platform::TextRun> runs = plot.Text().Runs();
    return blocks->Patch({plot.Pixels(), runs, plot.Text().Marks(), ink}, {changed});
  });
}
BENCHMARK(BlocksWithTextReadOutStep)->Unit(benchmark::kMillisecond);

// xterm's 416x312 with the words drawn at whole pixels over the shrunk picture, as sixel.
void SixelWithTextShrunkFrame(benchmark::State& state) {
  PlotWithText plot;
  const auto sixel = platform::MakePictureProtocol(platform::PresenterKind::Sixel, platform::BlockGlyphs::Quadrants);
  sixel->Layout(640, 480, {80, 25, 6, 13, 0, 0});
  Measure(state, [&] {
    const std::vector<platform::TextRun> runs = plot.Text().Runs();
    const platform::InkOrder ink = platform::InkOrderOf(plot.Pixels());
    return sixel->Whole({plot.Pixels(), runs, plot.Text().Marks(), ink});
  });
}
BENCHMARK(SixelWithTextShrunkFrame)->Unit(benchmark::kMillisecond);

// The session's plot with the interpolation cursor and its read-out, drawn as the program
// draws them: the read-out as console text in graphics mode, the cursor put exclusive-or.
class SessionWithCursor {
 public:
  SessionWithCursor() : console_(backend_), graphics_(pixels_), scratch_(scratchPixels_) {
    graphics_.RegisterDriver("EGAVGA");
    graphics_.AttachConsole(&console_);
    graphics_.Initialise("");
    const platform::Framebuffer plot = SessionPlot();
    for (int y = 0; y < plot.Height(); ++y) std::memcpy(pixels_.MutableRow(y), plot.Row(y), plot.Width());
    scratch_.RegisterDriver("EGAVGA");
    scratch_.Initialise("");
    scratch_.SetColor(14);
    scratch_.Line(0, 0, 12, 12);
    scratch_.Line(0, 12, 12, 0);
    sprite_ = scratch_.GetImage(0, 0, 12, 12);
    console_.TextColor(14);
    ReadOut(0);
    Toggle(x_);
  }
  // One step of `pixels` right (left on odd steps, so that it stays near the middle).
  void Step(int pixels) {
    Toggle(x_);
    x_ += (step_ % 2 == 0) ? pixels : -pixels;
    ReadOut(++step_);
    Toggle(x_);
  }
  platform::Framebuffer& Pixels() { return pixels_; }
  const platform::TextLayer& Text() const { return graphics_.Text(); }

 private:
  void Toggle(int x) { graphics_.PutImage(x - 6, 234, sprite_, platform::PutMode::Xor); }
  void ReadOut(int step) {
    char line[80];
    std::snprintf(line, sizeof line, "X =  5.%014dE-0001  F(x) =  4.1%013dE+0000", 7829977 + step * 3917,
                  1967462 + step * 7121);
    console_.GotoXY(11, 2);
    console_.Write(line);
  }

  platform::ScriptedBackend backend_;
  platform::Console console_;
  platform::Framebuffer pixels_;
  platform::Graphics graphics_;
  platform::Framebuffer scratchPixels_;
  platform::Graphics scratch_;
  platform::Image sprite_;
  int x_ = 320;
  int step_ = 0;
};

// The bytes of one step of the interpolation cursor through the whole presenter: the cursor
// taken from its old place, drawn at its new one and a new read-out. state.range(0) is the
// step in pixels (1: an arrow key, 16: Ctrl and an arrow).
void CursorStep(benchmark::State& state, platform::PresenterKind kind, platform::TerminalGeometry terminal) {
  SessionWithCursor session;
  platform::PicturePresenter presenter({kind, platform::BlockGlyphs::Quadrants, 50}, terminal, &session.Text());
  int64_t now = 1000;
  presenter.Begin(session.Pixels(), now);
  std::size_t bytes = 0;
  std::size_t steps = 0;
  for (auto _ : state) {
    session.Step(static_cast<int>(state.range(0)));
    now += 100;
    const std::string out = presenter.Flush(session.Pixels(), now);
    bytes += out.size();
    ++steps;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_a_step"] = steps > 0 ? static_cast<double>(bytes) / static_cast<double>(steps) : 0.0;
}
void KittyCursorStep(benchmark::State& state) {
  CursorStep(state, platform::PresenterKind::Kitty, {80, 31, 8, 16, 0, 0});
}
void SixelCursorStep(benchmark::State& state) {
  CursorStep(state, platform::PresenterKind::Sixel, {80, 31, 8, 16, 0, 0});
}
void BlocksCursorStep(benchmark::State& state) {
  CursorStep(state, platform::PresenterKind::Blocks, {160, 50, 0, 0, 0, 0});
}
BENCHMARK(KittyCursorStep)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(SixelCursorStep)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlocksCursorStep)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

// A 3840x2160 window of 8x16 cells: the picture at 4x (2560x1920). The upscale alone, a
// memcpy of its output for comparison, and the whole kitty frame the presenter sends.
void UpscaleFourTimes(benchmark::State& state) {
  const platform::Framebuffer plot = SessionPlot();
  const platform::InkOrder ink = platform::InkOrderOf(plot);
  for (auto _ : state) {
    platform::Framebuffer out = platform::Resample(plot, 2560, 1920, {0, 0, 2559, 1919}, ink);
    benchmark::DoNotOptimize(out.Row(0));
  }
}
BENCHMARK(UpscaleFourTimes)->Unit(benchmark::kMillisecond);

void MemcpyOfFourTimes(benchmark::State& state) {
  std::vector<uint8_t> from(2560u * 1920u, 3);
  std::vector<uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(MemcpyOfFourTimes)->Unit(benchmark::kMillisecond);

// The same into a new framebuffer each time, as the upscale must make one.
void MemcpyIntoNewFourTimes(benchmark::State& state) {
  std::vector<uint8_t> from(2560u * 1920u, 3);
  for (auto _ : state) {
    platform::Framebuffer to(2560, 1920);
    std::memcpy(to.MutableRow(0), from.data(), from.size());
    benchmark::DoNotOptimize(to.Row(0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(MemcpyIntoNewFourTimes)->Unit(benchmark::kMillisecond);

void KittyFourTimesFrame(benchmark::State& state) {
  platform::Framebuffer plot = SessionPlot();
  platform::PicturePresenter presenter({platform::PresenterKind::Kitty, platform::BlockGlyphs::Quadrants, 50},
                                       {480, 135, 8, 16, 0, 0});
  int64_t now = 1000;
  Measure(state, [&] {
    now += 100;
    return presenter.Begin(plot, now);
  });
}
BENCHMARK(KittyFourTimesFrame)->Unit(benchmark::kMillisecond);

}  // namespace
