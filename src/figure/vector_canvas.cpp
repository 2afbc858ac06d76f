/*
 * Turns the plot's drawing calls into cairo paths on the page or, in a measuring pass, works out
 * the same geometry and puts no ink down. A stroked shape first flushes the gathered lines, then
 * saves cairo's state, sets stroke and clip, maps region points to page points, builds a path, and
 * leaves it to one routine to note its extent and stroke or discard it. Consecutive lines of the
 * same region and stroke share one open path, which holds its own cairo_save until Flush closes
 * it. So after the last line a Flush is needed before the record is read or the surface finished.
 */
#include "figure/vector_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/cp437.h"

namespace figure {

namespace {

using plot::ColourRole;

// Beyond this far off the page a coordinate is held, so that cairo's fixed-point numbers never
// overflow on a curve that leaves the plot area for far away.
constexpr double kFarAway = 1e5;
// These sizes are in points at scale 1; the code multiplies them by the frame's scale where it
// uses them.
constexpr double kMarkerPt = 4.6;
constexpr double kKeyLinePt = 20;
constexpr double kKeyGapPt = 4;
constexpr double kKeyRowGapPt = 1.5;
constexpr double kKeyPaddingPt = 4;

// The finite test comes first because std::clamp would let a NaN through. NaN and the infinities
// become 0, and 3e7 becomes 1e5.
double Held(double v) { return std::isfinite(v) ? std::clamp(v, -kFarAway, kFarAway) : 0; }

// Boxes that do not meet give an inverted box, with left > right or top > bottom, which
// PageRecord::Include then ignores.
Box Intersection(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The points of a smooth curve that a polyline needs to stay within tolerance of it
// (Douglas-Peucker): a densely sampled curve keeps its shape with a fraction of its points.
void KeepNeeded(std::span<const PagePoint> points, double tolerance, std::vector<PagePoint>& kept) {
  // Appends to kept without clearing it. The first and last points always stay, and a tolerance of
  // 0 keeps every point.
  const std::size_t n = points.size();
  if (n <= 2 || tolerance <= 0) {
    kept.insert(kept.end(), points.begin(), points.end());
    return;
  }
  std::vector<bool> keep(n, false);
  keep.front() = keep.back() = true;
  // A stack of index ranges instead of recursion, so a long curve cannot exhaust the call stack.
  // The order of the ranges does not matter, as the result is read from the flags in index order.
  std::vector<std::pair<std::size_t, std::size_t>> spans = {{0, n - 1}};
  while (!spans.empty()) {
    const auto [first, last] = spans.back();
    spans.pop_back();
    const PagePoint a = points[first];
    const PagePoint b = points[last];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    double farthest = 0;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      const PagePoint p = points[i];
      // Distance from the chord's line by the cross product; when both ends coincide, as in a
      // closed loop, there is no line and the distance to that point serves. For (0,0), (1,0.2),
      // (2,0) the chord is 2 long and the middle point lies |0*1 - 2*0.2| / 2 = 0.2 off, so a
      // tolerance of 0.1 keeps it and 0.5 drops it.
      const double distance = length > 0 ? std::fabs(dy * (p.x - a.x) - dx * (p.y - a.y)) / length
                                         : std::hypot(p.x - a.x, p.y - a.y);
      if (distance > farthest) {
        farthest = distance;
        at = i;
      }
    }
    if (farthest > tolerance) {
      keep[at] = true;
      spans.push_back({first, at});
      spans.push_back({at, last});
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (keep[i]) kept.push_back(points[i]);
  }
}

}  // namespace

double AxisMap::operator()(double u) const {
  // The three pieces meet at the plot area's edges, so nothing jumps there. With layout 10 to 110,
  // page 50 to 250 and outside 1.5, u = 4 gives 50 - 6 * 1.5 = 41, u = 60 gives 150 and u = 120
  // gives 265. The two layout edges must differ, as the middle piece divides by their distance.
  if (u < layoutLow) return pageLow - (layoutLow - u) * outside;
  if (u > layoutHigh) return pageHigh + (u - layoutHigh) * outside;
  return pageLow + (u - layoutLow) * (pageHigh - pageLow) / (layoutHigh - layoutLow);
}

void PageRecord::Include(const Box& box) {
  // Written as negated comparisons so that a box with a NaN edge is refused along with an inverted
  // one. The ink itself starts inverted, so the first accepted box replaces it whole.
  if (!(box.left <= box.right) || !(box.top <= box.bottom)) return;
  ink = {std::min(ink.left, box.left), std::min(ink.top, box.top), std::max(ink.right, box.right),
         std::max(ink.bottom, box.bottom)};
}

VectorCanvas::VectorCanvas(cairo_t* cairo, TextSetter& text, Theme theme, const PageFrame& frame, bool measureOnly)
    : cairo_(cairo), text_(text), theme_(theme), frame_(frame), measureOnly_(measureOnly) {
  cairo_set_line_join(cairo_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_BUTT);
}

Box VectorCanvas::PlotArea() const {
  return {frame_.x.pageLow, frame_.y.pageLow, frame_.x.pageHigh, frame_.y.pageHigh};
}

PagePoint VectorCanvas::ToPage(const plot::LayoutRect& region, plot::RegionPoint p) const {
  const plot::LayoutPoint at = plot::ToLayout(region, p);
  const double grid = frame_.grid;
  const auto snapped = [grid](double v) { return grid > 0 ? std::round(v / grid) * grid : v; };
  // Held before rounding, so the grid step works on a finite number. With a grid of 0.05, 12.34
  // becomes 247 steps, or 12.35.
  return {snapped(Held(frame_.x(at.x))), snapped(Held(frame_.y(at.y)))};
}

void VectorCanvas::Flush() {
  // With no lines gathered there is no saved state to undo, so a restore here would pop one that
  // belongs to the caller.
  if (!gathered_.open) return;
  gathered_.open = false;
  StrokeAndNote(true);
  cairo_restore(cairo_);
}

void VectorCanvas::ClipTo(const plot::LayoutRect& region) {
  const bool insidePlotArea = region.left >= frame_.x.layoutLow && region.right <= frame_.x.layoutHigh &&
                              region.top >= frame_.y.layoutLow && region.bottom <= frame_.y.layoutHigh;
  // The old clip goes first, because cairo_clip can only narrow the one in force. A region that
  // reaches past the plot area is left with no clip at all. Call this before starting a shape's
  // path: the rectangle is added to the current path, and cairo_clip then empties it.
  cairo_reset_clip(cairo_);
  if (!insidePlotArea) return;
  const double half = 0.35 * frame_.scale;
  const double left = frame_.x(region.left) - half;
  const double top = frame_.y(region.top) - half;
  cairo_rectangle(cairo_, left, top, frame_.x(region.right) + half - left, frame_.y(region.bottom) + half - top);
  cairo_clip(cairo_);
}

bool VectorCanvas::UseStroke(const plot::Stroke& stroke) {
  const Ink ink = InkFor(theme_, stroke.colour);
  // Returns before cairo's state is touched, so after false the colour, width and dashes are still
  // the earlier ones and nothing should be stroked with them.
  if (!ink.shown) return false;
  const double width = ink.width * frame_.scale * (stroke.width == plot::LineWidth::Thick ? 2 : 1);
  cairo_set_source_rgb(cairo_, ink.colour.r, ink.colour.g, ink.colour.b);
  cairo_set_line_width(cairo_, width);
  // The dashes are made from the final width, scale and thickness included, so they must be worked
  // out after it. An empty list turns dashing off, which also clears a pattern left by an earlier
  // stroke.
  const std::vector<double> dashes = DashesFor(stroke.style, width);
  cairo_set_dash(cairo_, dashes.data(), static_cast<int>(dashes.size()), 0);
  return true;
}

// Strokes the path in place (or only measures it), noting its ink within the clip.
void VectorCanvas::StrokeAndNote(bool noteInk) {
  // The extents must be read before cairo_stroke, which empties the path. They include the line
  // width but disregard the clip, hence the intersection: a curve running far off the plot area
  // must not enlarge the ink.
  if (noteInk) {
    Box extent;
    cairo_stroke_extents(cairo_, &extent.left, &extent.top, &extent.right, &extent.bottom);
    Box clip;
    cairo_clip_extents(cairo_, &clip.left, &clip.top, &clip.right, &clip.bottom);
    record_.Include(Intersection(extent, clip));
  }
  if (measureOnly_) {
    // Drops the path as stroking would have done; otherwise it would become part of the next shape
    // and be measured again.
    cairo_new_path(cairo_);
  } else {
    cairo_stroke(cairo_);
  }
}

void VectorCanvas::Clear(const plot::LayoutRect&, const plot::Colour& ground) {
  // Needed in a measuring pass too, since the gathered lines must still be noted and their saved
  // state restored.
  Flush();
  if (measureOnly_) return;
  const Colour3 colour = GroundOf(theme_, ground.screenIndex);
  cairo_save(cairo_);
  cairo_reset_clip(cairo_);
  cairo_set_source_rgb(cairo_, colour.r, colour.g, colour.b);
  cairo_paint(cairo_);
  cairo_restore(cairo_);
}

void VectorCanvas::DrawLine(const plot::LayoutRect& region, plot::RegionPoint from, plot::RegionPoint to,
                            const plot::Stroke& stroke) {
  // The path can stay open only while region and stroke are both equal, because one cairo_stroke
  // applies a single colour, width, dash and clip to everything in it.
  if (!(gathered_.open && gathered_.region == region && gathered_.stroke == stroke)) {
    Flush();
    // Checked before cairo_save, so a hidden stroke leaves no unmatched save and gathered_ stays
    // closed.
    if (!InkFor(theme_, stroke.colour).shown) return;
    cairo_save(cairo_);
    UseStroke(stroke);
    ClipTo(region);
    gathered_ = {true, region, stroke};
  }
  const PagePoint a = ToPage(region, from);
  const PagePoint b = ToPage(region, to);
  cairo_move_to(cairo_, a.x, a.y);
  cairo_line_to(cairo_, b.x, b.y);
}

void VectorCanvas::DrawPolyline(const plot::LayoutRect& region, std::span<const plot::RegionPoint> points,
                                const plot::Stroke& stroke, plot::CurveKind kind) {
  if (points.empty()) return;
  Flush();
  cairo_save(cairo_);
  if (UseStroke(stroke)) {
    ClipTo(region);
    // A single point is drawn as a line of no length, which butt caps leave invisible; round caps
    // make it a dot.
    cairo_set_line_cap(cairo_, points.size() == 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    const bool curve = stroke.colour.role == ColourRole::Fit || stroke.colour.role == ColourRole::Band ||
                       stroke.colour.role == ColourRole::MovingAverage1 ||
                       stroke.colour.role == ColourRole::MovingAverage2;
    const Box area = PlotArea();
    // Runs of finite points, each one piece of the path.
    std::vector<PagePoint> run;
    std::vector<PagePoint> kept;
    // A smooth curve may stray half a grid step, 0.05 for a grid of 0.1, about what rounding to
    // the grid moves a point anyway. With no grid, or another kind of curve, the tolerance is 0
    // and no point is dropped.
    const double tolerance = kind == plot::CurveKind::Smooth ? frame_.grid / 2 : 0;
    // An empty run adds nothing, so gaps at the start, at the end or side by side need no special
    // case.
    const auto addRun = [&]() {
      kept.clear();
      KeepNeeded(run, tolerance, kept);
      for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i == 0) {
          cairo_move_to(cairo_, kept[i].x, kept[i].y);
          if (kept.size() == 1) cairo_line_to(cairo_, kept[i].x, kept[i].y);
        } else {
          cairo_line_to(cairo_, kept[i].x, kept[i].y);
        }
      }
      run.clear();
    };
    for (const plot::RegionPoint& p : points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        addRun();  // a gap in the curve
        continue;
      }
      const PagePoint at = ToPage(region, p);
      run.push_back(at);
      // Samples are noted before thinning, so the record holds the curve's full density even where
      // the drawn path keeps few points.
      if (curve && at.x >= area.left && at.x <= area.right && at.y >= area.top && at.y <= area.bottom) {
        record_.curvePoints.push_back(at);
      }
    }
    // The last run has no gap after it to close it.
    addRun();
    StrokeAndNote(stroke.colour.role != ColourRole::Border);
  }
  cairo_restore(cairo_);
}

