#pragma once
// Reads pictures back out of the bytes the display encoders write, the way a terminal would:
// sixel images, kitty graphics commands (base64 chunks of PNG or zlib'd RGB, placements,
// frame edits, deletes) and block-character cells in SGR colours. For tests that check what
// a terminal would show without starting one.
//
//   decode::Screen screen({.columns = 80, .rows = 25, .cellWidth = 8, .cellHeight = 16});
//   ASSERT_TRUE(screen.Feed(presenterOutput)) << screen.Error();
//   EXPECT_EQ(screen.Region(x, y, w, h), decode::Canvas::Of(expectedFramebuffer));
//
// Or one encoding alone: decode::DecodeSixel(bytes, VgaPalette(), error).

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster/framebuffer.h"

namespace decode {

using Palette = std::array<platform::Rgb, 16>;

// Pixels as palette indexes; kUnset where nothing was drawn.
struct Canvas {
  static constexpr int kUnset = -1;

  int width = 0;
  int height = 0;
  std::vector<int> pixels;

  Canvas() = default;
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kUnset) {}

  static Canvas Of(const platform::Framebuffer& image) {
    Canvas canvas(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y) {
      for (int x = 0; x < image.Width(); ++x) canvas.Set(x, y, image.Pixel(x, y));
    }
    return canvas;
  }

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  int At(int x, int y) const { return Contains(x, y) ? pixels[Index(x, y)] : kUnset; }
  void Set(int x, int y, int colour) {
    if (Contains(x, y)) pixels[Index(x, y)] = colour;
  }
  // The part at (x, y) of w x h, kUnset outside.
  Canvas Part(int x, int y, int w, int h) const {
    Canvas part(w, h);
    for (int dy = 0; dy < h; ++dy) {
      for (int dx = 0; dx < w; ++dx) part.Set(dx, dy, At(x + dx, y + dy));
    }
    return part;
  }
  // `other` drawn over this one at (x, y), its unset pixels leaving this one's.
  void Draw(const Canvas& other, int x, int y) {
    for (int dy = 0; dy < other.height; ++dy) {
      for (int dx = 0; dx < other.width; ++dx) {
        if (other.At(dx, dy) != kUnset) Set(x + dx, y + dy, other.At(dx, dy));
      }
    }
  }
  bool operator==(const Canvas&) const = default;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
};

// For failure messages: the size and the top-left corner (FirstDifference says where two
// canvases differ).
inline std::ostream& operator<<(std::ostream& out, const Canvas& canvas) {
  out << canvas.width << "x" << canvas.height << " canvas";
  for (int y = 0; y < std::min(canvas.height, 4); ++y) {
    out << "\n  ";
    for (int x = 0; x < std::min(canvas.width, 16); ++x) {
      const int c = canvas.At(x, y);
      out << (c == Canvas::kUnset ? '.' : "0123456789abcdef"[c & 15]);
    }
  }
  return out;
}

// The first pixel where two canvases differ, as "(x, y) is a, expected b", or "" when equal.
inline std::string FirstDifference(const Canvas& actual, const Canvas& expected) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
           std::to_string(expected.width) + "x" + std::to_string(expected.height);
  }
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (actual.At(x, y) != expected.At(x, y)) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(actual.At(x, y)) +
               ", expected " + std::to_string(expected.At(x, y));
      }
    }
  }
  return "";
}

inline int PaletteIndexOf(const Palette& palette, platform::Rgb rgb) {
  for (int i = 0; i < 16; ++i) {
    if (palette[static_cast<std::size_t>(i)] == rgb) return i;
  }
  return Canvas::kUnset;
}

// ---- sixel ----

namespace detail {

inline int ReadNumber(std::string_view text, std::size_t& at) {
  int value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 100000) {
    value = value * 10 + (text[at++] - '0');
  }
  return value;
}

inline std::vector<int> ReadParameters(std::string_view text, std::size_t& at) {
  std::vector<int> values{ReadNumber(text, at)};
  while (at < text.size() && text[at] == ';') {
    ++at;
    values.push_back(ReadNumber(text, at));
  }
  return values;
}

