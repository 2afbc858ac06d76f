// The canvas contract: the screen's canvas leaves no setting of one call to the next and
// measures every position from its region's bottom-left corner; the picture says which part of
// the plot each call paints, so that another surface can theme it.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "draw/draw_state.h"
#include "model/data_set.h"
#include "model/fit_model.h"
#include "model/graph_options.h"
#include "model/plot_settings.h"
#include "plot/plot_picture.h"
#include "plot/plot_rendering.h"
#include "plot/raster_canvas.h"
#include "support/data_set_fill.h"
#include "support/graphics_screen.h"

namespace plot {
namespace {

// The canvas is initialised from screen.graphics, so screen must be declared before it. The
// constructor body opens the graphics only once all three members exist.
struct Screen {
  Screen() { OpenScreenGraphics(screen.graphics, state); }
  scenario::GraphicsScreen screen;
  draw::DrawState state;
  RasterCanvas canvas{screen.graphics};
};

// A snapshot of the drawing settings that a canvas call could change, taken before and after the
// call and compared by Same.
struct Settings {
  int colour = 0;
  platform::LineSettings line;
  platform::FillSettings fill;
  platform::ViewportSettings viewport;
  platform::TextSettings text;
};
// The values fill Settings by position, so their order must follow the order of its fields.
Settings SettingsOf(const platform::Graphics& g) {
  return {g.GetColor(), g.LineStyle(), g.FillStyle(), g.Viewport(), g.TextStyle()};
}
// Compares field by field, so a field added to Settings goes unchecked until it is added here too.
bool Same(const Settings& a, const Settings& b) {
  return a.colour == b.colour && a.line.style == b.line.style && a.line.pattern == b.line.pattern &&
         a.line.thickness == b.line.thickness && a.fill.pattern == b.fill.pattern && a.fill.colour == b.fill.colour &&
         a.viewport == b.viewport && a.text.horizontal == b.text.horizontal && a.text.vertical == b.text.vertical &&
         a.text.direction == b.text.direction && a.text.size == b.text.size;
}

// Both edges belong to the region, so it is 100 columns by 50 rows and its own positions run from
// 0,0 to 99,49. It lies away from the screen's corner, so a position taken from the wrong origin
// lands on another pixel.
constexpr LayoutRect kRegion{100, 100, 199, 149};

TEST(RasterCanvas, EveryCallLeavesTheScreenSettingsAsItFoundThem) {
  const Stroke dashed{Colour{ColourRole::Grid, 9}, LineStyle::Dashed, LineWidth::Thick};
  const TextStyle upwards{Colour{ColourRole::Title, 14}, FontRole::Title, HorizontalAlign::Right,
                          VerticalAlign::Bottom, TextDirection::Upwards};
  const std::vector<RegionPoint> points = {{1, 1}, {20, 30}, {40, 5}};
  // One entry for each drawing call under test; the name goes into the failure message. The
  // lambdas hold points, dashed and upwards by reference, which works because the table does not
  // outlive them.
  const std::vector<std::pair<const char*, std::function<void(RasterCanvas&)>>> calls = {
      {"line", [&](RasterCanvas& c) { c.DrawLine(kRegion, {0, 0}, {50, 40}, dashed); }},
      {"polyline", [&](RasterCanvas& c) { c.DrawPolyline(kRegion, points, dashed, CurveKind::Smooth); }},
      {"rectangle", [&](RasterCanvas& c) { c.DrawRectangle(kRegion, {2, 2}, {30, 30}, dashed); }},
      {"fill", [&](RasterCanvas& c) { c.FillRectangle(kRegion, {2, 2}, {30, 30}, Fill{Colour{ColourRole::PlotGround, 3}}); }},
      {"markers", [&](RasterCanvas& c) { c.DrawMarkers(kRegion, points, MarkerKind::Diamond, {8, 8}, dashed); }},
      {"text", [&](RasterCanvas& c) { c.DrawText(kRegion, {50, 25}, TextRun{"F(X)"}, upwards); }},
      {"clear", [&](RasterCanvas& c) { c.Clear(kRegion, Colour{ColourRole::Ground, 0}); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    // A new screen for each entry keeps a setting left behind by one call from showing up in, or
    // hiding, the result of the next.
    Screen s;
    const Settings before = SettingsOf(s.screen.graphics);
    call(s.canvas);
    EXPECT_TRUE(Same(SettingsOf(s.screen.graphics), before));
  }
}

TEST(RasterCanvas, PositionsCountFromTheRegionsBottomLeftAndStayInsideIt) {
  Screen s;
  const platform::Framebuffer& fb = s.screen.framebuffer;
  const Stroke ink{Colour{ColourRole::Axis, 15}};
  // A line whose ends coincide still paints its one pixel. Region x becomes column 100 + x and
  // region y becomes row 149 - y, so 99,49 is column 199, row 100.
  s.canvas.DrawLine(kRegion, {0, 0}, {0, 0}, ink);
  EXPECT_EQ(fb.Pixel(100, 149), 15);  // the bottom-left corner
  s.canvas.DrawLine(kRegion, {99, 49}, {99, 49}, ink);
  EXPECT_EQ(fb.Pixel(199, 100), 15);  // the top-right corner
  // Height 20 is row 149 - 20 = 129. Columns 99 and 200 are the first ones outside the region on
  // either side and must stay 0.
  s.canvas.DrawLine(kRegion, {-50, 20}, {300, 20}, ink);  // clipped at the region's edges
  EXPECT_EQ(fb.Pixel(99, 129), 0);
  EXPECT_EQ(fb.Pixel(200, 129), 0);
  EXPECT_EQ(fb.Pixel(150, 129), 15);
}

// A canvas that writes down what it is asked to draw.
struct Call {
  // The kind of call, and the key the test filters on. Fields that a kind of call has no value for
  // keep their defaults.
  std::string what;
  LayoutRect region;
  Colour colour;
  std::size_t points = 0;
  CurveKind curve = CurveKind::Joined;
  MarkerKind marker = MarkerKind::Square;
  std::string text;
  TextStyle style;
};

// Fills in what the calls have in common; the polyline, marker and text overrides add their own
// fields before storing the record.
Call Made(std::string what, const LayoutRect& region, const Colour& colour, std::size_t points = 0) {
  Call c;
  c.what = std::move(what);
  c.region = region;
  c.colour = colour;
  c.points = points;
  return c;
}

// Keeps the calls in the order they were made, which the test relies on to compare what is painted
// first. The positions passed in are not recorded, only the region, the colour and, for lines and
// markers, the number of points.
class RecordingCanvas final : public Canvas {
 public:
  void Clear(const LayoutRect& region, const Colour& ground) override { calls.push_back(Made("clear", region, ground)); }
  void DrawLine(const LayoutRect& region, RegionPoint, RegionPoint, const Stroke& stroke) override {
    calls.push_back(Made("line", region, stroke.colour, 2));
  }
  void DrawPolyline(const LayoutRect& region, std::span<const RegionPoint> points, const Stroke& stroke,
                    CurveKind kind) override {
    Call c = Made("polyline", region, stroke.colour, points.size());
    c.curve = kind;
    calls.push_back(c);
  }
  void DrawRectangle(const LayoutRect& region, RegionPoint, RegionPoint, const Stroke& stroke) override {
    calls.push_back(Made("rectangle", region, stroke.colour));
  }
  void FillRectangle(const LayoutRect& region, RegionPoint, RegionPoint, const Fill& fill) override {
    calls.push_back(Made("fill", region, fill.colour));
  }
  void DrawMarkers(const LayoutRect& region, std::span<const RegionPoint> centres, MarkerKind kind, MarkerSize,
                   const Stroke& stroke) override {
    Call c = Made("markers", region, stroke.colour, centres.size());
    c.marker = kind;
    calls.push_back(c);
  }
  void DrawText(const LayoutRect& region, RegionPoint, const TextRun& text, const TextStyle& style) override {
    Call c = Made("text", region, style.colour);
    // Copied into a string of its own, so the record does not depend on how long the caller's text
    // lives.
    c.text = std::string(text.screen);
    c.style = style;
    calls.push_back(c);
  }
  // The call has no region, so an empty one is stored and the test leaves "cursor" out of its
  // region check.
  void PrepareCursor(const Colour& colour) override { calls.push_back(Made("cursor", {}, colour)); }
  // Saving and restoring paint nothing and are left out of the record.
  void Save() override {}
  void Restore() override {}

  std::vector<Call> calls;
};

// Draws one complete picture into the recorder, then checks each recorded call by its kind and
// colour role, and last the set of roles seen and the order of the first calls.
TEST(PlotPicture, EveryCallNamesThePartItPaintsAndDrawsInTheWindowOrThePlotArea) {
  data::DataSet data;
  std::vector<double> xs, fs;
  for (int i = 1; i <= 20; ++i) {
    // Twenty points on 0.5 * X * X, from 1, 0.5 up to 20, 200.
    xs.push_back(i);
    fs.push_back(0.5 * i * i);
  }
  scenario::SetPoints(data, xs, fs);
  numeric::FitModel fit;
  fit.termCount = 3;
  fit.coef[3] = 0.5;
  config::PlotSettings plot;
  plot.marker = 1;
  plot.plotName = "Squares";
  plot.xaxisName = "X";
  plot.yaxisName = "F(X)";
  GraphOptions options;
  options.horzGridEvery = 1;
  options.graphicalInterpolation = true;
  Overlay overlay;
  overlay.fitValid = true;
  PlotScales scales;
  PlotWindow window;
  draw::Mapping mapping;
  TakeDataLimits(data, scales);
  // An ASSERT, because the checks on the picture mean nothing if the scaled plot does not fit the
  // layout.
  ASSERT_EQ(CheckAutoScale(data, plot, kScreenLayout), AutoScaleCheck::Fits);
  PictureState state{scales, window, mapping};
  RecordingCanvas canvas;
  DrawPlotPicture(canvas, PictureInput{options, overlay, data, fit, plot}, kScreenLayout, state);

  // Taken after the drawing, because window is default-built above and gets its regions while the
  // picture is drawn.
  const LayoutRect area = PlotAreaRegion(window);
  EXPECT_EQ(WindowRegion(window), kScreenLayout);
  std::set<ColourRole> roles;
  int titles = 0, smoothCurves = 0;
  for (const Call& c : canvas.calls) {
    roles.insert(c.colour.role);
    if (c.what != "cursor") {
      EXPECT_TRUE(c.region == kScreenLayout || c.region == area) << c.what;
    }
    if (c.what == "text") {
      // The font has to follow the role: Title text in the Title font, text of any other role in
      // the Label font.
      EXPECT_EQ(c.style.font, c.colour.role == ColourRole::Title ? FontRole::Title : FontRole::Label) << c.text;
      if (c.colour.role == ColourRole::Title) ++titles;
      if (c.text == "F(X)") {
        EXPECT_EQ(c.style.direction, TextDirection::Upwards);
      }
    }
    if (c.what == "markers") {
      EXPECT_EQ(c.colour.role, ColourRole::Data);
      // The marker setting 1 from above comes out as a triangle, and all 20 points arrive in a
      // single call.
      EXPECT_EQ(c.marker, MarkerKind::Triangle);
      EXPECT_EQ(c.points, 20u);
      EXPECT_EQ(c.region, area);
    }
    if (c.what == "polyline" && c.curve == CurveKind::Smooth) {
      ++smoothCurves;
      EXPECT_EQ(c.colour.role, ColourRole::Fit);
      EXPECT_EQ(c.points, static_cast<std::size_t>(kFitSamples));
      EXPECT_EQ(c.region, area);
    }
  }
  // The plot name and the two axis names.
  EXPECT_EQ(titles, 3);
  EXPECT_EQ(smoothCurves, 1);
  for (ColourRole role : {ColourRole::Ground, ColourRole::Border, ColourRole::PlotGround, ColourRole::Frame,
                          ColourRole::Axis, ColourRole::Tick, ColourRole::Label, ColourRole::Title, ColourRole::Grid,
                          ColourRole::Data, ColourRole::Fit, ColourRole::Cursor}) {
    EXPECT_TRUE(roles.count(role)) << static_cast<int>(role);
  }
  // Roles of parts that this picture does not ask for must not turn up.
  EXPECT_FALSE(roles.count(ColourRole::Band) || roles.count(ColourRole::MovingAverage1));
  // The cursor is made after the plot area is filled and before the axes are drawn.
  const auto at = [&](const std::string& what) {
    for (std::size_t i = 0; i < canvas.calls.size(); ++i) {
      if (canvas.calls[i].what == what) return i;
    }
    return canvas.calls.size();
  };
  EXPECT_LT(at("fill"), at("cursor"));
  EXPECT_LT(at("cursor"), at("line"));
}

}  // namespace
}  // namespace plot
