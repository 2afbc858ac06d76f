#pragma once
// The drawing layer's records: its state (one per program, held by Program), the world window
// that plots map onto a viewport, and the mapping of one onto the other that every world
// drawing call takes.

namespace draw {

// The world values one axis of a window shows at its viewport's low and high edges: the left
// and right edges for X, the bottom and top edges for Y.
struct WorldRange {
  double low = 0;
  double high = 0;
  bool operator==(const WorldRange&) const = default;
};

struct WorldWindow {
  WorldRange x;
  WorldRange y;
  bool operator==(const WorldWindow&) const = default;
};

// A position in world units.
struct WorldPoint {
  double x = 0;
  double y = 0;
  bool operator==(const WorldPoint&) const = default;
};

struct TextStyle {
  int font = 0;
  int direction = 0;
  int size = 0;
  bool operator==(const TextStyle&) const = default;
};

// One axis of a world window over a viewport: the viewport's size along it in device pixels,
// the world value at its low edge, the world range, and device pixels per world unit. All
// but the size are 0 until a world window is first mapped, so every world value maps to 0.
struct AxisMapping {
  int device = 0;
  double origin = 0;
  double range = 0;
  double scale = 0;
};

// A world window over a viewport, axis by axis. A plain value: a plot keeps one per window it
// draws in. The start-up sizes fit the whole-screen plot of the original adapter.
struct Mapping {
  AxisMapping x{.device = 620};
  AxisMapping y{.device = 340};
};

// The mapping in force (the viewport last set with SetDeviceViewport, the world window last
// made current with UseWorldWindow) and the text style.
struct DrawState : Mapping {
  // What SetTextStyle was last given; OpenGraphics sets 0, 0, 1.
  TextStyle textStyle;
};

}  // namespace draw
