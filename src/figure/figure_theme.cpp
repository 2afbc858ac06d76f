#include "figure/figure_theme.h"

#include <algorithm>

#include "platform/raster/framebuffer.h"

namespace figure {

namespace {

using plot::ColourRole;

constexpr Colour3 kBlack{0, 0, 0};
constexpr Colour3 kWhite{1, 1, 1};
// Series colours chosen to differ in lightness as well as hue, so that a greyscale print still
// tells them apart: a dark blue for the data, a vermilion for the fit and the first average, a
// light sky blue for the second one, a green for the band.
constexpr Colour3 kDataBlue{0.10, 0.20, 0.55};
constexpr Colour3 kVermilion{0.84, 0.33, 0.0};
constexpr Colour3 kSkyBlue{0.35, 0.70, 0.90};
constexpr Colour3 kBandGreen{0.0, 0.55, 0.35};
constexpr Colour3 kGridGrey{0.78, 0.78, 0.78};

Colour3 ScreenColour(int index) {
  const platform::Rgb rgb = platform::VgaPalette()[static_cast<std::size_t>(std::clamp(index, 0, 15))];
  return {rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0};
}

double WidthOf(ColourRole role) {
  switch (role) {
    case ColourRole::Grid: return 0.4;
    case ColourRole::Tick: return 0.6;
    case ColourRole::Data: return 0.7;
    case ColourRole::Fit:
    case ColourRole::Band:
    case ColourRole::MovingAverage1:
    case ColourRole::MovingAverage2: return 1.1;
    case ColourRole::Key: return 0.5;
    default: return 0.7;
  }
}

Colour3 PaperColour(const plot::Colour& colour) {
  switch (colour.role) {
    case ColourRole::Ground:
    case ColourRole::PlotGround: return kWhite;
    case ColourRole::Grid: return kGridGrey;
    case ColourRole::Data: return colour.series == 0 ? kDataBlue : kVermilion;
    case ColourRole::Fit:
    case ColourRole::MovingAverage1: return kVermilion;
    case ColourRole::MovingAverage2: return kSkyBlue;
    case ColourRole::Band: return kBandGreen;
    default: return kBlack;
  }
}

}  // namespace

Ink InkFor(Theme theme, const plot::Colour& colour) {
  Ink ink;
  ink.width = WidthOf(colour.role);
  if (theme == Theme::kScreen) {
    ink.colour = ScreenColour(colour.screenIndex);
    return ink;
  }
  ink.colour = PaperColour(colour);
  // A frame round the whole figure is the screen's; on paper the plot area's own frame is enough.
  ink.shown = colour.role != ColourRole::Border && colour.role != ColourRole::Cursor &&
              colour.role != ColourRole::Readout;
  return ink;
}

Colour3 GroundOf(Theme theme, int screenIndex) { return theme == Theme::kPaper ? kWhite : ScreenColour(screenIndex); }

std::vector<double> DashesFor(plot::LineStyle style, double width) {
  const double w = std::max(width, 0.3);
  switch (style) {
    case plot::LineStyle::Dotted: return {w, 2 * w};
    case plot::LineStyle::Centre: return {7 * w, 2 * w, 1.5 * w, 2 * w};
    case plot::LineStyle::Dashed: return {4.5 * w, 2.5 * w};
    case plot::LineStyle::Pattern: return {3 * w, 3 * w};
    case plot::LineStyle::Solid: break;
  }
  return {};
}

double FontSizeOf(plot::FontRole font) {
  switch (font) {
    case plot::FontRole::Title: return 10;
    case plot::FontRole::Key: return 8;
    case plot::FontRole::Label:
    case plot::FontRole::Readout: break;
  }
  return 9;
}

}  // namespace figure