// The palette colour whose levels round to these percentages.
inline int PaletteIndexOfPercent(const Palette& palette, int r, int g, int b) {
  const auto near = [](uint8_t level, int percent) { return std::abs(level * 100.0 / 255.0 - percent) <= 0.5 + 1e-9; };
  for (int i = 0; i < 16; ++i) {
    const platform::Rgb& c = palette[static_cast<std::size_t>(i)];
    if (near(c.r, r) && near(c.g, g) && near(c.b, b)) return i;
  }
  return Canvas::kUnset;
}

}  // namespace detail

// One sixel image (ESC P ... q ... ESC \) as drawn from its top-left corner, unset bits
// left unset. Refused, with the reason: a background-select other than 1 (unset bits would
// not stay transparent), no raster size, a pixel drawn outside the raster size, a register
// used before it is defined, or a colour not in the palette.
inline std::optional<Canvas> DecodeSixel(std::string_view bytes, const Palette& palette, std::string& error) {
  if (bytes.substr(0, 2) != "\x1bP") {
    error = "no DCS at the start";
    return std::nullopt;
  }
  std::size_t at = 2;
  const std::vector<int> head = detail::ReadParameters(bytes, at);
  if (at >= bytes.size() || bytes[at] != 'q') {
    error = "not a sixel DCS";
    return std::nullopt;
  }
  ++at;
  if (head.size() < 2 || head[1] != 1) {
    error = "background-select is not 1: unset bits would not stay transparent";
    return std::nullopt;
  }
  const std::size_t end = bytes.find("\x1b\\", at);
  if (end == std::string_view::npos) {
    error = "no ST at the end";
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, end);
  if (at >= body.size() || body[at] != '"') {
    error = "no raster attributes";
    return std::nullopt;
  }
  ++at;
  const std::vector<int> raster = detail::ReadParameters(body, at);
  if (raster.size() != 4 || raster[0] != 1 || raster[1] != 1 || raster[2] < 1 || raster[3] < 1) {
    error = "raster attributes are not 1;1;width;height";
    return std::nullopt;
  }
  Canvas canvas(raster[2], raster[3]);
  std::map<int, int> registers;  // register -> palette index
  int colour = Canvas::kUnset;
  int x = 0;
  int top = 0;
  while (at < body.size()) {
    const char ch = body[at];
    if ((ch >= '?' && ch <= '~') || ch == '!') {
      int count = 1;
      if (ch == '!') {
        ++at;
        count = detail::ReadNumber(body, at);
      }
      if (at >= body.size() || body[at] < '?' || body[at] > '~' || count < 1) {
        error = "bad repeat at byte " + std::to_string(at);
        return std::nullopt;
      }
      const int bits = body[at++] - '?';
      if (bits != 0 && colour == Canvas::kUnset) {
        error = "sixel drawn before a colour was selected";
        return std::nullopt;
      }
      for (int i = 0; i < count; ++i, ++x) {
        for (int r = 0; r < 6; ++r) {
          if ((bits >> r & 1) == 0) continue;
          if (!canvas.Contains(x, top + r)) {
            error = "pixel (" + std::to_string(x) + ", " + std::to_string(top + r) + ") outside the raster";
            return std::nullopt;
          }
          canvas.Set(x, top + r, colour);
        }
      }
    } else if (ch == '#') {
      ++at;
      const std::vector<int> p = detail::ReadParameters(body, at);
      if (p.size() == 5) {
        if (p[1] != 2) {
          error = "colour space " + std::to_string(p[1]) + " is not RGB";
          return std::nullopt;
        }
        const int index = detail::PaletteIndexOfPercent(palette, p[2], p[3], p[4]);
        if (index == Canvas::kUnset) {
          error = "register " + std::to_string(p[0]) + " holds no palette colour";
          return std::nullopt;
        }
        registers[p[0]] = index;
      } else if (p.size() != 1) {
        error = "bad colour introducer";
        return std::nullopt;
      }
      const auto found = registers.find(p[0]);
      if (found == registers.end()) {
        error = "register " + std::to_string(p[0]) + " selected before it was defined";
        return std::nullopt;
      }
      colour = found->second;
    } else if (ch == '$') {
      ++at;
      x = 0;
    } else if (ch == '-') {
      ++at;
      x = 0;
      top += 6;
    } else {
      error = std::string("unexpected byte '") + ch + "' at " + std::to_string(at);
      return std::nullopt;
    }
  }
  return canvas;
}

