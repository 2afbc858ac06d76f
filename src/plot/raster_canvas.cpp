/*
 * Turns plot positions and styles into calls on the pixel graphics library. A drawing method makes
 * a GraphicsStateSaver, enters the region's viewport, sets its pen or fill, and then converts
 * points with PixelOf, whose results count from that viewport. The cursor goes its own way:
 * PrepareCursor captures the sprite, ToggleCursor puts it on or takes it off, ReleaseCursor drops
 * it. Save and Restore keep a stack of savers that live across calls.
 */
#include "plot/raster_canvas.h"

#include <array>
#include <utility>

#include "draw/drawing.h"
#include "draw/mapping.h"
#include "plot/marker_shapes.h"

namespace plot {

namespace {

using draw::SaturatingSubtract;

// A region position as the library's viewport pixel: column from the left, row from the top.
struct Pixel {
  int x = 0;
  int y = 0;
};
// The region's left and top are not added, as Enter has made them the viewport's origin. Only the
// height goes in, to turn a distance above the bottom edge into a row.
Pixel PixelOf(const LayoutRect& region, RegionPoint p) {
  return {draw::ToPixel(p.x), draw::RowOf(region.bottom - region.top, p.y)};
}

// A step of a marker outline in pixels, as far as the screen maps one (rows downwards).
Pixel StepOf(double dx, double dy) {
  // Both steps are limited before rounding, so a huge marker size stays within the device limit.
  // dy is negated after rounding: one that rounds to 3 becomes -3, three rows up.
  return {draw::ToPixel(draw::ClampCoord(dx, -draw::kDeviceLimit, draw::kDeviceLimit)),
          SaturatingSubtract(0, draw::ToPixel(draw::ClampCoord(dy, -draw::kDeviceLimit, draw::kDeviceLimit)))};
}

int ThicknessOf(LineWidth width) {
  return width == LineWidth::Thick ? platform::line_style::kThickWidth : platform::line_style::kNormalWidth;
}

}  // namespace

RasterCanvas::RasterCanvas(platform::Graphics& graphics, platform::Console* console)
    : graphics_(graphics), console_(console) {}

void RasterCanvas::Enter(const LayoutRect& region) {
  graphics_.SetViewport(region.left, region.top, region.right, region.bottom, true);
}

void RasterCanvas::UsePen(const Stroke& stroke) {
  draw::SetDrawColor(graphics_, stroke.colour.screenIndex);
  graphics_.SetLineStyle(static_cast<int>(stroke.style), stroke.pattern, ThicknessOf(stroke.width));
}

void RasterCanvas::Clear(const LayoutRect& region, const Colour& /*ground*/) {
  // Made before Enter, so it holds the caller's settings; its destructor puts them back when the
  // method returns. The drawing methods below depend on the same order.
  const platform::GraphicsStateSaver saved(graphics_);
  Enter(region);
  graphics_.ClearViewport();  // the screen's ground is colour 0
}

void RasterCanvas::DrawLine(const LayoutRect& region, RegionPoint from, RegionPoint to, const Stroke& stroke) {
  const platform::GraphicsStateSaver saved(graphics_);
  Enter(region);
  UsePen(stroke);
  const Pixel a = PixelOf(region, from), b = PixelOf(region, to);
  graphics_.Line(a.x, a.y, b.x, b.y);
}

void RasterCanvas::DrawPolyline(const LayoutRect& region, std::span<const RegionPoint> points, const Stroke& stroke,
                                CurveKind /*kind*/) {
  if (points.empty()) return;
  const platform::GraphicsStateSaver saved(graphics_);
  Enter(region);
  UsePen(stroke);
  Pixel previous = PixelOf(region, points.front());
  // Starts at the first point again, so points P, Q, R give the lines P-P, P-Q, Q-R, and a single
  // point still gets one Line call.
  for (const RegionPoint& p : points) {
    const Pixel next = PixelOf(region, p);
    graphics_.Line(previous.x, previous.y, next.x, next.y);
    previous = next;
  }
}

void RasterCanvas::DrawRectangle(const LayoutRect& region, RegionPoint corner1, RegionPoint corner2,
                                 const Stroke& stroke) {
  const platform::GraphicsStateSaver saved(graphics_);
  Enter(region);
  UsePen(stroke);
  const Pixel a = PixelOf(region, corner1), b = PixelOf(region, corner2);
  graphics_.Rectangle(a.x, a.y, b.x, b.y);
}

void RasterCanvas::FillRectangle(const LayoutRect& region, RegionPoint corner1, RegionPoint corner2,
                                 const Fill& fill) {
  const platform::GraphicsStateSaver saved(graphics_);
  Enter(region);
  draw::SetFillStyle(graphics_, platform::fill_style::kSolid, fill.colour.screenIndex);
  const Pixel a = PixelOf(region, corner1), b = PixelOf(region, corner2);
  graphics_.Bar(a.x, a.y, b.x, b.y);
}

void RasterCanvas::DrawMarkers(const LayoutRect& region, std::span<const RegionPoint> centres, MarkerKind kind,
                               MarkerSize size, const Stroke& stroke) {
  const platform::GraphicsStateSaver saved(graphics_);
  Enter(region);
  UsePen(stroke);
  const MarkerShape& shape = MarkerShapeOf(kind);
  std::array<Pixel, 5> steps{};
  // Rounded once for the whole call, so its markers share one pixel shape wherever their centres
  // fall. With dx 0.5 and width 5 the step is 2.5, which rounds to 2.
  for (std::size_t k = 0; k < steps.size(); ++k) steps[k] = StepOf(shape.dx[k] * size.width, shape.dy[k] * size.height);
  for (const RegionPoint& centre : centres) {
    const Pixel at = PixelOf(region, centre);
    graphics_.MoveTo(at.x, at.y);
    // The first step only moves from the centre to the start of the outline. The other four draw,
    // each from where the last one ended, so their order is part of the shape.
    graphics_.MoveRel(steps[0].x, steps[0].y);
    for (std::size_t k = 1; k < steps.size(); ++k) graphics_.LineRel(steps[k].x, steps[k].y);
  }
}

void RasterCanvas::DrawText(const LayoutRect& region, RegionPoint anchor, const TextRun& text,
                            const TextStyle& style) {
  const platform::GraphicsStateSaver saved(graphics_);
  Enter(region);
  draw::SetDrawColor(graphics_, style.colour.screenIndex);
  graphics_.SetTextJustify(static_cast<int>(style.horizontal), static_cast<int>(style.vertical));
  const int direction =
      style.direction == TextDirection::Upwards ? platform::text_style::kVertical : platform::text_style::kHorizontal;
  graphics_.SetTextStyle(platform::text_style::kDefaultFont, direction, 1);
  const Pixel at = PixelOf(region, anchor);
  graphics_.MoveTo(at.x, at.y);
  graphics_.OutText(text.screen.substr(0, draw::kMaxTextLength));
}

void RasterCanvas::PrepareCursor(const Colour& colour) {
  const platform::GraphicsStateSaver saved(graphics_);
  Enter(Screen());
  UsePen(Stroke{colour});
  CursorSprite sprite;
  // With MaxX 639, cx is 319 and the block runs from 313 to 325, 13 columns with both ends
  // counted.
  const int cx = graphics_.MaxX() / 2;
  const int cy = graphics_.MaxY() / 2;
  const int left = cx - sprite.halfWidth, right = cx + sprite.halfWidth;
  const int top = cy - sprite.halfHeight, bottom = cy + sprite.halfHeight;
  sprite.imageSize = graphics_.ImageSize(left, top, right, bottom);
  // Put back as it was, not cleared to colour 0: on a coloured plot background a cleared
  // block would stay in the picture, as nothing later draws over the screen centre.
  const platform::Image underneath = graphics_.GetImage(left, top, right, bottom);
  // The diagonals must come between the two captures: the one before restores the screen, the one
  // after becomes the cursor.
  graphics_.Line(left, bottom, right, top);
  graphics_.Line(left, top, right, bottom);
  sprite.image = graphics_.GetImage(left, top, right, bottom);
  graphics_.PutImage(left, top, underneath, platform::PutMode::Copy);
  cursor_ = std::move(sprite);
}

void RasterCanvas::ToggleCursor(int column, int row) {
  const platform::GraphicsStateSaver saved(graphics_);
  Enter(Screen());
  // Exclusive-or undoes itself: 5 xor 3 is 6, and 6 xor 3 is 5 again. A second call at the same
  // place removes the cursor, provided nothing was drawn there in between.
  graphics_.PutImage(column - cursor_.halfWidth, row - cursor_.halfHeight, cursor_.image, platform::PutMode::Xor);
}

void RasterCanvas::ReleaseCursor() { cursor_ = CursorSprite{}; }

void RasterCanvas::ShowReadout(std::string_view text, const Colour& /*colour*/) {
  if (console_ == nullptr) return;
  const platform::GraphicsStateSaver saved(graphics_);
  Enter(Screen());
  console_->GotoXY(kReadoutColumn, kReadoutRow);
  console_->Write(text);
}

// Savers are stacked, so nested Save and Restore pairs undo in reverse order; popping one destroys
// it, which puts its settings back. Restore without a Save does nothing.
void RasterCanvas::Save() { saved_.push_back(std::make_unique<platform::GraphicsStateSaver>(graphics_)); }

void RasterCanvas::Restore() {
  if (!saved_.empty()) saved_.pop_back();
}

// Right and bottom are the last pixel's own coordinates, not one past them.
LayoutRect RasterCanvas::Screen() const { return {0, 0, graphics_.MaxX(), graphics_.MaxY()}; }

void RasterCanvas::ShowGraphicsScreen() { graphics_.ResumeGraphicsMode(); }

void RasterCanvas::ShowTextScreen() { graphics_.RestoreTextMode(); }

platform::GraphicsResult OpenScreenGraphics(platform::Graphics& graphics, draw::DrawState& state) {
  draw::OpenGraphics(state, graphics, "");
  return graphics.TakeResult();
}

}  // namespace plot
