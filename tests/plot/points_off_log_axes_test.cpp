// The points a logarithmic axis cannot show: counted once per point whichever axis drops it,
// and said in one line.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "model/data_set.h"
#include "model/plot_settings.h"
#include "plot/plot_picture.h"
#include "support/data_set_fill.h"

namespace plot {
namespace {

// Every case fills a new data set and new settings, so neither points nor axis types leak into the
// next one.
TEST(PointsOffLogAxes, CountsEachPointALogAxisCannotShowOnce) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    int xatype, yatype;
    std::vector<double> xs, fs;
    int expected;
  };
  // In the case with both axes logarithmic, X drops 0 and -3 while Y drops 0 and -1. Adding up the
  // axes would give 4, but the first point fails on both, so the answer is 3.
  const Case cases[] = {
      {"linear axes drop nothing", 0, 0, {-1, 0, 1}, {-5, 0, 5}, 0},
      {"log X: zero and negatives", 1, 0, {-1, 0, 1, 10}, {1, 2, 3, 4}, 2},
      {"log Y: zero and negatives", 0, 1, {1, 2, 3, 4}, {5, -2, 0, 7}, 2},
      {"both: a point lost on both counts once", 1, 1, {0, 1, -3, 2}, {0, -1, 4, 5}, 3},
      {"too small for the axis", 1, 0, {1e-310, 1, 2}, {1, 2, 3}, 1},
      {"all positive", 1, 1, {0.5, 2, 300}, {1e-3, 1, 1e6}, 0},
      {"no value can be shown: the axis is drawn linear", 1, 0, {-3, 0, -1}, {1, 2, 3}, 0},
      {"infinity is never shown", 1, 0, {inf, 1}, {1, 2}, 1},
      {"no points", 1, 1, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data::DataSet data;
    scenario::SetPoints(data, c.xs, c.fs);
    config::PlotSettings plot;
    plot.xatype = static_cast<int16_t>(c.xatype);
    plot.yatype = static_cast<int16_t>(c.yatype);
    EXPECT_EQ(PointsOffLogAxes(data, plot), c.expected);
  }
}

TEST(PointsOffLogAxes, TheNoteIsOneLineThatFitsTheScreen) {
  EXPECT_EQ(PointsOffLogAxesNote(1), "1 point not shown: zero or negative on a log axis");
  EXPECT_EQ(PointsOffLogAxesNote(3), "3 points not shown: zero or negative on a log axis");
  // With a count of three digits the note has 52 characters, or 416 pixels. The limit of 600
  // allows 75 characters and, starting at column 32, ends at 632, inside a screen 640 wide.
  EXPECT_LE(PointsOffLogAxesNote(512).size() * 8, 600u);  // 8 pixels a character, from column 32
}

}  // namespace
}  // namespace plot
