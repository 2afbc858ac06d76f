#pragma once
// A 640x480 graphics screen with the plot window on it, as the graph display sets it up.

#include "draw/drawing.h"
#include "plot/plot_window.h"
#include "plot/raster_canvas.h"
#include "support/graphics_screen.h"

namespace plot {

// The colour the screen draws in once graphics are started.
inline constexpr int kTestInk = 15;

struct TestCanvas {
  TestCanvas() {
    draw::OpenGraphics(state, graphics, "");
    SetPlotMargins(window, kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
    DefineWindow(0, 0, graphics.MaxX(), graphics.MaxY());
  }
  void DefineWindow(int left, int top, int right, int bottom) {
    DefinePlotWindow(canvas, left, top, right, bottom);
  }
  // Pixels of a colour in a screen rectangle (corners included).
  int CountColour(int colour, int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) count += framebuffer.Pixel(x, y) == colour ? 1 : 0;
    }
    return count;
  }

  scenario::GraphicsScreen screen;
  platform::Framebuffer& framebuffer = screen.framebuffer;
  platform::Graphics& graphics = screen.graphics;
  draw::DrawState state;
  PlotWindow window;
  RasterCanvas raster{graphics};
  PlotCanvas canvas{raster, state, window};
};

}  // namespace plot
