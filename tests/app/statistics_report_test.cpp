// The report of the Statistics command.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/statistics_report.h"
#include "platform/text/scripted_backend.h"
#include "support/data_set_fill.h"

namespace app {
namespace {

using ::testing::HasSubstr;
using numeric::FitModel;

class StatisticsReport : public ::testing::Test {
 protected:
  void SetPoints(const std::vector<double>& x, const std::vector<double>& f) { scenario::SetPoints(data, x, f); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int row = 1; row <= 25; ++row) {
      std::string line = console.Screen().RowText(row);
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
    }
    return lines;
  }

  platform::ScriptedBackend keys;
  platform::Console console{keys};
  data::DataSet data;
  FitModel fit;
};

TEST_F(StatisticsReport, TwoPointsLineByLine) {
  SetPoints({2, 1}, {3, 1});
  ShowStatistics(console, data, fit);
  const std::string rule(65, static_cast<char>(205));
  const std::vector<std::string> expect = {
      "",
      "        Data Array Statistics for X and F(X) with 2 pts",
      rule,
      "Average  Values       =  1.50000000E+0000 and  2.00000000E+0000",
      "Absolute Deviation    =  5.00000000E-0001 and  1.00000000E+0000",
      "Standard Deviation    =  7.07106781E-0001 and  1.41421356E+0000",
      "Standard Variance     =  5.00000000E-0001 and  2.00000000E+0000",
      "Distribution Skewness =  0.00000000E+0000 and  0.00000000E+0000",
      "Distribution Kurtosis = -2.75000000E+0000 and -2.75000000E+0000",
      "Covariance of X & F(X)=  5.000E-0001 near zero when independent",
      "Linear Correlation    =  1.000E+0000 +/-1 for exact correlation",
      "",
      "Skewness for Normal Distribution =  1.732E+0000",
      "Kurtosis for Normal Distribution =  3.464E+0000",
      "",
      rule,
  };
  const std::vector<std::string> lines = Lines();
  for (size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(lines[i], expect[i]) << "line " << i + 1;
  EXPECT_EQ(data.x[1], 1);  // sorted, F(X) moved along
  EXPECT_EQ(data.f[1], 1);
  EXPECT_EQ(fit.Xavg, 1.5);
  EXPECT_EQ(fit.Favg, 2.0);
}

TEST_F(StatisticsReport, ZeroVarianceIsReportedOncePerColumnBeforeTheReport) {
  SetPoints({1, 2, 3}, {4, 4, 4});
  ShowStatistics(console, data, fit);
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines[1], "Skew or Kurtosis not calculated when variance = 0");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "        Data Array Statistics for X and F(X) with 3 pts");
  EXPECT_EQ(lines[10], "Distribution Skewness =  0.00000000E+0000 and  0.00000000E+0000");
  EXPECT_EQ(lines[13], "Linear Correlation    =  0.000E+0000 +/-1 for exact correlation");
  EXPECT_EQ(keys.Transcript().find("\a\aSkew"), keys.Transcript().rfind("\a\aSkew"));  // just once
}

TEST_F(StatisticsReport, ConstantColumnsGiveTwoMessages) {
  SetPoints({2, 2}, {4, 4});
  ShowStatistics(console, data, fit);
  const std::string screen = platform::ScreenText(console.Screen());
  const size_t first = screen.find("Skew or Kurtosis");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(screen.find("Skew or Kurtosis", first + 1), std::string::npos);
}

TEST_F(StatisticsReport, OverflowKeepsTheDataAndTheMeans) {
  SetPoints({3, 1, 2}, {1e308, -1e308, 1.7e308});
  fit.Xavg = 42;
  ShowStatistics(console, data, fit);
  EXPECT_THAT(platform::ScreenText(console.Screen()), HasSubstr("ERROR: Arithmetic overflow in Statistics"));
  EXPECT_THAT(platform::ScreenText(console.Screen()), ::testing::Not(HasSubstr("Data Array Statistics")));
  EXPECT_EQ(data.x[1], 3);  // not sorted
  EXPECT_EQ(fit.Xavg, 42);
}

}  // namespace
}  // namespace app
