/*
 * Turns viewport-relative drawing calls into clipped writes to the framebuffer and keeps the
 * settings those calls use. A driver has to be registered before Initialise succeeds; after that,
 * setting calls need only the initialised state, while drawing calls also need graphics mode to be
 * on. A failed check stores a result code, which stays until TakeResult collects it or a later
 * failure or a successful Initialise replaces it. Strings go to the text layer as well as to the
 * pixels, and clearing the screen clears both. Entering and leaving graphics mode also switches
 * where an attached console sends its text.
 */
#include "platform/raster/graphics.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/text/console.h"
#include "platform/raster/graphics_raster.h"

namespace platform {

namespace {

// Changes only a-z, so the result does not depend on the locale.
std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Compares exactly, so the caller must pass the name in upper case.
bool IsDriverName(const std::string& name) {
  return std::find(std::begin(kDriverNames), std::end(kDriverNames), name) != std::end(kDriverNames);
}

// The driver that serves an adapter.
std::string_view DriverFor(DisplayAdapter adapter) {
  // None falls through to the empty name, which Initialise reports as NoAdapter.
  switch (adapter) {
    case DisplayAdapter::Cga:
    case DisplayAdapter::Mcga: return "CGA";
    case DisplayAdapter::Ega:
    case DisplayAdapter::Vga: return "EGAVGA";
    case DisplayAdapter::Hercules: return "HERC";
    case DisplayAdapter::Att400: return "ATT";
    case DisplayAdapter::Pc3270: return "PC3270";
    case DisplayAdapter::None: break;
  }
  return {};
}

// Palette entries of the mode auto-detection picks on each adapter.
int PaletteSizeOf(DisplayAdapter adapter) {
  // These sizes bound SetColor and SetFillStyle: with 4 entries, colours 0 to 3 are accepted. Size
  // 0 accepts none.
  switch (adapter) {
    case DisplayAdapter::Ega:
    case DisplayAdapter::Vga: return 16;
    case DisplayAdapter::Cga:
    case DisplayAdapter::Att400: return 4;
    case DisplayAdapter::Mcga:
    case DisplayAdapter::Hercules:
    case DisplayAdapter::Pc3270: return 2;
    case DisplayAdapter::None: break;
  }
  return 0;
}

// Brings 64-bit sums back to int by stopping at the nearest end: INT_MAX + 5 gives INT_MAX.
int Saturate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

std::string_view GraphicsErrorText(GraphicsResult result) {
  switch (result) {
    case GraphicsResult::Ok: return "No error";
    case GraphicsResult::NotInitialised: return "Graphics mode not active";
    case GraphicsResult::NoAdapter: return "No graphics adapter found";
    case GraphicsResult::DriverNotRegistered: return "Graphics driver not registered";
    case GraphicsResult::UnknownDriver: return "Unknown graphics driver";
    case GraphicsResult::DriverMissing: return "Graphics driver not available";
    case GraphicsResult::InvalidParameter: return "Invalid graphics parameter";
    case GraphicsResult::InvalidFont: return "Invalid font number";
  }
  return "Unknown graphics error";
}

// Keeps a reference to the framebuffer, which must therefore outlive this object. The settings get
// their defaults here already, because getters such as TextWidth work before Initialise.
Graphics::Graphics(Framebuffer& framebuffer, GraphicsHardware hardware)
    : framebuffer_(framebuffer),
      hardware_(std::move(hardware)),
      textLayer_(framebuffer),
      textSink_(framebuffer, &textLayer_) {
  // Done once here so that RegisterDriver can compare upper-case names directly.
  for (std::string& name : hardware_.missingDrivers) name = UpperCase(name);
  ResetSettings();
}

// The name is checked against the known drivers first, then against the missing ones. Registering
// a driver twice is Ok and adds no second entry. A failure is both returned and stored for
// TakeResult; a success leaves an earlier stored failure in place.
GraphicsResult Graphics::RegisterDriver(std::string_view name) {
  const std::string upper = UpperCase(name);
  GraphicsResult result = GraphicsResult::Ok;
  if (!IsDriverName(upper)) {
    result = GraphicsResult::UnknownDriver;
  } else if (std::find(hardware_.missingDrivers.begin(), hardware_.missingDrivers.end(), upper) !=
             hardware_.missingDrivers.end()) {
    result = GraphicsResult::DriverMissing;
  } else if (std::find(registered_.begin(), registered_.end(), upper) == registered_.end()) {
    registered_.push_back(upper);
  }
  if (result != GraphicsResult::Ok) Fail(result);
  return result;
}

// Needs the detected adapter's own driver in the registered list: on a Vga adapter that is EGAVGA,
// and having only CGA registered gives DriverNotRegistered. A failure returns before any state but
// the result code changes, so a graphics mode already running goes on.
GraphicsResult Graphics::Initialise(std::string_view /*driverPath*/) {
  GraphicsResult result = GraphicsResult::Ok;
  const std::string_view driver = DriverFor(hardware_.adapter);
  if (driver.empty()) {
    result = GraphicsResult::NoAdapter;
  } else if (std::find(registered_.begin(), registered_.end(), driver) == registered_.end()) {
    result = GraphicsResult::DriverNotRegistered;
  }
  if (result != GraphicsResult::Ok) {
    Fail(result);
    return result;
  }
  result_ = GraphicsResult::Ok;
  initialised_ = true;
  ResetSettings();
  framebuffer_.Clear();
  textLayer_.Clear();
  EnterGraphicsMode();
  return result;
}

// Closing twice does nothing and records no error. Registered drivers stay registered, so
// Initialise can follow without registering them again.
void Graphics::Close() {
  if (!initialised_) return;
  LeaveGraphicsMode();
  initialised_ = false;
}

// Leaves initialised_ set: setting calls such as SetColor still work in text mode, while drawing
// calls fail with NotInitialised until ResumeGraphicsMode.
void Graphics::RestoreTextMode() {
  if (!RequireInitialised()) return;
  LeaveGraphicsMode();
}

// Viewport, colours and styles are left alone, so position (0, 0) is the corner of the viewport
// still in effect.
void Graphics::ResumeGraphicsMode() {
  if (!RequireInitialised()) return;
  framebuffer_.Clear();
  textLayer_.Clear();
  cpX_ = 0;
  cpY_ = 0;
  EnterGraphicsMode();
}

void Graphics::EnterGraphicsMode() {
  graphicsOn_ = true;
  if (console_ != nullptr) console_->EnterGraphicsText(&textSink_);
}

// The console is told only if graphics mode was on, so Close after RestoreTextMode does not make
// it leave twice. The flag must be cleared after that test.
void Graphics::LeaveGraphicsMode() {
  if (graphicsOn_ && console_ != nullptr) console_->LeaveGraphicsText();
  graphicsOn_ = false;
}

// The old console is released before the pointer changes, since afterwards it could no longer be
// reached. Outside graphics mode only the pointer is stored, and EnterGraphicsMode does the
// routing later. The console is not owned: detach it with nullptr before it is destroyed.
void Graphics::AttachConsole(Console* console) {
  if (console_ != nullptr && InGraphicsMode()) console_->LeaveGraphicsText();
  console_ = console;
  if (console_ != nullptr && InGraphicsMode()) console_->EnterGraphicsText(&textSink_);
}

GraphicsResult Graphics::TakeResult() {
  const GraphicsResult result = result_;
  result_ = GraphicsResult::Ok;
  return result;
}

bool Graphics::RequireInitialised() {
  if (initialised_) return true;
  Fail(GraphicsResult::NotInitialised);
  return false;
}

// Stricter than RequireInitialised, as it also fails after RestoreTextMode. Both report the same
// code.
bool Graphics::RequireGraphicsMode() {
  if (InGraphicsMode()) return true;
  Fail(GraphicsResult::NotInitialised);
  return false;
}

void Graphics::ResetSettings() {
  // The highest palette entry becomes the drawing and fill colour: 15 with 16 entries, 1 with 2.
  // The max keeps it at 0 when there is no adapter and the size is 0.
  const int maxColour = std::max(PaletteSize() - 1, 0);
  viewport_ = {0, 0, MaxX(), MaxY(), true};
  cpX_ = 0;
  cpY_ = 0;
  colour_ = maxColour;
  line_ = {};
  fill_ = {fill_style::kSolid, maxColour};
  text_ = {};
}

int Graphics::PaletteSize() const { return PaletteSizeOf(hardware_.adapter); }

// The viewport was checked against the screen when it was set, so either result lies inside the
// framebuffer. PutImage depends on that when it writes through row pointers.
PixelRect Graphics::Clip() const {
  if (!viewport_.clip) return framebuffer_.Bounds();
  return {viewport_.left, viewport_.top, viewport_.right, viewport_.bottom};
}

void Graphics::SetViewport(int left, int top, int right, int bottom, bool clip) {
  if (!RequireInitialised()) return;
  // Everything is checked before anything is stored, so a rejected call leaves the old viewport
  // and position.
  if (left < 0 || top < 0 || left > right || top > bottom || right > MaxX() || bottom > MaxY()) {
    Fail(GraphicsResult::InvalidParameter);
    return;
  }
  viewport_ = {left, top, right, bottom, clip};
  cpX_ = 0;
  cpY_ = 0;
}

void Graphics::ClearViewport() {
  if (!RequireGraphicsMode()) return;
  // Clears the viewport's rectangle even when clipping is off, and drops the same area from the
  // text layer so that words and pixels agree.
  const PixelRect viewport{viewport_.left, viewport_.top, viewport_.right, viewport_.bottom};
  framebuffer_.Fill(viewport, 0);
  textLayer_.Drop(viewport);
  cpX_ = 0;
  cpY_ = 0;
}

void Graphics::ClearDevice() {
  if (!RequireGraphicsMode()) return;
  framebuffer_.Clear();
  textLayer_.Clear();
  cpX_ = 0;
  cpY_ = 0;
}

void Graphics::MoveTo(int x, int y) {
  if (!RequireInitialised()) return;
  cpX_ = x;
  cpY_ = y;
}

void Graphics::MoveRel(int dx, int dy) {
  if (!RequireInitialised()) return;
  // Widened before adding, because the sum of two ints can overflow.
  cpX_ = Saturate(int64_t{cpX_} + dx);
  cpY_ = Saturate(int64_t{cpY_} + dy);
}

// The position moves to the end point even when clipping leaves nothing of the line to draw.
void Graphics::LineTo(int x, int y) {
  if (!RequireGraphicsMode()) return;
  DrawLine(cpX_, cpY_, x, y);
  cpX_ = x;
  cpY_ = y;
}

void Graphics::LineRel(int dx, int dy) {
  if (!RequireGraphicsMode()) return;
  // The end point is limited before drawing, so the line ends exactly where the position then
  // stands.
  LineTo(Saturate(int64_t{cpX_} + dx), Saturate(int64_t{cpY_} + dy));
}

void Graphics::Line(int x1, int y1, int x2, int y2) {
  if (!RequireGraphicsMode()) return;
  DrawLine(x1, y1, x2, y2);
}

// Takes viewport-relative ends in 64 bits, so adding the viewport's corner cannot overflow even
// for ends near INT_MAX.
void Graphics::DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const LinePen pen{static_cast<uint8_t>(colour_), line_.pattern, line_.thickness == line_style::kThickWidth};
  RasterLine(framebuffer_, Clip(), viewport_.left + x1, viewport_.top + y1, viewport_.left + x2, viewport_.top + y2,
             pen);
}

void Graphics::SetLineStyle(int style, uint16_t pattern, int thickness) {
  if (!RequireInitialised()) return;
  if (!InRange(style, line_style::kSolid, line_style::kUser) ||
      (thickness != line_style::kNormalWidth && thickness != line_style::kThickWidth)) {
    Fail(GraphicsResult::InvalidParameter);
    return;
  }
  line_.style = style;
  // The table has entries for styles 0 to 3 only; the range check above and the kUser case keep
  // the index inside it. The pattern argument counts only for kUser: style 1 stores 0xCCCC
  // whatever was passed.
  line_.pattern = style == line_style::kUser ? pattern : line_style::kPatterns[style];
  line_.thickness = thickness;
}

void Graphics::SetColor(int colour) {
  if (!RequireInitialised()) return;
  if (!InRange(colour, 0, PaletteSize() - 1)) {
    Fail(GraphicsResult::InvalidParameter);
    return;
  }
  colour_ = colour;
}

void Graphics::SetFillStyle(int pattern, int colour) {
  if (!RequireInitialised()) return;
  if (!InRange(pattern, fill_style::kEmpty, fill_style::kSolid) || !InRange(colour, 0, PaletteSize() - 1)) {
    Fail(GraphicsResult::InvalidParameter);
    return;
  }
  fill_ = {pattern, colour};
}

// The sides run round the outline, each ending on the corner where the next begins. Each is a
// separate line with its own pen, and the current position stays.
void Graphics::Rectangle(int left, int top, int right, int bottom) {
  if (!RequireGraphicsMode()) return;
  DrawLine(left, top, right, top);
  DrawLine(right, top, right, bottom);
  DrawLine(right, bottom, left, bottom);
  DrawLine(left, bottom, left, top);
}

void Graphics::Bar(int left, int top, int right, int bottom) {
  if (!RequireGraphicsMode()) return;
  // Ordering the corners first lets them come either way round: left 50, right 10 fills columns 10
  // to 50 of the viewport.
  const int64_t x1 = viewport_.left + int64_t{std::min(left, right)};
  const int64_t x2 = viewport_.left + int64_t{std::max(left, right)};
  const int64_t y1 = viewport_.top + int64_t{std::min(top, bottom)};
  const int64_t y2 = viewport_.top + int64_t{std::max(top, bottom)};
  // The empty pattern paints colour 0 over what was there; it does not leave the area untouched.
  const auto colour = static_cast<uint8_t>(fill_.pattern == fill_style::kSolid ? fill_.colour : 0);
  RasterFill(framebuffer_, Clip(), x1, y1, x2, y2, colour);
}

void Graphics::PutPixel(int x, int y, int colour) {
  if (!RequireGraphicsMode()) return;
  const int64_t sx = viewport_.left + int64_t{x};
  const int64_t sy = viewport_.top + int64_t{y};
  // Drawn as a one-pixel fill so that it is clipped like the rest. The colour is cut to four bits
  // rather than checked against the palette size: 17 becomes 1.
  RasterFill(framebuffer_, Clip(), sx, sy, sx, sy, static_cast<uint8_t>(colour & 0x0F));
}

// Works in any mode and records no failure. The range test has to be made in 64 bits, before the
// casts to int.
uint8_t Graphics::GetPixel(int x, int y) const {
  const int64_t sx = viewport_.left + int64_t{x};
  const int64_t sy = viewport_.top + int64_t{y};
  if (sx < 0 || sy < 0 || sx > MaxX() || sy > MaxY()) return 0;
  return framebuffer_.Pixel(static_cast<int>(sx), static_cast<int>(sy));
}

void Graphics::SetTextJustify(int horizontal, int vertical) {
  if (!RequireInitialised()) return;
  if (!InRange(horizontal, text_style::kLeft, text_style::kRight) ||
      !InRange(vertical, text_style::kBottom, text_style::kTop)) {
    Fail(GraphicsResult::InvalidParameter);
    return;
  }
  text_.horizontal = horizontal;
  text_.vertical = vertical;
}

void Graphics::SetTextStyle(int font, int direction, int size) {
  if (!RequireInitialised()) return;
  // Tested first, so a wrong font gives InvalidFont even when direction or size is wrong too.
  if (font != text_style::kDefaultFont) {
    Fail(GraphicsResult::InvalidFont);
    return;
  }
  if (!InRange(direction, text_style::kHorizontal, text_style::kVertical) || !InRange(size, 1, text_style::kMaxSize)) {
    Fail(GraphicsResult::InvalidParameter);
    return;
  }
  text_.font = font;
  text_.direction = direction;
  text_.size = size;
}

// Measures along the reading direction, whatever the direction setting: three characters of 8
// pixels at size 2 give 48.
int Graphics::TextWidth(std::string_view text) const {
  const BitmapFont& font = GraphicsFont8x8();
  return Saturate(static_cast<int64_t>(text.size()) * font.cellWidth * text_.size);
}

int Graphics::TextHeight(std::string_view /*text*/) const { return GraphicsFont8x8().cellHeight * text_.size; }

void Graphics::OutTextXY(int x, int y, std::string_view text) {
  if (!RequireGraphicsMode()) return;
  // OutText draws at the current position, so the position is lent to it and put back, which also
  // undoes any advance it made.
  const int oldX = cpX_;
  const int oldY = cpY_;
  cpX_ = x;
  cpY_ = y;
  OutText(text);
  cpX_ = oldX;
  cpY_ = oldY;
}

void Graphics::OutText(std::string_view text) {
  if (!RequireGraphicsMode()) return;
  const bool vertical = text_.direction == text_style::kVertical;
  const int64_t along = static_cast<int64_t>(text.size()) * GraphicsFont8x8().cellWidth * text_.size;
  const int64_t across = int64_t{GraphicsFont8x8().cellHeight} * text_.size;
  // Vertical text swaps the sides: three characters at size 1 fill a box 24 wide and 8 high, or 8
  // wide and 24 high when vertical.
  const int64_t boxWidth = vertical ? across : along;
  const int64_t boxHeight = vertical ? along : across;

  // Left puts the box's first column on the current position, right its last, centre its
  // middle; top, bottom and centre likewise for the rows.
  int64_t left = viewport_.left + int64_t{cpX_};
  if (text_.horizontal == text_style::kCentre) left -= boxWidth / 2;
  // The minus one makes the box's last column fall on the position: a width of 24 at x 100 covers
  // 77 to 100. Centred, the same box starts at 88.
  if (text_.horizontal == text_style::kRight) left -= boxWidth - 1;
  int64_t top = viewport_.top + int64_t{cpY_};
  if (text_.vertical == text_style::kCentre) top -= boxHeight / 2;
  if (text_.vertical == text_style::kBottom) top -= boxHeight - 1;

  if (!text.empty()) {
    const TextPen pen{&GraphicsFont8x8(), text_.size, vertical, static_cast<uint8_t>(colour_)};
    RasterText(framebuffer_, Clip(), left, top, text, pen);
    RecordText(text, left, top, boxWidth, boxHeight);
  }
  // Must stay after RecordText, which reads the position as the text's anchor. Other
  // justifications and vertical text leave the position where it was.
  if (!vertical && text_.horizontal == text_style::kLeft) cpX_ = Saturate(cpX_ + along);
}

// Stores the string with its anchor, alignment and box for the text layer. The box is in screen
// coordinates and may reach past the screen's edges; the clip rectangle is handed over separately.
void Graphics::RecordText(std::string_view text, int64_t left, int64_t top, int64_t width, int64_t height) {
  // Only boxes that meet the screen matter, and those fit the int range.
  if (left > MaxX() || top > MaxY() || left + width <= 0 || top + height <= 0 || left < INT_MIN / 2 ||
      top < INT_MIN / 2) {
    return;
  }
  // The library's justification as the part of the box on the current position: left and
  // top put its first pixel there, right and bottom its last.
  auto align = [](int justify, int first) {
    // kRight and kTop are both 2, so the value that stands for the first pixel has to be passed in
    // for each axis.
    return justify == text_style::kCentre ? TextAlign::Middle
                                          : (justify == first ? TextAlign::First : TextAlign::Last);
  };
  TextRun run;
  run.text = std::string(text);
  run.size = text_.size;
  run.upwards = text_.direction == text_style::kVertical;
  run.colour = static_cast<uint8_t>(colour_);
  run.anchorX = Saturate(viewport_.left + int64_t{cpX_});
  run.anchorY = Saturate(viewport_.top + int64_t{cpY_});
  run.alignX = align(text_.horizontal, text_style::kLeft);
  run.alignY = align(text_.vertical, text_style::kTop);
  // The early return has bounded left and top on both sides, so their casts are exact; the far
  // ends can still exceed int and are limited.
  run.box = {static_cast<int>(left), static_cast<int>(top), Saturate(left + width - 1), Saturate(top + height - 1)};
  textLayer_.Add(std::move(run), Clip());
}

// Corners are inclusive: 10 to 19 is 10 wide. Limiting each side to the screen's size also keeps
// width * height small enough to allocate. The block's place is not checked, so it may lie partly
// or wholly off the screen.
bool Graphics::BlockSize(int left, int top, int right, int bottom, int64_t& width, int64_t& height) {
  width = int64_t{right} - left + 1;
  height = int64_t{bottom} - top + 1;
  if (width < 1 || height < 1 || width > framebuffer_.Width() || height > framebuffer_.Height()) {
    Fail(GraphicsResult::InvalidParameter);
    return false;
  }
  return true;
}

// Works without graphics mode. A 10 x 10 block gives 104: the 4 header bytes and one byte per
// pixel.
std::size_t Graphics::ImageSize(int left, int top, int right, int bottom) {
  int64_t width = 0;
  int64_t height = 0;
  if (!BlockSize(left, top, right, bottom, width, height)) return 0;
  return kImageHeaderBytes + static_cast<std::size_t>(width * height);
}

Image Graphics::GetImage(int left, int top, int right, int bottom) {
  int64_t width = 0;
  int64_t height = 0;
  // A failure returns an image of size 0 x 0, which PutImage rejects as InvalidParameter.
  if (!RequireGraphicsMode() || !BlockSize(left, top, right, bottom, width, height)) return {};
  Image image{static_cast<int>(width), static_cast<int>(height), {}};
  image.pixels.resize(static_cast<std::size_t>(width * height));
  const int64_t x0 = viewport_.left + int64_t{left};
  const int64_t y0 = viewport_.top + int64_t{top};
  std::size_t at = 0;
  for (int64_t y = y0; y < y0 + height; ++y) {
    for (int64_t x = x0; x < x0 + width; ++x) {
      const bool inside = x >= 0 && y >= 0 && x <= MaxX() && y <= MaxY();
      // Positions off the screen still take up a byte, so the image keeps the full size asked for.
      image.pixels[at++] = inside ? framebuffer_.Pixel(static_cast<int>(x), static_cast<int>(y)) : 0;
    }
  }
  return image;
}

void Graphics::PutImage(int x, int y, const Image& image, PutMode mode) {
  if (!RequireGraphicsMode()) return;
  if (image.width < 1 || image.height < 1 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    Fail(GraphicsResult::InvalidParameter);
    return;
  }
  const PixelRect clip = Clip();
  const int64_t x0 = viewport_.left + int64_t{x};
  const int64_t y0 = viewport_.top + int64_t{y};
  // Intersects the image's rectangle with the clip rectangle, both inclusive. An empty overlap
  // returns without an error.
  const int64_t firstX = std::max<int64_t>(x0, clip.left);
  const int64_t lastX = std::min<int64_t>(x0 + image.width - 1, clip.right);
  const int64_t firstY = std::max<int64_t>(y0, clip.top);
  const int64_t lastY = std::min<int64_t>(y0 + image.height - 1, clip.bottom);
  if (firstX > lastX || firstY > lastY) return;
  const auto width = static_cast<std::size_t>(lastX - firstX + 1);
  auto putRows = [&](auto combine) {
    for (int64_t sy = firstY; sy <= lastY; ++sy) {
      // Skips the part of the image that was clipped away: with x0 at -3 and the clip starting at
      // 0, each row is read from its fourth pixel.
      const uint8_t* source = image.pixels.data() + (sy - y0) * image.width + (firstX - x0);
      uint8_t* target = framebuffer_.MutableRow(static_cast<int>(sy)) + firstX;
      // The mask keeps the framebuffer's high nibble 0 whatever the image holds. Not depends on
      // it: ~5 has all its high bits set and is cut to 10.
      for (std::size_t i = 0; i < width; ++i) target[i] = combine(target[i], source[i]) & 0x0F;
    }
  };
  switch (mode) {
    case PutMode::Copy: putRows([](uint8_t, uint8_t p) { return p; }); break;
    case PutMode::Xor: putRows([](uint8_t s, uint8_t p) { return s ^ p; }); break;
    case PutMode::Or: putRows([](uint8_t s, uint8_t p) { return s | p; }); break;
    case PutMode::And: putRows([](uint8_t s, uint8_t p) { return s & p; }); break;
    case PutMode::Not: putRows([](uint8_t, uint8_t p) { return ~p; }); break;
  }
  const PixelRect written{static_cast<int>(firstX), static_cast<int>(firstY), static_cast<int>(lastX),
                         static_cast<int>(lastY)};
  // Writing through MutableRow bypasses the damage tracking, so the rectangle must be reported
  // here or the display would not learn of it.
  framebuffer_.MarkWritten(written);
  // Putting the same image twice with Xor restores the pixels, and toggling the mark follows that.
  // The other modes leave the text layer as it is.
  if (mode == PutMode::Xor) textLayer_.ToggleMark(written);
}

}  // namespace platform
