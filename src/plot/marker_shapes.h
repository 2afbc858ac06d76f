#pragma once
// The outlines of the screen's marker kinds: a start move from the marker's centre and four
// lines, in marker widths and heights, Y upwards.

#include <array>

#include "plot/canvas.h"

namespace plot {

struct MarkerShape {
  std::array<double, 5> dx{};
  std::array<double, 5> dy{};
};
inline constexpr int kMarkerShapeCount = 3;  // 0 square, 1 triangle apex up, 2 diamond
inline constexpr std::array<MarkerShape, kMarkerShapeCount> kMarkerShapes = {{
    {{-0.5, 0, 1, 0, -1}, {-0.5, 1, 0, -1, 0}},
    {{-0.5, 0.5, 0.5, -1, 0}, {-0.5, 1, -1, 0, 0}},
    {{0, -0.5, 0.5, 0.5, -0.5}, {-0.5, 0.5, 0.5, -0.5, -0.5}},
}};

inline const MarkerShape& MarkerShapeOf(MarkerKind kind) { return kMarkerShapes[static_cast<std::size_t>(kind)]; }

}  // namespace plot
