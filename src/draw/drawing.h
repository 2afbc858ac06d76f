#pragma once
// The drawing layer: graphics mode, the current device viewport and world window, the
// mapping of world coordinates (doubles) to device pixels, and the drawing, colour, style and
// text calls that all plotting goes through.
//
// A device position is a pair of doubles in pixels from the bottom-left corner of the current
// viewport, y upwards. Only the last step turns it into the graphics library's integer
// coordinates (viewport top-left origin, y downwards): column px(x), row height - px(y),
// px rounding to the nearest integer with halves to even.

#include <span>
#include <string_view>

#include "draw/draw_state.h"
#include "draw/mapping.h"
#include "platform/raster/graphics.h"

namespace draw {

// The plot composition's working curve arrays and marker step lists hold this many values.
constexpr int kPolylineCapacity = 1025;
constexpr int kShapeCapacity = 7;
constexpr int kMaxTextLength = 255;

struct ScreenMax {
  int x = 0;
  int y = 0;
};

// Graphics mode with the adapter auto-detected (drivers looked for in driverPath). On success:
// viewport the whole screen, text left-justified and vertically centred, default font,
// horizontal, size 1. On failure nothing else is done and the failing code is returned (the
// library's TakeResult gives it as well); the caller reports it with
// platform::GraphicsErrorText.
platform::GraphicsResult OpenGraphics(DrawState& state, platform::Graphics& graphics, std::string_view driverPath);
void CloseGraphics(platform::Graphics& graphics);
void ClearViewport(platform::Graphics& graphics);
ScreenMax GetScreenMax(const platform::Graphics& graphics);

// Screen pixels, clipping on. The mapping's device sizes follow; the world scales do not
// (the next UseWorldWindow picks the new size up).
void SetDeviceViewport(DrawState& state, platform::Graphics& graphics, int x1, int y1, int x2, int y2);

void MoveToDevice(const Mapping& mapping, platform::Graphics& graphics, double x, double y);
void LineToDevice(const Mapping& mapping, platform::Graphics& graphics, double x, double y);
void MoveRelDevice(platform::Graphics& graphics, double dx, double dy);
void LineRelDevice(platform::Graphics& graphics, double dx, double dy);
// Filled in the current fill style, then outlined in the current colour and line style.
void DrawBar(const Mapping& mapping, platform::Graphics& graphics, double x1, double y1, double x2, double y2);
void DrawRectangle(const Mapping& mapping, platform::Graphics& graphics, double x1, double y1, double x2, double y2);

void MoveToWorld(const Mapping& mapping, platform::Graphics& graphics, double x, double y);
void LineToWorld(const Mapping& mapping, platform::Graphics& graphics, double x, double y);
void MoveRelWorld(const Mapping& mapping, platform::Graphics& graphics, double dx, double dy);
void LineRelWorld(const Mapping& mapping, platform::Graphics& graphics, double dx, double dy);
// Moves to point 0, then draws to points 0 .. n - 1 in turn (the first line, of zero length,
// sets point 0's pixel). n is limited to the points given; no points draw nothing.
void DrawPolyline(const Mapping& mapping, platform::Graphics& graphics, std::span<const WorldPoint> points, int n);
// Moves by step 0, then draws steps 1 .. n - 1 (n limited to the steps given).
void DrawShape(const Mapping& mapping, platform::Graphics& graphics, std::span<const WorldPoint> steps, int n);

// A colour the current palette has: with fewer than 2 entries 1 for every c >= 1, else 0;
// otherwise c capped at the last entry (negative values pass unchanged).
int LimitColor(const platform::Graphics& graphics, int colour);
void SetDrawColor(platform::Graphics& graphics, int colour);
int GetDrawColor(const platform::Graphics& graphics);
void SetLineStyle(platform::Graphics& graphics, int style, int pattern, int thickness);
void SetFillStyle(platform::Graphics& graphics, int pattern, int colour);
void SetTextJustify(platform::Graphics& graphics, int horizontal, int vertical);
void SetTextStyle(DrawState& state, platform::Graphics& graphics, int font, int direction, int size);
TextStyle GetTextStyle(const DrawState& state);
// At most kMaxTextLength characters at the current position; horizontal left-justified text
// moves the position past itself.
void DrawText(platform::Graphics& graphics, std::string_view text);

}  // namespace draw
