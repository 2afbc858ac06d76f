#include "plot/axes.h"

namespace plot {

void AutoScaleAxes(PlotCanvas&, std::span<const double>, std::span<const double>, int) {}
void DrawXAxis(PlotCanvas&, double, int) {}
void DrawYAxis(PlotCanvas&, double, int) {}
void XTickMark(PlotCanvas&, double, double, double) {}
void YTickMark(PlotCanvas&, double, double, double) {}
void LabelXAxis(PlotCanvas&, int, int) {}
void LabelYAxis(PlotCanvas&, int, int) {}
void PutXLabel(PlotCanvas&, double, double, double, bool, int) {}
void PutYLabel(PlotCanvas&, double, double, double, bool, int) {}
std::string FormatAxisNumber(double, double, double, double, bool) { return {}; }
void PutTitleText(PlotCanvas&, double, double, std::string_view, int, int) {}
void DrawPlotTitle(PlotCanvas&, std::string_view) {}
void DrawXAxisTitle(PlotCanvas&, std::string_view) {}
void DrawYAxisTitle(PlotCanvas&, std::string_view) {}

}  // namespace plot
