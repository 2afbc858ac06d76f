#include "draw/drawing.h"

#include <algorithm>
#include <cstdint>

namespace draw {

platform::GraphicsResult OpenGraphics(DrawState& state, platform::Graphics& graphics, std::string_view driverPath) {
  const platform::GraphicsResult result = graphics.Initialise(driverPath);
  if (result != platform::GraphicsResult::Ok) return result;
  const ScreenMax max = GetScreenMax(graphics);
  SetDeviceViewport(state, graphics, 0, 0, max.x, max.y);
  SetTextJustify(graphics, platform::text_style::kLeft, platform::text_style::kCentre);
  SetTextStyle(state, graphics, platform::text_style::kDefaultFont, platform::text_style::kHorizontal, 1);
  return result;
}

void CloseGraphics(platform::Graphics& graphics) { graphics.Close(); }

void ClearViewport(platform::Graphics& graphics) { graphics.ClearViewport(); }

ScreenMax GetScreenMax(const platform::Graphics& graphics) { return {graphics.MaxX(), graphics.MaxY()}; }

void SetDeviceViewport(DrawState& state, platform::Graphics& graphics, int x1, int y1, int x2, int y2) {
  graphics.SetViewport(x1, y1, x2, y2, true);
  state.x.device = x2 - x1;
  state.y.device = y2 - y1;
}

void MoveToDevice(const Mapping& mapping, platform::Graphics& graphics, double x, double y) {
  graphics.MoveTo(ToPixel(x), RowOf(mapping.y.device, y));
}

void LineToDevice(const Mapping& mapping, platform::Graphics& graphics, double x, double y) {
  graphics.LineTo(ToPixel(x), RowOf(mapping.y.device, y));
}

void MoveRelDevice(platform::Graphics& graphics, double dx, double dy) {
  graphics.MoveRel(ToPixel(dx), SaturatingSubtract(0, ToPixel(dy)));
}

void LineRelDevice(platform::Graphics& graphics, double dx, double dy) {
  graphics.LineRel(ToPixel(dx), SaturatingSubtract(0, ToPixel(dy)));
}

void DrawBar(const Mapping& mapping, platform::Graphics& graphics, double x1, double y1, double x2, double y2) {
  graphics.Bar(ToPixel(x1), RowOf(mapping.y.device, y1), ToPixel(x2), RowOf(mapping.y.device, y2));
  DrawRectangle(mapping, graphics, x1, y1, x2, y2);
}

void DrawRectangle(const Mapping& mapping, platform::Graphics& graphics, double x1, double y1, double x2, double y2) {
  graphics.Rectangle(ToPixel(x1), RowOf(mapping.y.device, y1), ToPixel(x2), RowOf(mapping.y.device, y2));
}

void MoveToWorld(const Mapping& mapping, platform::Graphics& graphics, double x, double y) {
  MoveToDevice(mapping, graphics, Map(mapping.x, x), Map(mapping.y, y));
}

void LineToWorld(const Mapping& mapping, platform::Graphics& graphics, double x, double y) {
  LineToDevice(mapping, graphics, Map(mapping.x, x), Map(mapping.y, y));
}

void MoveRelWorld(const Mapping& mapping, platform::Graphics& graphics, double dx, double dy) {
  MoveRelDevice(graphics, Scale(mapping.x, dx), Scale(mapping.y, dy));
}

void LineRelWorld(const Mapping& mapping, platform::Graphics& graphics, double dx, double dy) {
  LineRelDevice(graphics, Scale(mapping.x, dx), Scale(mapping.y, dy));
}

void DrawPolyline(const Mapping& mapping, platform::Graphics& graphics, std::span<const WorldPoint> points, int n) {
  if (points.empty()) return;
  MoveToWorld(mapping, graphics, points[0].x, points[0].y);
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(n, 0)), points.size());
  for (std::size_t i = 0; i < count; ++i) LineToWorld(mapping, graphics, points[i].x, points[i].y);
}

void DrawShape(const Mapping& mapping, platform::Graphics& graphics, std::span<const WorldPoint> steps, int n) {
  if (steps.empty()) return;
  MoveRelWorld(mapping, graphics, steps[0].x, steps[0].y);
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(n, 0)), steps.size());
  for (std::size_t i = 1; i < count; ++i) LineRelWorld(mapping, graphics, steps[i].x, steps[i].y);
}

int LimitColor(const platform::Graphics& graphics, int colour) {
  const int entries = graphics.PaletteSize();
  if (entries <= 1) return colour >= 1 ? 1 : 0;
  return colour > entries - 1 ? entries - 1 : colour;
}

void SetDrawColor(platform::Graphics& graphics, int colour) { graphics.SetColor(LimitColor(graphics, colour)); }

int GetDrawColor(const platform::Graphics& graphics) { return graphics.GetColor(); }

void SetLineStyle(platform::Graphics& graphics, int style, int pattern, int thickness) {
  graphics.SetLineStyle(style, static_cast<uint16_t>(pattern), thickness);
}

void SetFillStyle(platform::Graphics& graphics, int pattern, int colour) {
  graphics.SetFillStyle(pattern, LimitColor(graphics, colour));
}

void SetTextJustify(platform::Graphics& graphics, int horizontal, int vertical) {
  graphics.SetTextJustify(horizontal, vertical);
}

void SetTextStyle(DrawState& state, platform::Graphics& graphics, int font, int direction, int size) {
  graphics.SetTextStyle(font, direction, size);
  state.textStyle = {font, direction, size};
}

TextStyle GetTextStyle(const DrawState& state) { return state.textStyle; }

void DrawText(platform::Graphics& graphics, std::string_view text) {
  graphics.OutText(text.substr(0, kMaxTextLength));
}

}  // namespace draw
