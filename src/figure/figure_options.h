#pragma once
// What a figure is asked to be: its file format, its size, its colours and whether it carries
// a key; and the command-line words for them (a size "5x3.75in", a format "pdf", a file name
// whose extension chooses the format).

#include <optional>
#include <string>
#include <string_view>

namespace figure {

enum class Format { kPdf, kSvg, kPng };
// Paper: white ground, black frame and text, series distinct in greyscale. Screen: the plot's
// own colours on its own ground.
enum class Theme { kPaper, kScreen };

// A PNG figure's resolution for a size given as a length.
inline constexpr double kPngDotsPerInch = 300;
// The largest figure side, in pixels (a length counts at kPngDotsPerInch).
inline constexpr int kMaxPixels = 20000;
inline constexpr double kPointsPerInch = 72;

// A figure's size as asked: either a length (kept in points) or a number of pixels.
struct FigureSize {
  double widthPt = 360;
  double heightPt = 270;
  bool inPixels = false;  // given in px: the pixel counts below are exact
  int widthPx = 0;
  int heightPx = 0;
  bool operator==(const FigureSize&) const = default;
};

// The page size of a PDF or SVG figure in points: a pixel counts as 1/96 in, as in CSS.
struct PointSize {
  double width = 0;
  double height = 0;
};
PointSize PagePoints(const FigureSize& size);
// The pixels of a PNG figure: px as given, a length at kPngDotsPerInch.
struct PixelSize {
  int width = 0;
  int height = 0;
};
PixelSize PngPixels(const FigureSize& size);

struct FigureLook {
  Theme theme = Theme::kPaper;
  FigureSize size;
  bool key = true;
};

// "WxH" with a unit at the end (in, cm, mm, pt or px), or a unit after each number
// ("12cmx9cm"). Nothing, with a one-line reason in error, for a size that is zero, negative,
// without a unit, or more than kMaxPixels on a side.
std::optional<FigureSize> ParseFigureSize(std::string_view text, std::string& error);

// "pdf", "svg" or "png", in any case.
std::optional<Format> FormatNamed(std::string_view name);
// The format a file name's extension asks for, in any case: "fig.PDF" is a PDF.
std::optional<Format> FormatOfFileName(std::string_view fileName);
// "pdf", "svg" or "png".
std::string_view ExtensionOf(Format format);

}  // namespace figure
