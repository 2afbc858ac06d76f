#pragma once
// What one graph display works on: the console for its prompts and the cursor read-out, the
// graphics screen and drawing state, the run-wide values, the data and the fit, the plot and
// printer settings, the printer ports, and the plot's own scales and window.

#include "config/plot_settings.h"
#include "console/run_state.h"
#include "data/data_set.h"
#include "draw/draw_state.h"
#include "numeric/fit_model.h"
#include "platform/raster/graphics.h"
#include "platform/text/console.h"
#include "plot/plot_window.h"
#include "printer/printer_ports.h"
#include "printer/printer_settings.h"

namespace plot {

struct GraphContext {
  platform::Console& console;
  platform::Graphics& graphics;
  draw::DrawState& draw;
  console::RunState& run;  // commandKey takes the answers of the plot's questions
  const data::DataSet& data;
  const numeric::FitModel& fit;
  const config::PlotSettings& plot;
  const printer::PrinterSettings& printer;
  printer::PrinterPorts& ports;
  PlotScales& scales;
  PlotWindow& window;

  PlotCanvas Canvas() { return PlotCanvas{graphics, draw, window}; }
};

}  // namespace plot
