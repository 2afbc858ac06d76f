#pragma once
// The whole plot as the screen shows it, drawn onto any canvas: the ground, the border, the
// plot area, both axes with their ticks and labels, the grids, the data markers, the three
// titles and the one overlay (the fitted curve, the tolerance band or the moving averages).
// The layout is the screen's, in layout units; a surface maps it to its own size.

#include <string>

#include "model/plot_settings.h"
#include "model/data_set.h"
#include "draw/draw_state.h"
#include "model/fit_model.h"
#include "plot/canvas.h"
#include "model/graph_options.h"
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

// The X and F(X) limits of the data (all 0 without points): what the automatic scale and the
// fitted curve start from.
void TakeDataLimits(const data::DataSet& data, PlotScales& scales);

// How many points a logarithmic axis of the settings leaves out (a value of zero, below zero,
// or too small for it), and the one line that says so; the picture writes it above the plot
// area. An axis that can show none of its values is drawn linear and leaves none out.
int PointsOffLogAxes(const data::DataSet& data, const config::PlotSettings& plot);
std::string PointsOffLogAxesNote(int count);

// Whether the automatic scale of the data can be drawn over layout with the axis types of
// the settings: data near the largest doubles leave a linear axis no room for its margins,
// and a logarithmic axis ends at 1E308. The X axis is tested first.
enum class AutoScaleCheck { Fits, XTooLarge, YTooLarge };
AutoScaleCheck CheckAutoScale(const data::DataSet& data, const config::PlotSettings& plot, const LayoutRect& layout,
                              const AxisRanges& ranges = {});

}  // namespace plot
