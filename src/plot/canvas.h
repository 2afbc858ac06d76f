#pragma once
// The surface every piece of the plot draws on. Each call carries everything it needs: where
// it draws and what it is clipped to, the colour with the part of the plot it paints, the line
// style and width, the fill, the font, the anchor and justification, the direction. There is
// no current point and no drawing state between calls, so a surface may be a raster screen or
// a vector figure alike.
//
// Layout units are the pixels of the 640 x 480 screen the plot's layout is defined on. A
// region is a rectangle in layout units (edges inclusive, as the screen's pixels are); the
// positions a call gives are measured from the region's bottom-left corner, x rightwards and
// y upwards, and are not rounded: the raster surface rounds them to its pixels, a vector
// surface maps them to the figure's size. What a call draws is clipped to its region.

#include <cstdint>
#include <span>
#include <string_view>

namespace plot {

struct LayoutRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;  // bottom > top: rows count downwards on the screen
  bool operator==(const LayoutRect&) const = default;
};

// A position inside a region, from its bottom-left corner, y upwards.
struct RegionPoint {
  double x = 0;
  double y = 0;
  bool operator==(const RegionPoint&) const = default;
};

// A position on the whole layout, from its top-left corner, y downwards (as the screen counts).
struct LayoutPoint {
  double x = 0;
  double y = 0;
  bool operator==(const LayoutPoint&) const = default;
};

inline LayoutPoint ToLayout(const LayoutRect& region, RegionPoint p) {
  return {region.left + p.x, region.bottom - p.y};
}

// Which part of the plot a colour paints. The raster surface uses the screen colour index
// that comes with it; another surface may map the role to a theme of its own (a white ground
// with black frame and text, say) and ignore the index.
enum class ColourRole {
  Ground,          // the screen cleared before the plot
  Border,          // the frame one pixel inside the window edge
  PlotGround,      // the plot area's fill
  Frame,           // the plot area's outline
  Axis,            // the axis lines
  Tick,            // tick marks, short and long
  Label,           // the numbers at the ticks
  Title,           // the plot title and the two axis titles
  Grid,            // grid lines
  Data,            // the markers of data series `series`
  Fit,             // the fitted curve
  Band,            // the two lines of the tolerance band
  MovingAverage1,  // the first moving average
  MovingAverage2,  // the second moving average
  Cursor,          // the interpolation cursor
  Readout,         // the cursor's read-out line
  Key,             // the key (legend): its box and texts
};

struct Colour {
  ColourRole role = ColourRole::Axis;
  int screenIndex = 15;  // 0..15 of the screen's palette (the raster surface caps it there)
  int series = 0;        // which data series, for ColourRole::Data
  bool operator==(const Colour&) const = default;
};

// The screen's line styles, numbered as the plot settings number them.
enum class LineStyle {
  Solid = 0,
  Dotted = 1,
  Centre = 2,   // long and short dashes
  Dashed = 3,
  Pattern = 4,  // the 16-pixel pattern given with it (pattern 0 draws nothing)
};
// A line style number from the settings; any number without a style of its own is solid.
inline LineStyle LineStyleOf(int number) {
  return number >= 0 && number <= 4 ? static_cast<LineStyle>(number) : LineStyle::Solid;
}

enum class LineWidth { Normal, Thick };

struct Stroke {
  Colour colour;
  LineStyle style = LineStyle::Solid;
  LineWidth width = LineWidth::Normal;
  uint16_t pattern = 0;  // for LineStyle::Pattern: bit 15 is the first pixel
  bool operator==(const Stroke&) const = default;
};

struct Fill {
  Colour colour;
  bool operator==(const Fill&) const = default;
};

enum class FontRole { Label, Title, Readout, Key };
enum class HorizontalAlign { Left, Centre, Right };
enum class VerticalAlign { Bottom, Centre, Top };
enum class TextDirection { Horizontal, Upwards };  // Upwards: turned a quarter left

// Where the anchor lies on the text's box as the layout shows it, whatever the direction: Left
// puts the box's left edge on the anchor, Centre its middle, Top its top edge, and so on.
struct TextStyle {
  Colour colour;
  FontRole font = FontRole::Label;
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  TextDirection direction = TextDirection::Horizontal;
  bool operator==(const TextStyle&) const = default;
};

// A text as the screen shows it (code page 437 bytes), and, where the caller has it, the same
// text in UTF-8 for surfaces that draw Unicode; empty: the surface converts the screen form.
struct TextRun {
  std::string_view screen;
  std::string_view unicode = {};
};

// The screen's marker kinds, numbered as the plot settings number them.
enum class MarkerKind { Square = 0, Triangle = 1, Diamond = 2 };
// A marker number from the settings; any number without a shape of its own draws the square.
inline MarkerKind MarkerKindOf(int number) {
  return number >= 0 && number <= 2 ? static_cast<MarkerKind>(number) : MarkerKind::Square;
}

// A marker's full width and height in layout units.
struct MarkerSize {
  double width = 0;
  double height = 0;
};

// Joined: straight lines between the points, as they are. Smooth: the points sample one smooth
// curve (the fitted polynomial) densely; a vector surface may draw it as one smooth path.
enum class CurveKind { Joined, Smooth };

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The whole region in colour (the screen before a plot).
  virtual void Clear(const LayoutRect& region, const Colour& ground) = 0;
  virtual void DrawLine(const LayoutRect& region, RegionPoint from, RegionPoint to, const Stroke& stroke) = 0;
  // Lines from each point to the next; a single point marks its own position.
  virtual void DrawPolyline(const LayoutRect& region, std::span<const RegionPoint> points, const Stroke& stroke,
                            CurveKind kind) = 0;
  // The outline of the rectangle with these opposite corners.
  virtual void DrawRectangle(const LayoutRect& region, RegionPoint corner1, RegionPoint corner2,
                             const Stroke& stroke) = 0;
  // The rectangle with these opposite corners filled, edges included, without an outline.
  virtual void FillRectangle(const LayoutRect& region, RegionPoint corner1, RegionPoint corner2,
                             const Fill& fill) = 0;
  // One marker of the kind centred on each point.
  virtual void DrawMarkers(const LayoutRect& region, std::span<const RegionPoint> centres, MarkerKind kind,
                           MarkerSize size, const Stroke& stroke) = 0;
  virtual void DrawText(const LayoutRect& region, RegionPoint anchor, const TextRun& text,
                        const TextStyle& style) = 0;

  // The interactive cursor and its read-out; surfaces without a screen to interact on leave
  // these alone. The cursor is made once, before the axes are drawn, in its colour; each
  // toggle puts it on (or takes it off again) centred on a screen column and row.
  virtual void PrepareCursor(const Colour& /*colour*/) {}
  virtual void ToggleCursor(int /*column*/, int /*row*/) {}
  virtual void ReleaseCursor() {}
  // The read-out line at its place at the top of the screen.
  virtual void ShowReadout(std::string_view /*text*/, const Colour& /*colour*/) {}

  // What the surface itself keeps between calls (a raster library's settings, a vector
  // library's graphics state) is saved by Save and put back by the matching Restore.
  virtual void Save() = 0;
  virtual void Restore() = 0;
};

// Saves the surface for the scope it lives in.
class CanvasStateSaver {
 public:
  explicit CanvasStateSaver(Canvas& canvas) : canvas_(canvas) { canvas_.Save(); }
  ~CanvasStateSaver() { canvas_.Restore(); }
  CanvasStateSaver(const CanvasStateSaver&) = delete;
  CanvasStateSaver& operator=(const CanvasStateSaver&) = delete;

 private:
  Canvas& canvas_;
};

}  // namespace plot
