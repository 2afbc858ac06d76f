/*
 * Turns the size and format words of a command line into values, and a size into page points or
 * PNG pixels. ParseFigureSize takes a side, an x and another side off the front of a view, settles
 * their units, checks the limits in pixels and then fills a FigureSize. PagePoints and PngPixels
 * later read that result according to its inPixels flag. Nothing is kept between calls, and input
 * that does not fit comes back as nullopt.
 */
#include "figure/figure_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace figure {

namespace {

constexpr double kCssPixelsPerInch = 96;

struct Unit {
  std::string_view name;
  double points;  // one unit in points; 0 for px
};
// TakeSide stops at the first name that fits, which works in any order because no name begins
// another. The 0 of px marks it as no length, and the code below tests for it. Side points into
// this table, so the table has to outlive every Side.
constexpr std::array<Unit, 5> kUnits = {{
    {"in", kPointsPerInch},
    {"cm", kPointsPerInch / 2.54},
    {"mm", kPointsPerInch / 25.4},
    {"pt", 1},
    {"px", 0},
}};

// Changes ASCII letters only, so the result does not depend on the locale and bytes above 127 pass
// unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// One side of a size: a number and the unit after it, if one is there.
struct Side {
  double value = 0;
  // Null when the number had no unit after it, which TakeSide does not count as a failure.
  const Unit* unit = nullptr;
};

// Reads a side from the front of text and takes it off. False when no number starts it.
bool TakeSide(std::string_view& text, Side& side) {
  // from_chars ignores the locale and reads no hex prefix, so "0x5in" gives 0 and leaves the x as
  // the separator. It does accept "inf" and "nan", hence the isfinite test.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side.value);
  if (error != std::errc{} || end == text.data() || !std::isfinite(side.value)) return false;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  for (const Unit& unit : kUnits) {
    if (text.size() >= unit.name.size() && SameLetters(text.substr(0, unit.name.size()), unit.name)) {
      side.unit = &unit;
      text.remove_prefix(unit.name.size());
      break;
    }
  }
  return true;
}

// 5 in is 360 points, and 360 / 72 * 300 = 1500 pixels; a px value passes through as it is.
double PixelsOf(double value, const Unit& unit) {
  return unit.points == 0 ? value : value * unit.points / kPointsPerInch * kPngDotsPerInch;
}

}  // namespace

PointSize PagePoints(const FigureSize& size) {
  if (!size.inPixels) return {size.widthPt, size.heightPt};
  // 72 / 96 gives 0.75 points a pixel, so 1600 px becomes a page 1200 points wide.
  const double perPixel = kPointsPerInch / kCssPixelsPerInch;
  return {size.widthPx * perPixel, size.heightPx * perPixel};
}

PixelSize PngPixels(const FigureSize& size) {
  if (size.inPixels) return {size.widthPx, size.heightPx};
  const auto pixels = [](double points) {
    // Rounds to the nearest pixel but never below 1: the default 360 x 270 points give 1500 x
    // 1125.
    return std::max(1, static_cast<int>(std::lround(points / kPointsPerInch * kPngDotsPerInch)));
  };
  return {pixels(size.widthPt), pixels(size.heightPt)};
}

std::optional<FigureSize> ParseFigureSize(std::string_view text, std::string& error) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  std::string_view rest = text;
  Side width, height;
  // The order matters: rest is tested for being empty before front() reads it, and the comma
  // expression drops the x before the second side is read. The last test refuses anything left
  // over, as in "5x4inch".
  const bool read = TakeSide(rest, width) && !rest.empty() && Lower(rest.front()) == 'x' &&
                    (rest.remove_prefix(1), TakeSide(rest, height)) && rest.empty();
  if (!read) {
    error = "--size wants a width and a height with a unit, as 5x3.75in (in, cm, mm, pt or px), not " + quoted;
    return std::nullopt;
  }
  // The second side must carry a unit: "5x4in" passes, "5inx4" does not.
  if (!height.unit) {
    error = "--size " + quoted + " has no unit: give in, cm, mm, pt or px";
    return std::nullopt;
  }
  if (!width.unit) width.unit = height.unit;
  // Two different lengths, such as in and cm, may be combined; px goes only with px.
  if ((width.unit->points == 0) != (height.unit->points == 0)) {
    error = "--size " + quoted + " mixes pixels with lengths";
    return std::nullopt;
  }
  // TakeSide lets zero and negative numbers through, so they are refused here.
  if (!std::isfinite(width.value) || !std::isfinite(height.value) || !(width.value > 0) || !(height.value > 0)) {
    error = "--size " + quoted + " must be larger than 0 on both sides";
    return std::nullopt;
  }
  const double widthPx = PixelsOf(width.value, *width.unit);
  const double heightPx = PixelsOf(height.value, *height.unit);
  // Compared as doubles before any cast, so the casts to int below stay in range. 66 in is 19800
  // pixels and passes; 70 in is 21000 and does not.
  if (std::max(widthPx, heightPx) > kMaxPixels) {
    error = "--size " + quoted + " is larger than " + std::to_string(kMaxPixels) + " pixels (at 300 dpi) on a side";
    return std::nullopt;
  }
  FigureSize size;
  if (width.unit->points == 0) {
    if (width.value != std::floor(width.value) || height.value != std::floor(height.value)) {
      error = "--size " + quoted + " wants whole pixels";
      return std::nullopt;
    }
    size.inPixels = true;
    size.widthPx = static_cast<int>(width.value);
    size.heightPx = static_cast<int>(height.value);
    // PagePoints reads inPixels and the pixel counts, so they have to be set before this call.
    const PointSize page = PagePoints(size);
    size.widthPt = page.width;
    size.heightPt = page.height;
  } else {
    size.widthPt = width.value * width.unit->points;
    size.heightPt = height.value * height.unit->points;
    // 0.2 pt comes to about 0.83 pixels and is refused, although PngPixels would raise it to 1.
    if (std::min(widthPx, heightPx) < 1) {
      error = "--size " + quoted + " is smaller than a pixel";
      return std::nullopt;
    }
  }
  return size;
}

std::optional<Format> FormatNamed(std::string_view name) {
  constexpr std::array<std::pair<std::string_view, Format>, 3> kFormats = {
      {{"pdf", Format::kPdf}, {"svg", Format::kSvg}, {"png", Format::kPng}}};
  for (const auto& [text, format] : kFormats) {
    if (SameLetters(name, text)) return format;
  }
  return std::nullopt;
}

std::optional<Format> FormatOfFileName(std::string_view fileName) {
  // Directories are cut off first, so the dot in "out.d/fig" is not taken for an extension.
  const size_t slash = fileName.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  // A name that only starts with a dot, such as ".pdf", has no extension. "fig." gets past this
  // test, but its empty extension matches no format.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return FormatNamed(base.substr(dot + 1));
}

std::string_view ExtensionOf(Format format) {
  switch (format) {
    case Format::kPdf: return "pdf";
    case Format::kSvg: return "svg";
    case Format::kPng: return "png";
  }
  // Reached only by a value outside the three enumerators; without it the function would end with
  // no return value.
  return "pdf";
}

}  // namespace figure
