#pragma once
// The plot's canvas on a cairo surface. Layout units become page points through a frame that
// is linear across the plot area and keeps the figure's own scale beside it, so that ticks,
// gaps and labels outside the plot area keep their size whatever margins the page gives them;
// the three titles are set against the page's edges by their part. Every text goes through
// pango. A canvas can also only measure: it then draws nothing and notes where everything
// would go, which is how the margins are found before the figure is drawn.

#include <cairo.h>

#include <string>
#include <vector>

#include "figure/figure_text.h"
#include "figure/figure_theme.h"
#include "plot/canvas.h"

namespace figure {

// One axis of the frame: the plot area's edges in layout units and on the page, and the points
// per layout unit beyond those edges.
struct AxisMap {
  double layoutLow = 0;
  double layoutHigh = 1;
  double pageLow = 0;
  double pageHigh = 1;
  double outside = 1;
  double operator()(double u) const;
};

// Layout to page; on both, rows count downwards.
struct PageFrame {
  AxisMap x;
  AxisMap y;
  double width = 0;   // the page, in points
  double height = 0;
  double scale = 1;   // the figure's size against the default: line widths and text grow with it
  double padding = 4; // left free at the page's edges, in points
  // Page positions are rounded to this grid (0: not rounded): a PDF or SVG writes fewer digits
  // for a difference no print shows.
  double grid = 0;
};

struct PagePoint {
  double x = 0;
  double y = 0;
};

// What a measuring pass saw.
struct PageRecord {
  Box ink{1e300, 1e300, -1e300, -1e300};  // everything but the ground, the border and the titles
  double plotTitleHeight = 0;   // 0: no plot title
  double xTitleHeight = 0;      // 0: no X axis title
  double yTitleHeight = 0;      // 0: no Y axis title (its thickness across the page)
  std::vector<Box> labels;            // the number boxes
  std::vector<PagePoint> dataPoints;  // marker centres
  std::vector<PagePoint> curvePoints; // samples of the overlay curves inside the plot area
  void Include(const Box& box);
};

// One row of the key: a marker sample or a line sample, and its words.
struct KeyEntry {
  plot::Stroke stroke;
  bool marker = false;
  plot::MarkerKind markerKind = plot::MarkerKind::Square;
  std::string text;  // UTF-8
};

class VectorCanvas final : public plot::Canvas {
 public:
  // measureOnly: draw nothing; note in Record() where everything would go.
  VectorCanvas(cairo_t* cairo, TextSetter& text, Theme theme, const PageFrame& frame, bool measureOnly);

  void Clear(const plot::LayoutRect& region, const plot::Colour& ground) override;
  void DrawLine(const plot::LayoutRect& region, plot::RegionPoint from, plot::RegionPoint to,
                const plot::Stroke& stroke) override;
  void DrawPolyline(const plot::LayoutRect& region, std::span<const plot::RegionPoint> points,
                    const plot::Stroke& stroke, plot::CurveKind kind) override;
  void DrawRectangle(const plot::LayoutRect& region, plot::RegionPoint corner1, plot::RegionPoint corner2,
                     const plot::Stroke& stroke) override;
  void FillRectangle(const plot::LayoutRect& region, plot::RegionPoint corner1, plot::RegionPoint corner2,
                     const plot::Fill& fill) override;
  void DrawMarkers(const plot::LayoutRect& region, std::span<const plot::RegionPoint> centres,
                   plot::MarkerKind kind, plot::MarkerSize size, const plot::Stroke& stroke) override;
  void DrawText(const plot::LayoutRect& region, plot::RegionPoint anchor, const plot::TextRun& text,
                const plot::TextStyle& style) override;
  void Save() override;
  void Restore() override;

  // The key's box at its top-left corner on the page; KeySize says how large it is.
  PagePoint KeySize(const std::vector<KeyEntry>& entries);
  void DrawKey(const std::vector<KeyEntry>& entries, PagePoint topLeft);

  // Strokes the lines still gathered into one path; drawing anything else does it too.
  void Flush();

  const PageRecord& Record() const { return record_; }
  const PageFrame& Frame() const { return frame_; }
  // The plot area on the page.
  Box PlotArea() const;

 private:
  PagePoint ToPage(const plot::LayoutRect& region, plot::RegionPoint p) const;
  // Clips to the region's rectangle on the page (widened by half a frame line).
  void ClipTo(const plot::LayoutRect& region);
  // Sets colour, width and dashes; false when the part is not shown on this theme.
  bool UseStroke(const plot::Stroke& stroke);
  void MarkerPath(PagePoint centre, plot::MarkerKind kind, double size);
  double MarkerSizePt() const;
  void StrokeAndNote(bool noteInk);

  // Lines of one stroke in one region, gathered into one path until something else is drawn.
  struct GatheredLines {
    bool open = false;
    plot::LayoutRect region;
    plot::Stroke stroke;
  };

  cairo_t* cairo_;
  GatheredLines gathered_;
  TextSetter& text_;
  Theme theme_;
  PageFrame frame_;
  bool measureOnly_;
  PageRecord record_;
};

}  // namespace figure
