// The graph display: one whole plot composed into the framebuffer, and one step of the
// interpolation cursor (read-out written, one blink). The presenter is not part of either.

#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <string_view>

#include "app/fit_report.h"
#include "plot/graph_display.h"
#include "plot/interpolation_cursor.h"
#include "plot/raster_canvas.h"
#include "platform/text/console_backend.h"

namespace {

// Keys from a queue, no clock and no transcript: the tests' scripted backend would stop a run
// this long as a program that waits without end.
class QueuedKeys : public platform::ConsoleBackend {
 public:
  void Type(std::string_view text) {
    for (char c : text) keys_.push_back(static_cast<uint8_t>(c));
  }
  platform::InputState WaitForInput(int) override {
    return keys_.empty() ? platform::InputState::TimedOut : platform::InputState::KeyReady;
  }
  uint16_t TakeKey() override {
    const uint16_t key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool TakeBreakRequest() override { return false; }
  void Show(const platform::TextScreen&) override {}
  void Bell() override {}
  void Sleep(int) override {}
  int64_t NowMilliseconds() override { return 0; }
  int ColourCount() const override { return 16; }
  void SetCursorShape(int, int) override {}

 private:
  std::deque<uint16_t> keys_;
};

struct Display {
  Display() : console(keys), graphics(framebuffer) {
    graphics.AttachConsole(&console);
    graphics.RegisterDriver("EGAVGA");
    data.count = data::kMaxPoints;
    data.present = true;
    for (int i = 1; i <= data.count; ++i) {
      const double x = i / 10.0;
      data.x[i] = x;
      data.f[i] = 0.02 * x * x * x - 1.1 * x * x + 9 * x + 4 + std::sin(i * 0.7);
    }
    overlay.fitValid = app::FitPolynomial(console, data, 4, fit) == numeric::FitStatus::kFitted;
    options.horzGridEvery = 1;  // the dense grid
    options.vertGridEvery = 1;
    plot::InitPlotGraphics(context);
  }

  QueuedKeys keys;
  platform::Console console;
  platform::Framebuffer framebuffer;
  platform::Graphics graphics;
  draw::DrawState draw;
  plot::GraphOptions options;
  plot::Overlay overlay;
  data::DataSet data;
  numeric::FitModel fit;
  config::PlotSettings plot;
  plot::PlotScales scales;
  plot::PlotWindow window;
  plot::GraphContext context{console, graphics, draw, options, overlay, true, data, fit, plot, scales, window};
};

// 512 markers, a grid line at every tick of both axes, the fitted curve of 1025 samples, and
// the scale question answered with Enter.
void BM_ShowGraph512PointsDenseGridFit(benchmark::State& state) {
  Display display;
  for (auto _ : state) {
    display.keys.Type("\r");
    plot::ShowGraph(display.context);
    benchmark::DoNotOptimize(display.framebuffer.Row(240));
  }
}
BENCHMARK(BM_ShowGraph512PointsDenseGridFit)->Unit(benchmark::kMicrosecond);

// A run of the cursor over kSteps steps and its end; the figure is the time per step.
void BM_CursorStep(benchmark::State& state) {
  constexpr int kSteps = 200;
  Display display;
  display.keys.Type("\rQ");
  display.options.graphicalInterpolation = true;
  plot::ShowGraph(display.context);  // draws the plot; its cursor ends at once
  display.options.graphicalInterpolation = false;
  plot::RasterCanvas canvas(display.graphics, &display.console);
  canvas.PrepareCursor(plot::Colour{plot::ColourRole::Cursor, display.plot.colorAxis});
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) display.keys.Type(i % 2 == 0 ? "M" : "K");
    display.keys.Type("Q");
    plot::RunInterpolationCursor(display.context, canvas);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
  state.counters["us_per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kSteps),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_CursorStep)->Unit(benchmark::kMillisecond);

}  // namespace
