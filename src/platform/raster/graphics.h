#pragma once
// The raster graphics library: what the PC graphics library gave the program, written for a
// 16-colour framebuffer. It holds all drawing state (mode, viewport and clip, current
// position, colour, line and fill style, text settings, result code); the framebuffer only
// stores pixels.
//
// Coordinates are ints relative to the viewport's top-left corner, y growing downwards.
// Every primitive works in three steps: to screen coordinates (64-bit, so nothing
// overflows), intersect with the clip rectangle (the viewport when clipping is on, the
// whole framebuffer otherwise), return if that leaves nothing. No coordinate, however
// large or negative, writes a pixel outside the clip rectangle.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster/framebuffer.h"
#include "platform/raster/framebuffer_text_sink.h"
#include "platform/raster/text_layer.h"

namespace platform {

class Console;

enum class GraphicsResult : int {
  Ok = 0,
  NotInitialised = -1,       // graphics mode is off (never started, closed, or in text mode)
  NoAdapter = -2,            // auto-detection found no graphics adapter
  DriverNotRegistered = -3,  // the detected adapter's driver was not registered
  UnknownDriver = -4,        // registration of a name that is no driver
  DriverMissing = -5,        // registration of a driver this build lacks
  InvalidParameter = -6,     // a value outside its range: nothing changed
  InvalidFont = -7,          // a font number other than 0
};

// The library's error text for a result code.
std::string_view GraphicsErrorText(GraphicsResult result);

enum class DisplayAdapter { None, Cga, Mcga, Ega, Vga, Hercules, Att400, Pc3270 };

// What auto-detection finds. Tests choose other adapters (for their palette sizes) or make
// registering some drivers fail.
// The drivers the library knows, in the order the program registers them.
inline constexpr std::array<std::string_view, 5> kDriverNames = {"CGA", "ATT", "EGAVGA", "HERC", "PC3270"};

struct GraphicsHardware {
  DisplayAdapter adapter = DisplayAdapter::Vga;
  std::vector<std::string> missingDrivers;  // RegisterDriver fails with DriverMissing for these
};

namespace line_style {
constexpr int kSolid = 0;
constexpr int kDotted = 1;
constexpr int kCentre = 2;
constexpr int kDashed = 3;
constexpr int kUser = 4;  // the 16-bit pattern given with it
constexpr int kNormalWidth = 1;
constexpr int kThickWidth = 3;
// The repeating 16-pixel patterns, read from bit 15 (the line's first pixel) down.
constexpr uint16_t kPatterns[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
}  // namespace line_style

namespace fill_style {
constexpr int kEmpty = 0;  // filled with colour 0, the background
constexpr int kSolid = 1;  // filled with the fill colour
}  // namespace fill_style

namespace text_style {
constexpr int kDefaultFont = 0;  // the 8x8 bitmap font, the only one
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;  // turned a quarter left: reads upwards
constexpr int kMaxSize = 10;
constexpr int kLeft = 0, kCentre = 1, kRight = 2;  // horizontal justification
constexpr int kBottom = 0, kTop = 2;               // vertical justification (kCentre = 1)
}  // namespace text_style

struct ViewportSettings {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool clip = true;
  bool operator==(const ViewportSettings&) const = default;
};

struct LineSettings {
  int style = line_style::kSolid;
  uint16_t pattern = 0xFFFF;  // the pattern in effect
  int thickness = line_style::kNormalWidth;
};

struct FillSettings {
  int pattern = fill_style::kSolid;
  int colour = 15;
};

struct TextSettings {
  int font = text_style::kDefaultFont;
  int direction = text_style::kHorizontal;
  int size = 1;
  int horizontal = text_style::kLeft;
  int vertical = text_style::kTop;
};

// A captured block of pixels, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

enum class PutMode { Copy, Xor, Or, And, Not };

class Graphics {
 public:
  static constexpr std::size_t kImageHeaderBytes = 4;

  explicit Graphics(Framebuffer& framebuffer, GraphicsHardware hardware = {});
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // Drivers: those of kDriverNames (case-blind).
  GraphicsResult RegisterDriver(std::string_view name);

  // Modes. Initialise auto-detects the adapter; on the VGA that is its 640x480 16-colour
  // mode (the framebuffer's own size is used whatever it is). Success clears the screen and
  // sets every setting to its default. The result is also what TakeResult gives next. The driver
  // path is where driver files would be looked for; this library needs none.
  GraphicsResult Initialise(std::string_view driverPath);
  void Close();
  // Text mode with the graphics settings kept, and back to the graphics mode chosen at
  // Initialise: that clears the screen and homes the current position, settings kept.
  void RestoreTextMode();
  void ResumeGraphicsMode();
  bool Initialised() const { return initialised_; }
  bool InGraphicsMode() const { return initialised_ && graphicsOn_; }