// ---- kitty ----

namespace detail {

inline std::optional<std::string> Base64Decoded(std::string_view text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  std::size_t padding = 0;
  for (const char ch : text) {
    int value = -1;
    if (ch >= 'A' && ch <= 'Z') value = ch - 'A';
    if (ch >= 'a' && ch <= 'z') value = ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') value = ch - '0' + 52;
    if (ch == '+') value = 62;
    if (ch == '/') value = 63;
    if (ch == '=') {
      ++padding;
      continue;
    }
    if (value < 0 || padding > 0) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if ((count += 6) >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  if ((text.size() % 4) != 0 || padding > 2) return std::nullopt;
  return out;
}

inline std::optional<std::string> Inflated(const std::string& bytes, std::size_t size) {
  std::string out(size, '\0');
  uLongf outSize = size;
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize, reinterpret_cast<const Bytef*>(bytes.data()),
                 static_cast<uLong>(bytes.size())) != Z_OK ||
      outSize != size) {
    return std::nullopt;
  }
  return out;
}

// RGB bytes (or RGBA with alpha 255) to palette indexes.
inline std::optional<Canvas> CanvasOfRgb(const std::string& bytes, int width, int height, int channels,
                                         const Palette& palette, std::string& error) {
  if (bytes.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels) {
    error = "pixel data of " + std::to_string(bytes.size()) + " bytes for " + std::to_string(width) + "x" +
            std::to_string(height);
    return std::nullopt;
  }
  Canvas canvas(width, height);
  std::size_t at = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, at += static_cast<std::size_t>(channels)) {
      const platform::Rgb rgb{static_cast<uint8_t>(bytes[at]), static_cast<uint8_t>(bytes[at + 1]),
                              static_cast<uint8_t>(bytes[at + 2])};
      const int index = PaletteIndexOf(palette, rgb);
      if (index == Canvas::kUnset || (channels == 4 && static_cast<uint8_t>(bytes[at + 3]) != 255)) {
        error = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is no opaque palette colour";
        return std::nullopt;
      }
      canvas.Set(x, y, index);
    }
  }
  return canvas;
}

inline std::optional<Canvas> CanvasOfPng(const std::string& bytes, const Palette& palette, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    error = std::string("PNG: ") + image.message;
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  std::string rgb(PNG_IMAGE_SIZE(image), '\0');
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    error = std::string("PNG: ") + image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  return CanvasOfRgb(rgb, static_cast<int>(image.width), static_cast<int>(image.height), 3, palette, error);
}

// The key=value pairs of a graphics command's control data.
inline std::map<char, std::string> ControlKeys(std::string_view control) {
  std::map<char, std::string> keys;
  std::size_t at = 0;
  while (at < control.size()) {
    std::size_t comma = control.find(',', at);
    if (comma == std::string_view::npos) comma = control.size();
    const std::string_view pair = control.substr(at, comma - at);
    if (pair.size() >= 2 && pair[1] == '=') keys[pair[0]] = std::string(pair.substr(2));
    at = comma + 1;
  }
  return keys;
}

inline int KeyNumber(const std::map<char, std::string>& keys, char key, int otherwise = 0) {
  const auto found = keys.find(key);
  return found == keys.end() || found->second.empty() ? otherwise : std::stoi(found->second);
}

}  // namespace detail

// ---- the screen ----

