#include "plot/plot_rendering.h"

namespace plot {

const MarkerShape& MarkerShapeFor(int marker) {
  return kMarkerShapes[marker >= 0 && marker < kMarkerShapeCount ? static_cast<std::size_t>(marker) : 0];
}
void DrawWindowBorder(PlotCanvas&, int) {}
void FillPlotArea(PlotCanvas&, int) {}
void DrawXGrid(PlotCanvas&, int) {}
void DrawYGrid(PlotCanvas&, int) {}
void EnterPlotArea(PlotCanvas&) {}
void LeavePlotArea(PlotCanvas&) {}
void PlotCurve(PlotCanvas&, std::span<const double>, std::span<const double>, int, int, int) {}
void PlotMarkers(PlotCanvas&, std::span<const double>, std::span<const double>, int, int, int) {}
void DrawFittedCurve(PlotCanvas&, const numeric::FitModel&, double, double, int) {}
void DrawToleranceBand(PlotCanvas&, std::span<const double>, std::span<const double>, int, double, int) {}
void DrawMovingAverages(PlotCanvas&, const data::DataSet&, const config::PlotSettings&, int, int) {}

}  // namespace plot
