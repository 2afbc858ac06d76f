#pragma once
// The canvas on the graphics screen: every call sets the screen library's viewport, colour,
// line, fill and text settings it needs, draws, and puts the settings back, so nothing of one
// call reaches the next. Positions are rounded to pixels as the screen has always rounded
// them (halves to even), each from its region's bottom-left corner. Also the screen's own
// business around a plot: switching between the text and the graphics screen, and the
// exclusive-or cursor with its read-out on the console.

#include <memory>
#include <vector>

#include "draw/draw_state.h"
#include "platform/raster/graphics.h"
#include "platform/raster/graphics_state_saver.h"
#include "platform/text/console.h"
#include "plot/canvas.h"

namespace plot {

// The cursor image: two diagonals 13 pixels square, captured over what the screen showed
// under them, put with exclusive-or.
struct CursorSprite {
  uint8_t halfWidth = 6;
  uint8_t halfHeight = 6;
  std::size_t imageSize = 0;  // bytes of the capture, as the graphics library counts them
  platform::Image image;
};

class RasterCanvas final : public Canvas {
 public:
  // The console, where there is one, shows the cursor's read-out.
  explicit RasterCanvas(platform::Graphics& graphics, platform::Console* console = nullptr);

  void Clear(const LayoutRect& region, const Colour& ground) override;
  void DrawLine(const LayoutRect& region, RegionPoint from, RegionPoint to, const Stroke& stroke) override;
  void DrawPolyline(const LayoutRect& region, std::span<const RegionPoint> points, const Stroke& stroke,
                    CurveKind kind) override;
  void DrawRectangle(const LayoutRect& region, RegionPoint corner1, RegionPoint corner2,
                     const Stroke& stroke) override;
  void FillRectangle(const LayoutRect& region, RegionPoint corner1, RegionPoint corner2, const Fill& fill) override;
  void DrawMarkers(const LayoutRect& region, std::span<const RegionPoint> centres, MarkerKind kind, MarkerSize size,
                   const Stroke& stroke) override;
  void DrawText(const LayoutRect& region, RegionPoint anchor, const TextRun& text, const TextStyle& style) override;

  // The cursor is drawn at the screen's centre in its colour and captured there, then the
  // screen is put back as it was: the capture holds what lay under the diagonals too.
  void PrepareCursor(const Colour& colour) override;
  void ToggleCursor(int column, int row) override;
  void ReleaseCursor() override;
  // At its cell on the console's text grid, in the console's colour.
  void ShowReadout(std::string_view text, const Colour& colour) override;

  void Save() override;
  void Restore() override;

  // The whole screen, in layout units.
  LayoutRect Screen() const;
  void ShowGraphicsScreen();
  void ShowTextScreen();
  const CursorSprite& Cursor() const { return cursor_; }

 private:
  // Viewport, colour and line style of one call; the saver made before puts them back.
  void Enter(const LayoutRect& region);
  void UsePen(const Stroke& stroke);

  platform::Graphics& graphics_;
  platform::Console* console_;
  CursorSprite cursor_;
  std::vector<std::unique_ptr<platform::GraphicsStateSaver>> saved_;
};

// Graphics mode for the plots, the drawing state set to the whole screen; the library's result
// (taken, so that the next one is fresh).
platform::GraphicsResult OpenScreenGraphics(platform::Graphics& graphics, draw::DrawState& state);

// The read-out starts here on the console's text grid.
inline constexpr int kReadoutColumn = 10;
inline constexpr int kReadoutRow = 2;

}  // namespace plot
