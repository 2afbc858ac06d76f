// Plots composed from the plot pieces, as the graph display composes them, compared pixel for
// pixel with the pictures in tests/data/golden/ (QUORVEL_REGENERATE_GOLDEN=1 rewrites them).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/plot_settings.h"
#include "model/fit_model.h"
#include "plot/axis_setup.h"
#include "plot/axes.h"
#include "plot/plot_rendering.h"
#include "plot/plot_test_canvas.h"
#include "support/data_set_fill.h"
#include "support/golden_image.h"

namespace plot {
namespace {

namespace line_style = platform::line_style;

struct Points {
  std::vector<double> x, f;
};

// 20 points scattered about 0.02 (X - 3)(X - 10)(X - 17), and that cubic as a fit.
Points CubicPoints() {
  Points p;
  for (int i = 1; i <= 20; ++i) {
    p.x.push_back(i);
    p.f.push_back(0.02 * (i - 3) * (i - 10) * (i - 17) + 0.6 * std::sin(7.3 * i));
  }
  return p;
}

// The same points lifted above zero, so that the axes stand on the plot area's edges.
Points PositiveCubicPoints() {
  Points p = CubicPoints();
  for (double& f : p.f) f += 8;
  return p;
}

numeric::FitModel CubicFit() {
  numeric::FitModel fit;
  fit.termCount = 4;
  fit.coef[1] = -10.2;
  fit.coef[2] = 5.02;
  fit.coef[3] = -0.6;
  fit.coef[4] = 0.02;
  return fit;
}

class PlotGolden : public ::testing::Test {
 protected:
  // The frame of one display: window, border, background, axis colour and axis types.
  void Begin(int left, int top, int right, int bottom, int xType = 0, int yType = 0) {
    t_.DefineWindow(left, top, right, bottom);
    DrawWindowBorder(t_.canvas, settings_.colorBorder);
    FillPlotArea(t_.canvas, settings_.colorBackground, settings_.colorBorder);
    SetAxisTypes(t_.window, xType, yType);
  }
  void Axes(const Points& p) {
    AutoScaleAxes(t_.canvas, p.x, p.f, static_cast<int>(p.x.size()), settings_.colorAxis);
  }
  void Grid(int n, int lineType) {
    DrawGrid(t_.canvas, Orientation::Horizontal, n, settings_.colorGrid, lineType);
    DrawGrid(t_.canvas, Orientation::Vertical, n, settings_.colorGrid, lineType);
  }
  void Markers(const Points& p, int marker) {
    PlotMarkers(t_.canvas, p.x, p.f, static_cast<int>(p.x.size()), settings_.colorPoint, marker);
  }
  void Titles(const std::string& plot, const std::string& x, const std::string& y) {
    DrawPlotTitle(t_.canvas, plot, settings_.colorTitle);
    DrawAxisTitle(t_.canvas, Orientation::Horizontal, x, settings_.colorTitle);
    DrawAxisTitle(t_.canvas, Orientation::Vertical, y, settings_.colorTitle);
  }

  TestCanvas t_;
  config::PlotSettings settings_;
};

TEST_F(PlotGolden, LinearAxesWithACubicFit) {
  const Points p = CubicPoints();
  Begin(0, 0, 639, 479);
  Axes(p);
  Markers(p, settings_.marker);
  Titles("Cubic fit of 20 points", "Independent Variable X", "Dependent Variable F(X)");
  DrawFittedCurve(t_.canvas, CubicFit(), {1, 20}, settings_.colorFit);
  golden::ExpectMatchesGolden(t_.framebuffer, "plot_linear_axes");
}

TEST_F(PlotGolden, LogLogAxesWithDecadeGrid) {
  Points p;
  for (double x = 20; x <= 5000; x *= 1.3) {
    p.x.push_back(x);
    p.f.push_back(3 * std::pow(x, 1.5));
  }
  Begin(0, 0, 639, 479, 1, 1);
  Axes(p);
  Grid(1, line_style::kDotted);
  Markers(p, 0);
  Titles("F = 3 X^1.5 on log-log axes", "X (10 .. 10000)", "F(X)");
  golden::ExpectMatchesGolden(t_.framebuffer, "plot_log_log");
}

TEST_F(PlotGolden, EveryMarker) {
  // One row per marker number: 0 square, 1 triangle, 2 diamond; 3 and -1 have no shape of
  // their own and draw the square.
  const int markers[] = {0, 1, 2, 3, -1};
  const char* names[] = {"0 square", "1 triangle", "2 diamond", "3 (square)", "-1 (square)"};
  Points all;  // the scale: X 1..9, rows 1..5
  for (int row = 0; row < 5; ++row) {
    for (int i = 1; i <= 9; ++i) {
      all.x.push_back(i);
      all.f.push_back(5 - row);
    }
  }
  Begin(0, 0, 639, 479);
  Axes(all);
  for (int row = 0; row < 5; ++row) {
    Points one;
    for (int i = 4; i <= 9; ++i) {
      one.x.push_back(i);
      one.f.push_back(5 - row);
    }
    Markers(one, markers[row]);
    const TextStyle style{Colour{ColourRole::Label, settings_.colorAxis}, FontRole::Label, HorizontalAlign::Left,
                          VerticalAlign::Centre};
    t_.raster.DrawText(WindowRegion(t_.window), RegionPointOf(FullWindowMapping(t_.canvas), {1, 5.0 - row}),
                       TextRun{names[row]}, style);
  }
  Titles("Markers", "X", "Marker number");
  golden::ExpectMatchesGolden(t_.framebuffer, "plot_markers");
}


// Four plots, one per grid line type, a grid line at every n-th tick.
class GridGolden : public PlotGolden {
 protected:
  void Quadrants(int n) {
    const char* styles[] = {"solid", "dotted", "centre line", "dashed"};
    const Points p = PositiveCubicPoints();
    for (int type = 0; type < 4; ++type) {
      const int left = 320 * (type % 2);
      const int top = 240 * (type / 2);
      Begin(left, top, left + 319, top + 239);
      Axes(p);
      Grid(n, type);
      Markers(p, settings_.marker);
      Titles("GridLineType " + std::to_string(type) + ": " + styles[type], "X", "F(X)");
    }
  }
};

TEST_F(GridGolden, DenseGridInEachLineType) {
  Quadrants(1);
  golden::ExpectMatchesGolden(t_.framebuffer, "plot_grid_dense");
}

TEST_F(GridGolden, SparseGridInEachLineType) {
  Quadrants(5);
  golden::ExpectMatchesGolden(t_.framebuffer, "plot_grid_sparse");
}

TEST_F(PlotGolden, ToleranceBandAndTwoMovingAverages) {
  const Points lifted = PositiveCubicPoints();
  Begin(0, 0, 639, 239);
  Axes(lifted);
  Markers(lifted, settings_.marker);
  Titles("Band of 20 percent", "X", "F(X)");
  DrawToleranceBand(t_.canvas, lifted.x, lifted.f, 20, 0.8, settings_.colorBand);

  const Points p = CubicPoints();
  data::DataSet data;
  scenario::SetPoints(data, p.x, p.f);
  Begin(0, 240, 639, 479);
  Axes(p);
  Markers(p, settings_.marker);
  Titles("Moving averages of 5 and 3 points", "X", "F(X)");
  DrawMovingAverages(t_.canvas, data, settings_, 5, 3);
  golden::ExpectMatchesGolden(t_.framebuffer, "plot_overlays");
}

}  // namespace
}  // namespace plot
