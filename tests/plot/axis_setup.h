#pragma once
// Setting both axes of a test window at once, as the tables of cases write them.

#include "plot/plot_window.h"

namespace plot {

// Axis types as the settings number them: 1 logarithmic, anything else linear.
inline void SetAxisTypes(PlotWindow& window, int xType, int yType) {
  window.x.kind = AxisKindOf(xType);
  window.y.kind = AxisKindOf(yType);
}

// Where on each axis the other one stands.
inline void SetAxisCrossing(PlotWindow& window, double xCross, double yCross) {
  window.x.cross = xCross;
  window.y.cross = yCross;
}

}  // namespace plot