void VectorCanvas::DrawRectangle(const plot::LayoutRect& region, plot::RegionPoint corner1, plot::RegionPoint corner2,
                                 const plot::Stroke& stroke) {
  Flush();
  cairo_save(cairo_);
  if (UseStroke(stroke)) {
    if (stroke.colour.role == ColourRole::Border) {
      // The screen's frame round the window: round the page.
      const double inset = 0.5 * frame_.scale;
      // The region and corners passed in are not used here: the border follows the page, drawn in
      // by half a point at scale 1 so that its line is not cut at the page's edge. Its ink is not
      // noted, as it says nothing about the room the plot needs.
      cairo_rectangle(cairo_, inset, inset, frame_.width - 2 * inset, frame_.height - 2 * inset);
      StrokeAndNote(false);
    } else {
      ClipTo(region);
      cairo_reset_clip(cairo_);  // an outline is never cut by its own region
      const PagePoint a = ToPage(region, corner1);
      const PagePoint b = ToPage(region, corner2);
      cairo_rectangle(cairo_, std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
      StrokeAndNote(true);
    }
  }
  cairo_restore(cairo_);
}

void VectorCanvas::FillRectangle(const plot::LayoutRect& region, plot::RegionPoint corner1, plot::RegionPoint corner2,
                                 const plot::Fill& fill) {
  Flush();
  // Fills are not entered in the record, so a measuring pass has nothing to do here.
  if (measureOnly_) return;
  const Ink ink = InkFor(theme_, fill.colour);
  if (!ink.shown) return;
  cairo_save(cairo_);
  ClipTo(region);
  const PagePoint a = ToPage(region, corner1);
  const PagePoint b = ToPage(region, corner2);
  cairo_set_source_rgb(cairo_, ink.colour.r, ink.colour.g, ink.colour.b);
  // The corners may come in either order; the smaller coordinates and absolute differences give
  // cairo a top-left corner and a positive size.
  cairo_rectangle(cairo_, std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  cairo_fill(cairo_);
  cairo_restore(cairo_);
}

double VectorCanvas::MarkerSizePt() const { return kMarkerPt * frame_.scale; }

void VectorCanvas::MarkerPath(PagePoint c, plot::MarkerKind kind, double size) {
  // Adds one closed outline to the current path and leaves stroking to the caller, so many markers
  // can share a stroke. At size 4.6, h is 2.3: the square is 4.14 wide, the triangle runs from 2.3
  // above the centre to 1.84 below, and the diamond is 4.14 wide and 5.29 high.
  const double h = size / 2;
  switch (kind) {
    case plot::MarkerKind::Square:
      cairo_rectangle(cairo_, c.x - h * 0.9, c.y - h * 0.9, size * 0.9, size * 0.9);
      break;
    case plot::MarkerKind::Triangle:
      cairo_move_to(cairo_, c.x - h, c.y + h * 0.8);
      cairo_line_to(cairo_, c.x, c.y - h * 1.0);
      cairo_line_to(cairo_, c.x + h, c.y + h * 0.8);
      cairo_close_path(cairo_);
      break;
    case plot::MarkerKind::Diamond:
      cairo_move_to(cairo_, c.x, c.y - h * 1.15);
      cairo_line_to(cairo_, c.x + h * 0.9, c.y);
      cairo_line_to(cairo_, c.x, c.y + h * 1.15);
      cairo_line_to(cairo_, c.x - h * 0.9, c.y);
      cairo_close_path(cairo_);
      break;
  }
}

void VectorCanvas::DrawMarkers(const plot::LayoutRect& region, std::span<const plot::RegionPoint> centres,
                               plot::MarkerKind kind, plot::MarkerSize, const plot::Stroke& stroke) {
  Flush();
  cairo_save(cairo_);
  if (UseStroke(stroke)) {
    ClipTo(region);
    // Undoes the dashes UseStroke set, so marker outlines are solid whatever the line style.
    cairo_set_dash(cairo_, nullptr, 0, 0);
    for (const plot::RegionPoint& p : centres) {
      // Must come before ToPage, which would turn a missing value into an ordinary page position
      // and draw a marker there.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      const PagePoint at = ToPage(region, p);
      record_.dataPoints.push_back(at);
      MarkerPath(at, kind, MarkerSizePt());
    }
    StrokeAndNote(true);
  }
  cairo_restore(cairo_);
}

void VectorCanvas::DrawText(const plot::LayoutRect& region, plot::RegionPoint anchor, const plot::TextRun& run,
                            const plot::TextStyle& style) {
  Flush();
  // The screen's form is code page 437; the caller gives UTF-8 beside it where the text has
  // characters the code page lacks (a title as written).
  const std::string words = run.unicode.empty() ? platform::Cp437ToUtf8(run.screen) : std::string(run.unicode);
  if (words.find_first_not_of(' ') == std::string::npos) return;
  const Ink ink = InkFor(theme_, style.colour);
  if (!ink.shown) return;
  const double size = FontSizeOf(style.font) * frame_.scale;
  const TextBox box = text_.Measure(words, size);
  const bool upwards = style.direction == plot::TextDirection::Upwards;
  const PagePoint at = ToPage(region, anchor);
  const Box area = PlotArea();
  const double padding = frame_.padding * frame_.scale;
  TextPlacement placement;
  placement.upwards = upwards;
  // Titles report only their thickness and stay out of the ink and labels: they are placed from
  // the page's edges and the plot area, not from their anchor, so they cannot serve as ink
  // measured round the plot.
  if (style.font == plot::FontRole::Title) {
    // Titles stand against the page's edges, centred on the plot area.
    if (upwards) {
      placement.left = padding;
      placement.top = (area.top + area.bottom) / 2 + box.width / 2;
      // For upwards text, placement.top is the lower end of the box, where the words begin; hence
      // half the length is added to the middle, not subtracted.
      record_.yTitleHeight = box.height;
    } else if (plot::ToLayout(region, anchor).y < (frame_.y.layoutLow + frame_.y.layoutHigh) / 2) {
      placement.left = (area.left + area.right) / 2 - box.width / 2;
      placement.top = padding;
      record_.plotTitleHeight = box.height;
    } else {
      placement.left = (area.left + area.right) / 2 - box.width / 2;
      placement.top = frame_.height - padding - box.height;
      record_.xTitleHeight = box.height;
    }
  } else {
    // The share of the box that lies before the anchor. A box 30 wide anchored Right at x = 200
    // starts at 170, and a centred one at 185.
    const double along = style.horizontal == plot::HorizontalAlign::Left     ? 0
                         : style.horizontal == plot::HorizontalAlign::Centre ? 0.5
                                                                             : 1;
    const double across = style.vertical == plot::VerticalAlign::Top      ? 0
                          : style.vertical == plot::VerticalAlign::Centre ? 0.5
                                                                          : 1;
    if (upwards) {
      // The alignments are those of the box as the page shows it: box.height across, box.width up.
      placement.left = at.x - along * box.height;
      // The trailing box.width moves from the upper end to the lower one. With width 40, anchor y
      // = 100 and Centre, the result is 100 - 20 + 40 = 120, for words that span 80 to 120.
      placement.top = at.y - across * box.width + box.width;
    } else {
      placement.left = at.x - along * box.width;
      placement.top = at.y - across * box.height;
    }
    const Box page = PageBox(box, placement);
    record_.Include(page);
    record_.labels.push_back(page);
  }
  if (!measureOnly_) text_.Draw(words, size, placement, ink.colour);
}

void VectorCanvas::Save() {
  // The gathered lines hold a cairo_save of their own; closing it first keeps the saves properly
  // nested.
  Flush();
  cairo_save(cairo_);
}

void VectorCanvas::Restore() {
  // Without this, the restore would pop the state saved for the gathered lines instead of the one
  // from Save.
  Flush();
  cairo_restore(cairo_);
}

PagePoint VectorCanvas::KeySize(const std::vector<KeyEntry>& entries) {
  const double z = frame_.scale;
  double width = 0;
  double height = 0;
  for (const KeyEntry& entry : entries) {
    const TextBox box = text_.Measure(entry.text, FontSizeOf(plot::FontRole::Key) * z);
    width = std::max(width, box.width);
    height += box.height + kKeyRowGapPt * z;
  }
  if (entries.empty()) return {0, 0};
  // The loop adds a gap after every row, so the last one is taken off. Two rows 50 and 60 wide and
  // 10 high at scale 1 give a width of 60 + 20 + 4 + 8 = 92 and a height of 23 - 1.5 + 8 = 29.5.
  return {width + (kKeyLinePt + kKeyGapPt + 2 * kKeyPaddingPt) * z, height - kKeyRowGapPt * z + 2 * kKeyPaddingPt * z};
}

void VectorCanvas::DrawKey(const std::vector<KeyEntry>& entries, PagePoint topLeft) {
  Flush();
  if (entries.empty() || measureOnly_) return;
  const double z = frame_.scale;
  const PagePoint size = KeySize(entries);
  cairo_save(cairo_);
  // The key is placed on the page, not in a region, so a clip still in force must not cut it.
  cairo_reset_clip(cairo_);
  const Ink frameInk = InkFor(theme_, {ColourRole::Key, 15, 0});
  const Colour3 ground = GroundOf(theme_, 0);
  cairo_rectangle(cairo_, topLeft.x, topLeft.y, size.x, size.y);
  cairo_set_source_rgb(cairo_, ground.r, ground.g, ground.b);
  // Keeps the rectangle's path for the frame stroked next; the filled ground hides whatever was
  // drawn beneath the key.
  cairo_fill_preserve(cairo_);
  cairo_set_source_rgb(cairo_, frameInk.colour.r, frameInk.colour.g, frameInk.colour.b);
  cairo_set_line_width(cairo_, frameInk.width * z);
  cairo_stroke(cairo_);
  double y = topLeft.y + kKeyPaddingPt * z;
  const double sampleLeft = topLeft.x + kKeyPaddingPt * z;
  for (const KeyEntry& entry : entries) {
    const double fontSize = FontSizeOf(plot::FontRole::Key) * z;
    const TextBox box = text_.Measure(entry.text, fontSize);
    const double middle = y + box.height / 2;
    // Saved for each row, so that one sample's colour, width and dashes do not carry over to the
    // next.
    cairo_save(cairo_);
    if (UseStroke(entry.stroke)) {
      if (entry.marker) {
        cairo_set_dash(cairo_, nullptr, 0, 0);
        MarkerPath({sampleLeft + kKeyLinePt * z / 2, middle}, entry.markerKind, MarkerSizePt());
      } else {
        cairo_move_to(cairo_, sampleLeft, middle);
        cairo_line_to(cairo_, sampleLeft + kKeyLinePt * z, middle);
      }
      cairo_stroke(cairo_);
    }
    cairo_restore(cairo_);
    const Ink words = InkFor(theme_, {ColourRole::Key, 15, 0});
    text_.Draw(entry.text, fontSize, {sampleLeft + (kKeyLinePt + kKeyGapPt) * z, y, false}, words.colour);
    // This step must match the one in KeySize, or the rows no longer fit the frame. For the two
    // rows 10 high and a key at y = 100, they start at 104 and 115.5; the second ends at 125.5,
    // and 4 of padding reaches 129.5, the 29.5 measured.
    y += box.height + kKeyRowGapPt * z;
  }
  cairo_restore(cairo_);
}

}  // namespace figure
