#include "figure/figure_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "figure/figure_surface.h"
#include "figure/figure_text.h"
#include "figure/vector_canvas.h"
#include "platform/cp437.h"
#include "plot/plot_rendering.h"

namespace figure {

namespace {

constexpr double kDefaultWidthPt = 360;
constexpr double kDefaultHeightPt = 270;
constexpr double kTitleGapPt = 3;
constexpr double kKeyInsetPt = 6;
// A sixteenth of a point (0.02 mm): finer than any print, and four decimals at most in a file.
constexpr double kVectorGridPt = 1.0 / 16;

// The figure's size against the default one.
double ScaleOf(double width, double height) {
  return std::min(width / kDefaultWidthPt, height / kDefaultHeightPt);
}

// The plot area of the screen's layout.
Box LayoutPlotArea() {
  plot::PlotWindow window;
  plot::SetPlotMargins(window, plot::kMarginLeft, plot::kMarginTop, plot::kMarginRight, plot::kMarginBottom);
  const plot::LayoutRect& s = plot::kScreenLayout;
  plot::SetWindowRectangle(window, s.left, s.top, s.right, s.bottom);
  return {static_cast<double>(window.x.plotLow), static_cast<double>(window.y.plotHigh),
          static_cast<double>(window.x.plotHigh), static_cast<double>(window.y.plotLow)};
}

// The frame with the plot area at these page edges.
PageFrame FrameFor(double width, double height, const Box& layoutArea, const Box& pageArea, Format format) {
  PageFrame frame;
  frame.grid = format == Format::kPng ? 0 : kVectorGridPt;
  frame.width = width;
  frame.height = height;
  frame.scale = ScaleOf(width, height);
  const double outside = frame.scale * kDefaultWidthPt / (plot::kScreenLayout.right + 1);
  frame.x = {layoutArea.left, layoutArea.right, pageArea.left, pageArea.right, outside};
  frame.y = {layoutArea.top, layoutArea.bottom, pageArea.top, pageArea.bottom, outside};
  return frame;
}

// The screen's margins, as a first guess.
Box ProportionalArea(double width, double height) {
  return {width * plot::kMarginLeft, height * plot::kMarginTop, width * (1 - plot::kMarginRight),
          height * (1 - plot::kMarginBottom)};
}

// The plot area that leaves room for everything the pass saw beside it, and for the titles.
Box AreaFromRecord(const PageRecord& record, const PageFrame& frame) {
  const double z = frame.scale;
  const double pad = frame.padding * z;
  const double gap = kTitleGapPt * z;
  const Box area{frame.x.pageLow, frame.y.pageLow, frame.x.pageHigh, frame.y.pageHigh};
  const Box& ink = record.ink;
  const bool anyInk = ink.left <= ink.right;
  const auto beyond = [anyInk](double amount) { return anyInk ? std::max(0.0, amount) : 0.0; };
  const auto title = [gap](double height) { return height > 0 ? height + gap : 0.0; };
  const double left = pad + title(record.yTitleHeight) + beyond(area.left - ink.left);
  const double right = pad + beyond(ink.right - area.right);
  const double top = pad + title(record.plotTitleHeight) + std::max(beyond(area.top - ink.top), 2 * z);
  const double bottom = pad + title(record.xTitleHeight) + beyond(ink.bottom - area.bottom);
  // However long the words, the plot area keeps a third of the page.
  const auto share = [](double low, double high, double page) {
    const double room = page * 2 / 3;
    if (low + high <= room) return std::pair{low, high};
    return std::pair{low * room / (low + high), high * room / (low + high)};
  };
  const auto [l, r] = share(left, right, frame.width);
  const auto [t, b] = share(top, bottom, frame.height);
  return {l, t, frame.width - r, frame.height - b};
}

std::string Fixed(double value, int decimals) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return error == std::errc{} ? std::string(text, end) : std::string("?");
}

std::string PointCount(int n, std::string_view what) {
  return std::string(what) + ", " + std::to_string(n) + (n == 1 ? " point" : " points");
}

// The key's rows: the data, then the one overlay the plot draws.
std::vector<KeyEntry> KeyEntries(const plot::PictureInput& input) {
  const config::PlotSettings& settings = input.plot;
  const plot::Overlay& overlay = input.overlay;
  std::vector<KeyEntry> entries;
  const int count = data::UsedPointCount(input.data);
  if (count == 0) return entries;
  const plot::Colour data{plot::ColourRole::Data, settings.colorPoint, 0};
  entries.push_back({{data}, true, plot::MarkerKindOf(settings.marker), PointCount(count, "Data")});
  if (overlay.fitValid) {
    const int order = input.fit.termCount - 1;
    entries.push_back({{{plot::ColourRole::Fit, settings.colorFit, 0}},
                       false,
                       {},
                       "LSQ fit, order " + std::to_string(order) + ", r = " + Fixed(input.fit.correlation, 5)});
  } else if (overlay.bandFactor > 0) {
    const double percent = std::round(1000 * (1 - overlay.bandFactor)) / 10;  // to a tenth, as typed
    entries.push_back({{{plot::ColourRole::Band, settings.colorBand, 0}, plot::LineStyle::Centre},
                       false,
                       {},
                       "Tolerance band, " + Fixed(percent, percent == std::round(percent) ? 0 : 1) + " %"});
  } else {
    const int first = overlay.movAvgPoints1;
    const int second = overlay.movAvgPoints2;
    if (first > 0) {
      entries.push_back({{{plot::ColourRole::MovingAverage1, settings.colorAverage1, 0},
                          plot::LineStyleOf(settings.bandStyle1)},
                         false,
                         {},
                         PointCount(first, "Moving average")});
    }
    if (second > 0) {
      entries.push_back({{{plot::ColourRole::MovingAverage2, settings.colorAverage2, 0},
                          plot::LineStyleOf(plot::SecondAverageStyle(first, second, settings))},
                         false,
                         {},
                         PointCount(second, "Moving average")});
    }
  }
  return entries;
}

// How much of the plot a key at that box would hide: data points and curve samples under it,
// and above all any number it would cover.
double Covered(const PageRecord& record, const Box& box, double margin) {
  const Box wide{box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
  const auto inside = [&wide](const PagePoint& p) {
    return p.x >= wide.left && p.x <= wide.right && p.y >= wide.top && p.y <= wide.bottom;
  };
  double covered = 0;
  for (const PagePoint& p : record.dataPoints) covered += inside(p) ? 4 : 0;
  for (const PagePoint& p : record.curvePoints) covered += inside(p) ? 1 : 0;
  for (const Box& label : record.labels) covered += label.Overlaps(box) ? 10000 : 0;
  return covered;
}

// The corner of the plot area the key hides least of: top right, top left, bottom right,
// bottom left, in that order when they hide alike.
PagePoint KeyCorner(const PageRecord& record, const Box& area, PagePoint size, double z) {
  const double inset = kKeyInsetPt * z;
  const PagePoint corners[] = {
      {area.right - inset - size.x, area.top + inset},
      {area.left + inset, area.top + inset},
      {area.right - inset - size.x, area.bottom - inset - size.y},
      {area.left + inset, area.bottom - inset - size.y},
  };
  PagePoint best = corners[0];
  double least = std::numeric_limits<double>::infinity();
  for (const PagePoint& corner : corners) {
    const double covered = Covered(record, {corner.x, corner.y, corner.x + size.x, corner.y + size.y}, 2 * z);
    if (covered < least) {
      least = covered;
      best = corner;
    }
  }
  return best;
}

// One pass of the picture over the canvas, on copies of the scales and the window.
PageRecord DrawPass(VectorCanvas& canvas, const plot::PictureInput& input, const plot::PlotScales& scales) {
  plot::PlotScales ownScales = scales;
  plot::PlotWindow window;
  plot::SetPlotMargins(window, plot::kMarginLeft, plot::kMarginTop, plot::kMarginRight, plot::kMarginBottom);
  draw::Mapping mapping;
  plot::PictureState state{ownScales, window, mapping};
  plot::DrawPlotPicture(canvas, input, plot::kScreenLayout, state);
  canvas.Flush();
  return canvas.Record();
}

}  // namespace

std::optional<std::string> RenderFigure(const plot::PictureInput& input, const plot::PlotScales& scales,
                                        const FigureLook& look, Format format, std::string& error) {
  FigureSurface surface(format, look.size, platform::TextToUtf8(input.plot.plotName));
  TextSetter text(surface.Cairo(), format == Format::kSvg);
  const double width = surface.Width();
  const double height = surface.Height();
  const Box layoutArea = LayoutPlotArea();

  // A measuring pass finds the margins the words need beside the plot area (which do not
  // depend on its size); the drawing pass notes where the data lie, for the key.
  PageFrame frame = FrameFor(width, height, layoutArea, ProportionalArea(width, height), format);
  {
    VectorCanvas measure(surface.Cairo(), text, look.theme, frame, true);
    frame = FrameFor(width, height, layoutArea, AreaFromRecord(DrawPass(measure, input, scales), frame), format);
  }
  VectorCanvas canvas(surface.Cairo(), text, look.theme, frame, false);
  const PageRecord record = DrawPass(canvas, input, scales);
  const std::vector<KeyEntry> entries = look.key ? KeyEntries(input) : std::vector<KeyEntry>{};
  if (!entries.empty()) {
    const PagePoint size = canvas.KeySize(entries);
    canvas.DrawKey(entries, KeyCorner(record, canvas.PlotArea(), size, frame.scale));
  }
  std::optional<std::string> bytes = surface.Finish(error);
  if (bytes && format == Format::kSvg) return WithSvgText(std::move(*bytes), text.SvgTextElements());
  return bytes;
}

}  // namespace figure
