// The screen dump of a full 640x480 screen into memory: the LaserJet at Hm = Vm = 4
// (2560 x 1920 dots) and the Epson LQ 24-pin at Hm = Vm = 3.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/raster/framebuffer.h"
#include "platform/raster/graphics.h"
#include "printer/dump_drivers.h"

namespace {

class MemorySink : public printer::ByteSink {
 public:
  printer::PortStatus Send(uint8_t byte) override {
    bytes.push_back(static_cast<char>(byte));
    return printer::PortStatus::Ready;
  }
  std::string bytes;
};

// A screen with the look of a plot: a frame, a grid and a few hundred lines.
struct PlotScreen {
  PlotScreen() : graphics(framebuffer) {
    for (const char* name : {"CGA", "ATT", "EGAVGA", "HERC", "PC3270"}) graphics.RegisterDriver(name);
    graphics.Initialise("");
    graphics.SetColor(15);
    graphics.Rectangle(40, 20, 620, 440);
    graphics.SetLineStyle(platform::line_style::kDotted, 0, 1);
    for (int x = 40; x < 620; x += 58) graphics.Line(x, 20, x, 440);
    graphics.SetLineStyle(platform::line_style::kSolid, 0, 1);
    for (int i = 0; i < 300; ++i) graphics.Line(40 + i * 2, 400 - (i * i) % 360, 42 + i * 2, 400 - ((i + 1) * (i + 1)) % 360);
  }
  platform::Framebuffer framebuffer;
  platform::Graphics graphics;
};

void DumpInto(benchmark::State& state, int16_t drv, int16_t res, double magnification) {
  PlotScreen screen;
  config::PrinterSettings settings;
  settings.drv = drv;
  settings.res = res;
  settings.xm = settings.ym = magnification;
  MemorySink sink;
  for (auto _ : state) {
    sink.bytes.clear();
    printer::EncodeScreen(screen.graphics, settings, sink);
    benchmark::DoNotOptimize(sink.bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(sink.bytes.size());
}

void BM_LaserJetHm4Vm4(benchmark::State& state) { DumpInto(state, 3, 3, 4.0); }
void BM_EpsonLq24PinHm3Vm3(benchmark::State& state) { DumpInto(state, 1, 8, 3.0); }

BENCHMARK(BM_LaserJetHm4Vm4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EpsonLq24PinHm3Vm3)->Unit(benchmark::kMillisecond);

}  // namespace