  // The code of the last failed operation, then Ok again (as the library's error query does).
  GraphicsResult TakeResult();

  // While graphics mode is on, the console's text is drawn on the graphics screen: entering
  // and leaving graphics mode routes it. nullptr detaches.
  void AttachConsole(Console* console);
  GraphicsTextSink& TextSink() { return textSink_; }

  int MaxX() const { return framebuffer_.Width() - 1; }
  int MaxY() const { return framebuffer_.Height() - 1; }
  int PaletteSize() const;
  const Framebuffer& Screen() const { return framebuffer_; }
  // The screen's words, beside its pixels: every string drawn and the console's text.
  const TextLayer& Text() const { return textLayer_; }

  // Screen coordinates, 0 <= left <= right <= MaxX, 0 <= top <= bottom <= MaxY, else
  // InvalidParameter and nothing changes. The current position goes to the viewport's (0, 0).
  void SetViewport(int left, int top, int right, int bottom, bool clip);
  ViewportSettings Viewport() const { return viewport_; }
  // Colour 0 over the whole viewport, current position to (0, 0).
  void ClearViewport();
  void ClearDevice();

  // Relative moves that would leave the int range stop at its end.
  void MoveTo(int x, int y);
  void MoveRel(int dx, int dy);
  void LineTo(int x, int y);
  void LineRel(int dx, int dy);
  void Line(int x1, int y1, int x2, int y2);  // the current position stays
  int X() const { return cpX_; }
  int Y() const { return cpY_; }

  // Style 0-4 (kUser takes pattern), thickness 1 or 3.
  void SetLineStyle(int style, uint16_t pattern, int thickness);
  LineSettings LineStyle() const { return line_; }
  // 0 .. PaletteSize() - 1.
  void SetColor(int colour);
  int GetColor() const { return colour_; }
  void SetFillStyle(int pattern, int colour);
  FillSettings FillStyle() const { return fill_; }

  // Outline in the drawing colour and line style.
  void Rectangle(int left, int top, int right, int bottom);
  // Filled with the fill style, no outline; corners in either order.
  void Bar(int left, int top, int right, int bottom);
  void PutPixel(int x, int y, int colour);
  // Viewport-relative, clip ignored; 0 outside the screen.
  uint8_t GetPixel(int x, int y) const;

  void SetTextJustify(int horizontal, int vertical);
  // Font 0, direction 0-1, size 1-10.
  void SetTextStyle(int font, int direction, int size);
  TextSettings TextStyle() const { return text_; }
  // Along the text and across it, in pixels, at the current size.
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  // CP437 text at the current position, justified about it; horizontal left-justified text
  // moves the current position past itself.
  void OutText(std::string_view text);
  void OutTextXY(int x, int y, std::string_view text);

  // Bytes of a capture of that block (corners inclusive, viewport-relative); 0 with
  // InvalidParameter for reversed corners or a block larger than the screen.
  std::size_t ImageSize(int left, int top, int right, int bottom);
  // Pixels outside the screen are captured as 0.
  Image GetImage(int left, int top, int right, int bottom);
  // Top-left corner at (x, y); clipped like every primitive.
  void PutImage(int x, int y, const Image& image, PutMode mode);

 private:
  bool RequireInitialised();
  bool RequireGraphicsMode();
  void Fail(GraphicsResult result) { result_ = result; }
  void ResetSettings();
  void EnterGraphicsMode();
  void LeaveGraphicsMode();
  PixelRect Clip() const;
  void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void RecordText(std::string_view text, int64_t left, int64_t top, int64_t width, int64_t height);
  bool BlockSize(int left, int top, int right, int bottom, int64_t& width, int64_t& height);

  Framebuffer& framebuffer_;
  GraphicsHardware hardware_;
  TextLayer textLayer_;
  FramebufferTextSink textSink_;
  Console* console_ = nullptr;
  std::vector<std::string> registered_;
  GraphicsResult result_ = GraphicsResult::Ok;
  bool initialised_ = false;
  bool graphicsOn_ = false;

  ViewportSettings viewport_;
  int cpX_ = 0;
  int cpY_ = 0;
  int colour_ = 15;
  LineSettings line_;
  FillSettings fill_;
  TextSettings text_;
};

}  // namespace platform
