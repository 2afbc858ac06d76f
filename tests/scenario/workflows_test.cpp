// Long mixed sessions across the commands, as users run them: a fit followed by other
// calculations, edits, saves and prints, checked for results that went stale on the way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "format/number_format.h"
#include "app/fit_report.h"
#include "numeric/fit_evaluation.h"
#include "scenario/scenario_harness.h"

namespace scenario {
namespace {

using Points = std::vector<std::pair<double, double>>;

// Points out of X order, near F = 2 + 3X - 0.5X^2.
const Points kUnsorted = {{4.0, 5.9}, {1.0, 4.6}, {3.0, 6.4}, {2.0, 6.1}, {5.0, 4.4}, {0.5, 3.3}};

// The lines of text from line first (1-based) on, each without its line end.
std::vector<std::string> LinesOf(const std::string& text, size_t first = 1) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", at)) {
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(std::min(first - 1, lines.size())), lines.end());
}

// Statistics sorts the points by X; the fit's calculated values and errors move with them.
TEST(FitThenStatistics, EachPointKeepsItsOwnCalculatedValueAndError) {
  Scenario s;
  s.Type(EnterPairs(kUnsorted) + "CL2\rn" + "Sbefore\r" + "CS" + "Safter\r" + "P");
  s.Run();
  ASSERT_TRUE(s.session.Overlay().fitValid);
  const std::vector<std::string> before = LinesOf(s.File("before.dat"), 3);
  const std::vector<std::string> after = LinesOf(s.File("after.dat"), 3);
  const std::vector<int> sortedOrder = {6, 2, 4, 3, 1, 5};  // the points of kUnsorted by X
  for (size_t i = 0; i < sortedOrder.size(); ++i) {
    const std::string& moved = before[static_cast<size_t>(sortedOrder[i] - 1)];
    EXPECT_EQ(after[i].substr(3), moved.substr(3)) << "point " << i + 1;
  }
  // The coefficients are those of the same fit, and the listing prints the same lines.
  EXPECT_EQ(std::vector<std::string>(after.begin() + 6, after.end()),
            std::vector<std::string>(before.begin() + 6, before.end()));
  const std::vector<std::string> printed = LinesOf(s.File("LPT1.PRN"), 4);
  EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + 6),
            std::vector<std::string>(after.begin(), after.begin() + 6));
}

// Smoothing keeps the fit, and the point lines then compare the fitted curve with the
// smoothed points: the calculated value is the curve's at the point's X, the error is that of
// the point as it now stands.
class FitThenSmoothing : public ::testing::TestWithParam<const char*> {};

TEST_P(FitThenSmoothing, PointLinesCompareTheFitWithTheSmoothedPoints) {
  Scenario s;
  s.Type(EnterPairs(kUnsorted) + "CL2\rn" + "CM" + GetParam() + "Ssmoothed\r" + "P");
  s.Run();
  ASSERT_TRUE(s.session.Overlay().fitValid);
  const std::vector<std::string> saved = LinesOf(s.File("smoothed.dat"), 3);
  const std::vector<std::string> printed = LinesOf(s.File("LPT1.PRN"), 4);
  const data::DataSet& data = s.session.Data();
  for (int i = 1; i <= data.count; ++i) {
    const std::string& line = saved[static_cast<size_t>(i - 1)];
    const double calculated = numeric::EvaluateFit(s.session.Fit(), data.x[i]);
    EXPECT_EQ(line.substr(0, 4 + 18 + 18), format::FormatInteger(i, 3) + " " + format::Sci17(data.x[i]) + " " +
                                              format::Sci17(data.f[i]) + " ") << "point " << i;
    EXPECT_EQ(line.substr(40, 17), format::Sci17(calculated)) << "point " << i;
    EXPECT_NEAR(std::stod(line.substr(57)), 100.0 * (calculated - data.f[i]) / data.f[i], 0.0051) << "point " << i;
    EXPECT_EQ(printed[static_cast<size_t>(i - 1)], line);
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, FitThenSmoothing, ::testing::Values("F3\r", "X3\r", "B3\r5\r"));

}  // namespace
}  // namespace scenario
