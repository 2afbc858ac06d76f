#pragma once
// What the menus choose for the next graph display, and what it draws over the points.

#include <cstdint>

#include "model/axis_range.h"

namespace plot {

// Set by the Graph options and Calculate menus; the display only reads them.
struct GraphOptions {
  int16_t horzGridEvery = 0;  // a grid line at every nth tick of the X axis; 0: none
  int16_t vertGridEvery = 0;  // likewise on the Y axis
  bool graphicalInterpolation = false;  // the display runs the cursor along the fitted curve
  bool printAfterDisplay = false;       // the finished plot goes to the printer, for one plot
  // Limits the command line asks of the automatic scale; an end not given stays automatic.
  AxisRanges ranges;
};

// Exactly one is drawn: the fitted curve while the fit is valid, else the band when one is
// set, else the moving averages (0 points: none).
struct Overlay {
  bool fitValid = false;
  double bandFactor = 0.0;  // (100 - percent) / 100; only a positive value draws a band
  int16_t movAvgPoints1 = 0;
  int16_t movAvgPoints2 = 0;
};

// What one display came to.
struct GraphOutcome {
  bool drawn = false;      // the picture is on the graphics screen (else an error is on the text screen)
  bool quitAsked = false;  // Q answered one of the display's questions: the program ends after it
};

}  // namespace plot
