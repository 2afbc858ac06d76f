#pragma once
// The whole plot as the screen shows it, drawn onto any canvas: the ground, the border, the
// plot area, both axes with their ticks and labels, the grids, the data markers, the three
// titles and the one overlay (the fitted curve, the tolerance band or the moving averages).
// The layout is the screen's, in layout units; a surface maps it to its own size.

#include "config/plot_settings.h"
#include "data/data_set.h"
#include "draw/draw_state.h"
#include "numeric/fit_model.h"
#include "plot/canvas.h"
#include "plot/graph_options.h"
#include "plot/plot_window.h"

namespace plot {

// The screen the layout is defined on.
inline constexpr LayoutRect kScreenLayout{0, 0, 639, 479};

// What the picture shows.
struct PictureInput {
  const GraphOptions& options;
  const Overlay& overlay;
  const data::DataSet& data;
  const numeric::FitModel& fit;
  const config::PlotSettings& plot;
};

// What drawing the picture works out: the limits' screen positions (for the cursor), the
// window with its axes as drawn, and the mapping the drawing left in force. scales.chosen
// selects the limits in scales (else the automatic scale is worked out from the data).
struct PictureState {
  PlotScales& scales;
  PlotWindow& window;
  draw::Mapping& mapping;
};

// Draws the picture over layout. With options.graphicalInterpolation the canvas prepares its
// cursor once the plot area is filled, before the axes are drawn.
void DrawPlotPicture(Canvas& canvas, const PictureInput& input, const LayoutRect& layout, PictureState& state);

}  // namespace plot