struct ScreenShape {
  int columns = 80;
  int rows = 25;
  int cellWidth = 8;   // pixels of a cell; for block pictures the block pixels (2 or 1)
  int cellHeight = 16;
  // Every sixel image, kitty image and kitty edit must cover whole cells (a terminal shows its
  // own background in the rest of a cell an image leaves).
  bool wholeCells = false;
  // The terminal ignores kitty's frame edits (a=f) as konsole does: one is a fault.
  bool frameEdits = true;
};

// What a terminal of `shape` shows after the bytes fed to it: the cells (characters with
// their colours, block glyphs as pixels), sixel images drawn into the cells at the cursor,
// and kitty images in their placements over them. Cursor position (CUP, DECSC/DECRC),
// SGR colours and ED 2 are followed; other control sequences and control characters are
// skipped. A fault in the bytes (a malformed image, a chunk protocol kitty would misread)
// stops the feeding with Error() saying what it was.
class Screen {
 public:
  struct KittyImage {
    Canvas pixels;
    bool placed = false;
    int column = 0;  // the placement's top-left cell
    int row = 0;
  };
  struct Cell {
    std::string text;  // the character written there, UTF-8; "" when none
    int foreground = Canvas::kUnset;
    int background = Canvas::kUnset;
  };

  explicit Screen(ScreenShape shape, const Palette& palette = platform::VgaPalette())
      : shape_(shape),
        palette_(palette),
        cells_(static_cast<std::size_t>(shape.columns) * static_cast<std::size_t>(shape.rows)),
        canvas_(shape.columns * shape.cellWidth, shape.rows * shape.cellHeight) {}

