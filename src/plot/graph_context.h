#pragma once
// What one graph display works on: the console for its prompts and the cursor read-out, the
// graphics screen and drawing state, the chosen options and overlay, the data and the fit,
// the plot settings, and the plot's own scales and window.

#include "model/plot_settings.h"
#include "model/data_set.h"
#include "draw/draw_state.h"
#include "model/fit_model.h"
#include "platform/raster/graphics.h"
#include "platform/text/console.h"
#include "model/graph_options.h"
#include "plot/plot_window.h"

namespace plot {

struct GraphContext {
  platform::Console& console;
  platform::Graphics& graphics;
  draw::DrawState& draw;
  const GraphOptions& options;
  const Overlay& overlay;
  bool colorDisplay;  // false on a monochrome display: the error lines set no colours
  const data::DataSet& data;
  const numeric::FitModel& fit;
  const config::PlotSettings& plot;
  PlotScales& scales;
  PlotWindow& window;
};

}  // namespace plot
