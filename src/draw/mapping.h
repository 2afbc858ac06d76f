#pragma once
// World windows and their mapping onto a viewport: arithmetic only, nothing is drawn. A device
// position is a pair of doubles in pixels from the bottom-left corner of the viewport, y
// upwards; ToPixel and RowOf give the graphics library's integer column and row (viewport
// top-left origin, y downwards), rounding to the nearest integer with halves to even.

#include "draw/draw_state.h"

namespace draw {

// World points are mapped no further than this many device pixels from the origin.
constexpr double kDeviceLimit = 1000.0;

// Makes the window current over the mapping's device size. A window with an empty range on
// either axis (high == low), or whose ranges or scales are not finite numbers, is refused: the
// mapping's world window stays exactly as it was and the result is false.
bool UseWorldWindow(Mapping& mapping, const WorldWindow& window);
// The window over a viewport of deviceWidth x deviceHeight, as UseWorldWindow would make it
// current there after `current`: a refused window keeps current's world scales.
Mapping MappingOnto(const Mapping& current, int deviceWidth, int deviceHeight, const WorldWindow& window);

double ClampCoord(double v, double lo, double hi);
// A world value to device pixels along the axis, and a world distance likewise, each clamped
// to +/-kDeviceLimit.
double Map(const AxisMapping& axis, double v);
double Scale(const AxisMapping& axis, double d);
// Nearest integer, halves to even; NaN gives 0 and values beyond the int range its ends.
int ToPixel(double v);
// The library's row for a device y over a viewport deviceHeight pixels high.
int RowOf(int deviceHeight, double y);
// a - b, kept within the int range.
int SaturatingSubtract(int a, int b);

// The graphics library's viewport pixel of a world point: where MoveToWorld puts the current
// position.
struct ViewportPixel {
  int x = 0;
  int y = 0;
};
ViewportPixel WorldToViewport(const Mapping& mapping, double x, double y);

}  // namespace draw