  // False once a fault is found; the rest of the bytes is not read.
  bool Feed(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size() && error_.empty();) at = Step(bytes, at);
    return error_.empty();
  }
  const std::string& Error() const { return error_; }

  // Every pixel as shown: the cells, sixels, then the placed kitty images on top.
  Canvas Pixels() const {
    Canvas shown = canvas_;
    for (const auto& [id, image] : kittyImages_) {
      if (image.placed) {
        shown.Draw(image.pixels, image.column * shape_.cellWidth, image.row * shape_.cellHeight);
      }
    }
    return shown;
  }
  Canvas Region(int x, int y, int width, int height) const { return Pixels().Part(x, y, width, height); }

  const Cell& CellAt(int column, int row) const {
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(shape_.columns) +
                  static_cast<std::size_t>(column)];
  }
  // The characters of a row, a space for a cell never written.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 0; column < shape_.columns; ++column) {
      const std::string& cell = CellAt(column, row).text;
      text += cell.empty() ? " " : cell;
    }
    return text;
  }
  // The kitty image of this id (transmitted, not deleted), or null.
  const KittyImage* Kitty(int id) const {
    const auto found = kittyImages_.find(id);
    return found == kittyImages_.end() ? nullptr : &found->second;
  }
  std::size_t KittyImages() const { return kittyImages_.size(); }
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }

 private:
  std::size_t Step(std::string_view bytes, std::size_t at) {
    const auto ch = static_cast<unsigned char>(bytes[at]);
    if (ch != 0x1b) return Character(bytes, at);
    if (at + 1 >= bytes.size()) return Fail("an ESC at the end");
    switch (bytes[at + 1]) {
      case '7': saved_ = {column_, row_}; return at + 2;
      case '8': column_ = saved_[0]; row_ = saved_[1]; return at + 2;
      case '[': return ControlSequence(bytes, at + 2);
      case 'P':
      case '_': {
        const std::size_t end = bytes.find("\x1b\\", at);
        if (end == std::string_view::npos) return Fail("a DCS or APC without its ST");
        const std::string_view whole = bytes.substr(at, end + 2 - at);
        if (bytes[at + 1] == 'P') {
          Sixel(whole);
        } else {
          Graphics(whole.substr(2, whole.size() - 4));
        }
        return end + 2;
      }
      default: return at + 2;
    }
  }

  std::size_t ControlSequence(std::string_view bytes, std::size_t at) {
    std::size_t end = at;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
    if (end >= bytes.size()) return Fail("an unfinished control sequence");
    const std::string_view parameters = bytes.substr(at, end - at);
    std::vector<int> values;
    if (!parameters.empty() && parameters[0] >= '0' && parameters[0] <= '9') {
      std::size_t p = 0;
      values = detail::ReadParameters(parameters, p);
    }
    const auto value = [&](std::size_t i, int otherwise) {
      return i < values.size() && values[i] > 0 ? values[i] : otherwise;
    };
    switch (bytes[end]) {
      case 'H':
        row_ = std::clamp(value(0, 1) - 1, 0, shape_.rows - 1);
        column_ = std::clamp(value(1, 1) - 1, 0, shape_.columns - 1);
        break;
      case 'm': Sgr(values); break;
      case 'J':
        if (value(0, 0) == 2) {
          std::fill(cells_.begin(), cells_.end(), Cell{});
          canvas_ = Canvas(canvas_.width, canvas_.height);
          for (auto& [id, image] : kittyImages_) image.placed = false;  // ED 2 takes kitty's placements away
        }
        break;
      default: break;
    }
    return end + 1;
  }

  // SGR colour codes back to palette indexes; bold with 30-37 is the bright colour, as the
  // Linux console shows it.
  void Sgr(const std::vector<int>& codes) {
    static constexpr std::array<int, 8> kPaletteOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
    for (const int code : codes.empty() ? std::vector<int>{0} : codes) {
      if (code == 0) {
        foreground_ = background_ = Canvas::kUnset;
        bold_ = false;
      } else if (code == 1) {
        bold_ = true;
      } else if (code == 22) {
        bold_ = false;
      } else if (code >= 30 && code <= 37) {
        foregroundAnsi_ = code - 30;
        foreground_ = kPaletteOfAnsi[static_cast<std::size_t>(code - 30)];
      } else if (code >= 90 && code <= 97) {
        foregroundAnsi_ = -1;
        foreground_ = kPaletteOfAnsi[static_cast<std::size_t>(code - 90)] + 8;
      } else if (code >= 40 && code <= 47) {
        background_ = kPaletteOfAnsi[static_cast<std::size_t>(code - 40)];
      } else if (code >= 100 && code <= 107) {
        background_ = kPaletteOfAnsi[static_cast<std::size_t>(code - 100)] + 8;
      } else if (code == 39) {
        foreground_ = Canvas::kUnset;
      } else if (code == 49) {
        background_ = Canvas::kUnset;
      }
    }
  }

  int Foreground() const {
    if (bold_ && foregroundAnsi_ >= 0 && foreground_ != Canvas::kUnset && foreground_ < 8) return foreground_ + 8;
    return foreground_;
  }

  // A printable character (UTF-8) at the cursor. Block glyphs are drawn as pixels, every
  // other character fills its cell with the background colour.
  std::size_t Character(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x20) return at + 1;
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > bytes.size()) return Fail("a cut UTF-8 character");
    const std::string text(bytes.substr(at, length));
    if (column_ >= shape_.columns) {
      column_ = 0;
      row_ = std::min(row_ + 1, shape_.rows - 1);
    }
    Cell& cell = cells_[static_cast<std::size_t>(row_) * static_cast<std::size_t>(shape_.columns) +
                        static_cast<std::size_t>(column_)];
    cell = {text, Foreground(), background_};
    DrawCell(cell);
    ++column_;
    return at + length;
  }

  // Quadrants (2x2 sub-pixels, a mask bit each: 1 top left, 2 top right, 4 bottom left, 8
  // bottom right) and half blocks (1x2) over the cell's pixels.
  void DrawCell(const Cell& cell) {
    static const std::map<std::string, std::pair<int, unsigned>> kGlyphs = {
        {"\u2598", {2, 1}},  {"\u259D", {2, 2}},  {"\u2596", {2, 4}},  {"\u258C", {2, 5}},  {"\u259E", {2, 6}},
        {"\u259B", {2, 7}},  {"\u2597", {2, 8}},  {"\u259A", {2, 9}},  {"\u2590", {2, 10}}, {"\u259C", {2, 11}},
        {"\u2599", {2, 13}}, {"\u259F", {2, 14}}, {"\u2580", {1, 1}},  {"\u2584", {1, 2}},  {"\u2588", {1, 3}},
        {" ", {1, 0}},
    };
    const auto glyph = kGlyphs.find(cell.text);
    const int columns = glyph == kGlyphs.end() ? 1 : glyph->second.first;
    const unsigned mask = glyph == kGlyphs.end() ? 0 : glyph->second.second;
    const int x0 = column_ * shape_.cellWidth;
    const int y0 = row_ * shape_.cellHeight;
    for (int dy = 0; dy < shape_.cellHeight; ++dy) {
      for (int dx = 0; dx < shape_.cellWidth; ++dx) {
        const int sub = (dy * 2 / shape_.cellHeight) * columns + dx * columns / shape_.cellWidth;
        canvas_.Set(x0 + dx, y0 + dy, (mask >> sub & 1) != 0 ? cell.foreground : cell.background);
      }
    }
  }

  void Sixel(std::string_view whole) {
    std::string error;
    const auto image = DecodeSixel(whole, palette_, error);
    if (!image) {
      Fail("sixel: " + error);
      return;
    }
    if (shape_.wholeCells && !WholeCells(image->width, image->height)) {
      Fail("a sixel image of " + Size(*image) + " pixels, no whole number of cells");
      return;
    }
    const int x0 = column_ * shape_.cellWidth;
    const int y0 = row_ * shape_.cellHeight;
    if (x0 + image->width > canvas_.width || y0 + image->height > canvas_.height - shape_.cellHeight) {
      Fail("sixel reaches the last row or past the right edge: the screen would scroll");
      return;
    }
    canvas_.Draw(*image, x0, y0);
  }

  // One graphics command (between "ESC _G" and ST), or one chunk of one.
  void Graphics(std::string_view command) {
    if (command.empty() || command[0] != 'G') {
      Fail("an APC that is no graphics command");
      return;
    }
    const std::size_t semicolon = command.find(';');
    const std::string_view control = command.substr(1, semicolon == std::string_view::npos ? std::string_view::npos
                                                                                            : semicolon - 1);
    const std::string_view payload =
        semicolon == std::string_view::npos ? std::string_view() : command.substr(semicolon + 1);
    const auto keys = detail::ControlKeys(control);
    if (payload.size() > 4096) {
      Fail("a chunk of " + std::to_string(payload.size()) + " payload bytes, above 4096");
      return;
    }
    const bool more = detail::KeyNumber(keys, 'm') == 1;
    if (chunking_) {
      // kitty 0.26 takes a later chunk of a frame edit without a=f for new image data.
      if (pendingKeys_.count('a') != 0 && pendingKeys_.at('a') == "f" && keys.count('a') == 0) {
        Fail("a later chunk of a frame edit without a=f");
        return;
      }
      pendingPayload_ += payload;
    } else {
      pendingKeys_ = keys;
      pendingPayload_ = payload;
    }
    if (more && payload.size() % 4 != 0) {
      Fail("a chunk that is not the last with a size that is no multiple of 4");
      return;
    }
    chunking_ = more;
    if (!more) Command(pendingKeys_, pendingPayload_);
  }

  void Command(const std::map<char, std::string>& keys, const std::string& payload) {
    const auto action = keys.count('a') != 0 ? keys.at('a') : std::string("t");
    const int id = detail::KeyNumber(keys, 'i');
    if (action == "d") {
      const auto which = keys.count('d') != 0 ? keys.at('d') : std::string("a");
      if (which == "I") kittyImages_.erase(id);
      if (which == "i" && kittyImages_.count(id) != 0) kittyImages_[id].placed = false;
      if (which == "a" || which == "A") {
        for (auto& [any, image] : kittyImages_) image.placed = false;
      }
      return;
    }
    if (action == "p") {
      if (kittyImages_.count(id) == 0) {
        Fail("placing image " + std::to_string(id) + " that was never transmitted");
        return;
      }
      kittyImages_[id].placed = true;
      kittyImages_[id].column = column_;
      kittyImages_[id].row = row_;
      return;
    }
    std::optional<Canvas> pixels = Payload(keys, payload);
    if (!pixels) return;
    if (shape_.wholeCells && !WholeCells(pixels->width, pixels->height)) {
      Fail("a kitty image or edit of " + Size(*pixels) + " pixels, no whole number of cells");
      return;
    }
    if (action == "T" || action == "t") {
      KittyImage& image = kittyImages_[id];
      image.pixels = *pixels;
      image.placed = action == "T";
      image.column = column_;
      image.row = row_;
    } else if (action == "f") {
      const auto found = kittyImages_.find(id);
      if (found == kittyImages_.end()) {
        Fail("a frame edit of image " + std::to_string(id) + " that was never transmitted");
        return;
      }
      if (detail::KeyNumber(keys, 'r') != 1 || detail::KeyNumber(keys, 'X') != 1) {
        Fail("a frame edit that does not replace pixels of the root frame (r=1,X=1)");
        return;
      }
      const int x = detail::KeyNumber(keys, 'x');
      const int y = detail::KeyNumber(keys, 'y');
      if (!shape_.frameEdits) {
        Fail("a frame edit, which this terminal ignores");
        return;
      }
      if (shape_.wholeCells && !WholeCells(x, y)) {
        Fail("a kitty edit at (" + std::to_string(x) + ", " + std::to_string(y) + "), not a cell's corner");
        return;
      }
      if (x + pixels->width > found->second.pixels.width || y + pixels->height > found->second.pixels.height) {
        Fail("a frame edit past the image's edge");
        return;
      }
      found->second.pixels.Draw(*pixels, x, y);
    } else {
      Fail("graphics action " + action + " is not understood here");
    }
  }

  std::optional<Canvas> Payload(const std::map<char, std::string>& keys, const std::string& payload) {
    auto bytes = detail::Base64Decoded(payload);
    if (!bytes) {
      Fail("payload is no base64");
      return std::nullopt;
    }
    const int format = detail::KeyNumber(keys, 'f', 32);
    const bool zlib = keys.count('o') != 0 && keys.at('o') == "z";
    const int width = detail::KeyNumber(keys, 's');
    const int height = detail::KeyNumber(keys, 'v');
    std::string error;
    std::optional<Canvas> pixels;
    if (format == 100) {
      if (zlib) {
        Fail("PNG with o=z (that needs S=)");
        return std::nullopt;
      }
      pixels = detail::CanvasOfPng(*bytes, palette_, error);
      if (pixels && ((width != 0 && width != pixels->width) || (height != 0 && height != pixels->height))) {
        error = "s, v disagree with the PNG's size";
        pixels.reset();
      }
    } else if (format == 24 || format == 32) {
      const int channels = format / 8;
      const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels;
      if (zlib) bytes = detail::Inflated(*bytes, size);
      if (!bytes) {
        error = "zlib data that does not inflate to the size";
      } else {
        pixels = detail::CanvasOfRgb(*bytes, width, height, channels, palette_, error);
      }
    } else {
      error = "format f=" + std::to_string(format);
    }
    if (!pixels) Fail("kitty payload: " + error);
    return pixels;
  }

  bool WholeCells(int width, int height) const {
    return width % shape_.cellWidth == 0 && height % shape_.cellHeight == 0;
  }
  static std::string Size(const Canvas& image) {
    return std::to_string(image.width) + "x" + std::to_string(image.height);
  }

  std::size_t Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return std::string_view::npos;
  }

  ScreenShape shape_;
  Palette palette_;
  std::vector<Cell> cells_;
  Canvas canvas_;
  std::map<int, KittyImage> kittyImages_;
  int column_ = 0;
  int row_ = 0;
  std::array<int, 2> saved_{};
  int foreground_ = Canvas::kUnset;
  int foregroundAnsi_ = -1;
  int background_ = Canvas::kUnset;
  bool bold_ = false;
  bool chunking_ = false;
  std::map<char, std::string> pendingKeys_;
  std::string pendingPayload_;
  std::string error_;
};

}  // namespace decode
