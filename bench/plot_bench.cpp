// One plot of 512 points composed into the framebuffer as the graph display draws it: frame,
// background, automatic axes with labels, a dense grid, the markers, titles and the fitted
// curve. The presenter (showing the framebuffer in the terminal) is not part of it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "model/plot_settings.h"
#include "draw/drawing.h"
#include "model/fit_model.h"
#include "plot/axes.h"
#include "plot/plot_rendering.h"
#include "plot/raster_canvas.h"

namespace {

struct PlotFixture {
  PlotFixture() : graphics(fb), raster(graphics), canvas{raster, state, window} {
    graphics.RegisterDriver("EGAVGA");
    draw::OpenGraphics(state, graphics, "");
    plot::SetPlotMargins(window, plot::kMarginLeft, plot::kMarginTop, plot::kMarginRight, plot::kMarginBottom);
    for (int i = 1; i <= 512; ++i) {
      const double x = i / 25.6;
      xs.push_back(x);
      fs.push_back(0.02 * (x - 3) * (x - 10) * (x - 17) + 0.6 * std::sin(7.3 * i));
    }
    fit.termCount = 4;
    fit.coef[1] = -10.2;
    fit.coef[2] = 5.02;
    fit.coef[3] = -0.6;
    fit.coef[4] = 0.02;
  }

  void Compose(int xType, int yType) {
    raster.Clear(raster.Screen(), plot::Colour{plot::ColourRole::Ground, 0});
    plot::DefinePlotWindow(canvas, 0, 0, graphics.MaxX(), graphics.MaxY());
    plot::DrawWindowBorder(canvas, settings.colorBorder);
    plot::FillPlotArea(canvas, settings.colorBackground, settings.colorBorder);
    window.x.kind = plot::AxisKindOf(xType);
    window.y.kind = plot::AxisKindOf(yType);
    plot::AutoScaleAxes(canvas, xs, fs, 512, settings.colorAxis);
    plot::DrawGrid(canvas, plot::Orientation::Horizontal, 1, settings.colorGrid, settings.gridLineType);
    plot::DrawGrid(canvas, plot::Orientation::Vertical, 1, settings.colorGrid, settings.gridLineType);
    plot::PlotMarkers(canvas, xs, fs, 512, settings.colorPoint, settings.marker);
    plot::DrawPlotTitle(canvas, "512 points", settings.colorTitle);
    plot::DrawAxisTitle(canvas, plot::Orientation::Horizontal, settings.xaxisName, settings.colorTitle);
    plot::DrawAxisTitle(canvas, plot::Orientation::Vertical, settings.yaxisName, settings.colorTitle);
    plot::DrawFittedCurve(canvas, fit, {xs.front(), xs.back()}, settings.colorFit);
  }

  platform::Framebuffer fb;
  platform::Graphics graphics;
  draw::DrawState state;
  plot::PlotWindow window;
  plot::RasterCanvas raster;
  plot::PlotCanvas canvas;
  config::PlotSettings settings;
  numeric::FitModel fit;
  std::vector<double> xs, fs;
};

void BM_Plot512PointsLinear(benchmark::State& state) {
  PlotFixture plot;
  for (auto _ : state) {
    plot.Compose(0, 0);
    benchmark::DoNotOptimize(plot.fb.Row(0));
  }
}
BENCHMARK(BM_Plot512PointsLinear)->Unit(benchmark::kMicrosecond);

void BM_Plot512PointsLogX(benchmark::State& state) {
  PlotFixture plot;
  for (auto _ : state) {
    plot.Compose(1, 0);
    benchmark::DoNotOptimize(plot.fb.Row(0));
  }
}
BENCHMARK(BM_Plot512PointsLogX)->Unit(benchmark::kMicrosecond);

}  // namespace
