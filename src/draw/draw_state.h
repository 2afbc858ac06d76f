#pragma once
// The drawing layer's records: its state (one per program, held by Program), the world window
// that plots map onto a viewport, and the mapping of one onto the other that every world
// drawing call takes.

namespace draw {

// World X at the viewport's left and right edges, world Y at its bottom and top edges.
struct WorldWindow {
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
  bool operator==(const WorldWindow&) const = default;
};

struct TextStyle {
  int font = 0;
  int direction = 0;
  int size = 0;
  bool operator==(const TextStyle&) const = default;
};

// A world window over a viewport: the viewport's size, the window's origin and ranges, and
// device pixels per world unit. A plain value: a plot keeps one per window it draws in.
struct Mapping {
  // Size of the viewport (x2 - x1, y2 - y1); the start-up values fit the whole-screen plot of
  // the original adapter.
  int deviceWidth = 620;
  int deviceHeight = 340;
  // All 0 until a world window is first mapped, so every world point maps to device (0, 0).
  double xMin = 0;
  double yMin = 0;
  double xRange = 0;
  double yRange = 0;
  double xScale = 0;
  double yScale = 0;
};

// The mapping in force (the viewport last set with SetDeviceViewport, the world window last
// made current with UseWorldWindow) and the text style.
struct DrawState : Mapping {
  // What SetTextStyle was last given; OpenGraphics sets 0, 0, 1.
  TextStyle textStyle;
};

}  // namespace draw
