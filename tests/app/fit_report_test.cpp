// The fit report: point lines, the coefficient block and the pauses of the table.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/number_format.h"
#include "app/fit_report.h"
#include "numeric/fit_evaluation.h"
#include "numeric/least_squares.h"
#include "platform/text/scripted_backend.h"
#include "support/data_set_fill.h"

namespace app {
namespace {

using numeric::FitModel;
using numeric::FitResult;
using numeric::FitStatus;
using numeric::SolveFit;

using ::testing::HasSubstr;

// Tests set the points first and fit second, since Fit reads data and leaves its model in fit,
// which the report functions then take. Keystrokes are scripted through keys before ShowFitReport
// runs; its output is read from the screen or from the transcript.
class FitReport : public ::testing::Test {
 protected:
  void SetPoints(const std::vector<double>& x, const std::vector<double>& f) { scenario::SetPoints(data, x, f); }
  // DataSet keeps its points from index 1, so subspan(1, count) skips element 0. termCount counts
  // coefficients: 2 fits a straight line. A failed ASSERT leaves only this helper, and the test
  // body goes on with the old fit.
  void Fit(int termCount) {
    const FitResult r = SolveFit(std::span(data.x).subspan(1, static_cast<size_t>(data.count)),
                                 std::span(data.f).subspan(1, static_cast<size_t>(data.count)), termCount);
    ASSERT_EQ(r.status, FitStatus::kFitted);
    fit = r.model;
  }
  void SetLine(int count) {
    std::vector<double> x, f;
    for (int i = 1; i <= count; ++i) {
      x.push_back(i);
      f.push_back(2.0 * i + 1);
    }
    SetPoints(x, f);
    Fit(2);
  }
  std::string Screen() const { return platform::ScreenText(console.Screen()); }
  // Counts in the transcript rather than on the screen, because a prompt that was overwritten
  // remains only in the transcript.
  int Pauses() const {
    int count = 0;
    for (size_t at = keys.Transcript().find("HIT RETURN FOR MORE"); at != std::string::npos;
         at = keys.Transcript().find("HIT RETURN FOR MORE", at + 1))
      ++count;
    return count;
  }

  platform::ScriptedBackend keys;
  // Built from keys, so keys has to stay declared above it: members are initialized in declaration
  // order.
  platform::Console console{keys};
  data::DataSet data;
  FitModel fit;
};

TEST_F(FitReport, PointLinesShowCalculatedValuesAndErrors) {
  SetPoints({1, 2, 3, 4}, {1, 3, 2, 4});  // the line 0.5 + 0.8 X
  Fit(2);
  // The last column is the error in percent of the measured value: (1.3 - 1) / 1 gives 30.00, and
  // point 4 gives (3.7 - 4) / 4 = -7.50.
  EXPECT_EQ(FitPointLine(data, fit, 1), "  1  1.00000000E+0000  1.00000000E+0000  1.30000000E+0000    30.00");
  EXPECT_EQ(FitPointLine(data, fit, 3), "  3  3.00000000E+0000  2.00000000E+0000  2.90000000E+0000    45.00");
  EXPECT_EQ(FitPointLine(data, fit, 4), "  4  4.00000000E+0000  4.00000000E+0000  3.70000000E+0000    -7.50");
}

TEST_F(FitReport, AZeroMeasuredValueShowsInfinite) {
  SetPoints({1, 2, 3}, {0, 1, 2});
  Fit(2);
  // A percentage of a measured 0 would divide by zero. The calculated value in between is left
  // unchecked, as it is zero only up to rounding.
  const std::string line = FitPointLine(data, fit, 1);
  EXPECT_EQ(line.substr(0, 40), "  1  1.00000000E+0000  0.00000000E+0000 ");
  EXPECT_EQ(line.substr(57), "  INFINITE");  // two blanks after the calculated value
}

TEST_F(FitReport, CoefficientBlockOfAnExactLine) {
  SetPoints({1, 2}, {1, 3});
  Fit(2);
  const std::vector<std::string> expect = {
      "       Coefficient              Errors",
      " A0 = -1.00000000000000E+0000  0.00000000000000E+0000 Constant term",
      " A1 =  2.00000000000000E+0000  0.00000000000000E+0000",
      "",
      "F(X) = A0 + A1*X + A2*X*X + A3*X*X*X + . . .",
      "",
      "Where Average X  Value (Xavg) =  1.50000000000000E+0000",
      "and Average F(X) Value (Favg) =  2.00000000000000E+0000",
      "",
      "Correlation coefficient is 1.00000",
  };
  EXPECT_EQ(FitCoefficientLines(fit, CoefficientNaming::kWithEquals), expect);
  const std::vector<std::string> file = FitCoefficientLines(fit, CoefficientNaming::kWithoutEquals);
  // Without the equals sign the number's sign column follows the name directly, so a positive
  // value shows a blank there.
  EXPECT_EQ(file[1], " A0-1.00000000000000E+0000  0.00000000000000E+0000 Constant term");
  EXPECT_EQ(file[2], " A1 2.00000000000000E+0000  0.00000000000000E+0000");
}

TEST_F(FitReport, OrderElevenNamesA10AndA11WithoutTheLeadingSpace) {
  std::vector<double> x, f;
  for (int i = 1; i <= 12; ++i) {
    x.push_back(i);
    f.push_back(1.0 / i);
  }
  SetPoints(x, f);
  Fit(12);
  const std::vector<std::string> lines = FitCoefficientLines(fit, CoefficientNaming::kWithEquals);
  EXPECT_EQ(lines[10].substr(0, 6), " A9 = ");
  EXPECT_EQ(lines[11].substr(0, 6), "A10 = ");
  EXPECT_EQ(lines[12].substr(0, 6), "A11 = ");
  EXPECT_EQ(lines[13], "");
}

TEST_F(FitReport, NegativeMeansGiveCoefficientsThatReproduceTheCurveAndPositiveErrors) {
  // The means are -3 and -11.92. Scaling by a negative mean could flip signs, which the polynomial
  // and the error column would both show.
  SetPoints({-1, -2, -3, -4, -5}, {-2.0, -4.5, -10.1, -16.8, -26.2});
  Fit(3);
  ASSERT_LT(fit.Xavg, 0);
  ASSERT_LT(fit.Favg, 0);
  for (double x : {-1.5, -3.0, -4.5}) {
    const double poly = UserCoefficient(fit, 0) + UserCoefficient(fit, 1) * x + UserCoefficient(fit, 2) * x * x;
    EXPECT_NEAR(poly, EvaluateFit(fit, x), 1e-12);
  }
  for (const std::string& line : FitCoefficientLines(fit, CoefficientNaming::kWithEquals)) {
    if (line.rfind(" A", 0) != 0) continue;
    EXPECT_EQ(line[29], ' ') << line;  // the sign position of the error is blank
  }
}

TEST_F(FitReport, NoTableSkipsThePauses) {
  // Enter instead of y declines the table. With 30 points a shown table would pause before point
  // 21, so zero pauses proves it was skipped.
  SetLine(30);
  keys.Type("\r");
  ShowFitReport(console, data, fit);
  EXPECT_TRUE(keys.ScriptEmpty());
  EXPECT_EQ(Pauses(), 0);
  EXPECT_EQ(console.Screen().RowText(1).substr(0, 38), "       Coefficient              Errors");
}

// One table length and the points before which the prompt must appear, in the order of the
// transcript.
struct PagingCase {
  int count;
  std::vector<int> pausesBeforePoint;  // 0: the pause after the table
};

class FitReportPaging : public FitReport, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(FitReportPaging, PausesWhereTheTableNeedsThem) {
  const PagingCase& c = GetParam();
  SetLine(c.count);
  // One key asks for the table and one blank answers each expected pause. A key left over means
  // too few pauses; the count at the end catches extra ones.
  keys.Type("y");
  keys.Type(std::string(c.pausesBeforePoint.size(), ' '));
  ShowFitReport(console, data, fit);
  EXPECT_TRUE(keys.ScriptEmpty());
  const std::string& t = keys.Transcript();
  size_t at = 0;
  for (int point : c.pausesBeforePoint) {
    at = t.find("HIT RETURN FOR MORE", at);
    ASSERT_NE(at, std::string::npos);
    // The prompt is 19 characters long, so next is the first character written after it. Searching
    // on from there also checks the order of the pauses.
    const size_t next = at + 19;
    if (point > 0) {
      EXPECT_EQ(t.substr(next, 4), format::FormatInteger(point, 3) + " ") << "pause before point " << point;
    } else {
      EXPECT_EQ(t.substr(next, 19), "       Coefficient ") << "pause after the table";
    }
    at = next;
  }
  EXPECT_EQ(Pauses(), static_cast<int>(c.pausesBeforePoint.size()));
}

// The counts sit on both sides of the page limits: 20 points pause only after the table, 22 only
// before point 21. The lambda turns the count into the test name, such as 42Points, so counts must
// stay unique.
INSTANTIATE_TEST_SUITE_P(Counts, FitReportPaging,
                         ::testing::Values(PagingCase{20, {0}}, PagingCase{21, {21, 0}}, PagingCase{22, {21}},
                                           PagingCase{42, {21, 42}}),
                         [](const auto& info) { return std::to_string(info.param.count) + "Points"; });

TEST_F(FitReport, ThePointLineOverwritesThePausePrompt) {
  SetLine(22);
  // A capital Y is accepted too, and the blank answers the single pause that 22 points cause.
  keys.Type("Y ");
  ShowFitReport(console, data, fit);
  EXPECT_THAT(Screen(), ::testing::Not(HasSubstr("HIT RETURN FOR MORE")));
  EXPECT_THAT(Screen(), HasSubstr("\n 21  2.10000000E+0001  4.30000000E+0001"));
}

// The interactive fit on a scripted console.
class FitPolynomialOnConsole : public ::testing::Test {
 protected:
  void SetPoints(const std::vector<double>& x, const std::vector<double>& f) { scenario::SetPoints(data, x, f); }
  // True means the fit failed, the reverse of what the name suggests; ASSERT_FALSE(Fit(2))
  // therefore demands success.
  bool Fit(int termCount) { return FitPolynomial(console, data, termCount, fit) != FitStatus::kFitted; }
  std::string Screen() const { return platform::ScreenText(console.Screen()); }

  platform::ScriptedBackend keys;
  platform::Console console{keys};
  data::DataSet data;
  FitModel fit;
};

TEST_F(FitPolynomialOnConsole, ASingularFitKeepsTheEarlierFitButTakesTheNewMeans) {
  SetPoints({1, 2, 3}, {2, 4, 7});
  ASSERT_FALSE(Fit(2));
  const FitModel before = fit;
  // With all X equal, the X column is a multiple of the constant one and no unique line exists.
  // The new means, 5 and 2, are still stored.
  SetPoints({5, 5, 5}, {1, 2, 3});
  EXPECT_TRUE(Fit(2));
  EXPECT_THAT(Screen(), HasSubstr("Error: singular matrix....aborting"));
  EXPECT_EQ(fit.termCount, 2);
  EXPECT_EQ(fit.coef, before.coef);
  EXPECT_EQ(fit.correlation, before.correlation);
  EXPECT_EQ(fit.powerCoef, before.powerCoef);
  EXPECT_EQ(fit.Xavg, 5.0);
  EXPECT_EQ(fit.Favg, 2.0);
  // The curve is unchanged although Xavg and Favg are new, so evaluation must not depend on those
  // two fields.
  EXPECT_DOUBLE_EQ(EvaluateFit(fit, 3.0), EvaluateFit(before, 3.0));
}

TEST_F(FitPolynomialOnConsole, ASingularPassBeforeTheLastHasThreeDots) {
  // Three terms leave another pass after the singular one, unlike the two-term fit above, and the
  // message has one dot fewer.
  SetPoints({5, 5, 5, 5}, {1, 2, 3, 4});
  EXPECT_TRUE(Fit(3));
  EXPECT_THAT(Screen(), HasSubstr("Error: singular matrix...aborting"));
  EXPECT_THAT(Screen(), Not(HasSubstr("....")));
}

TEST_F(FitPolynomialOnConsole, OverflowIsAOneLineErrorAndNoFit) {
  // The squares of 1e300 would be 1e600, far beyond the largest double of about 1.8e308.
  SetPoints({1, 2, 3, 4}, {1e300, 1e-30, -1e300, 5});
  EXPECT_TRUE(Fit(2));
  EXPECT_THAT(Screen(), HasSubstr("ERROR: Arithmetic overflow in LsqFit"));
  EXPECT_EQ(keys.Transcript().find("\a\aERROR:") != std::string::npos, true);
  EXPECT_EQ(fit.termCount, 0);
}

TEST_F(FitPolynomialOnConsole, HugeErrorsShowTheCautionBlockOncePerCoefficient) {
  // Residuals of 1E40 in scaled units make both errors far above 1.7E37.
  SetPoints({1, 2, 3, 4, 5}, {1e40, -1e40, 1e40, -1e40, 5});
  // The large values cancel, leaving a mean of 1, so scaling does not shrink them. The caution
  // only waits for a key; the fit still succeeds.
  keys.Type("xy");
  EXPECT_FALSE(Fit(2));
  EXPECT_TRUE(keys.ScriptEmpty());  // one key for each of the two coefficients
  const std::string screen = Screen();
  EXPECT_THAT(screen, HasSubstr("CAUTION!\nVery large or small real number calculated during LsqFit of\n"
                                "order 1 for coefficient A0 = "));
  EXPECT_THAT(screen, HasSubstr("order 1 for coefficient A1 = "));
  EXPECT_THAT(screen, HasSubstr(" Use a\nlower order curve fit!\n\nHIT ANY KEY TO CONTINUE\n"));
  // "CAUTION!" blinks; the text after it does not.
  int row = 1;
  while (row <= 25 && console.Screen().RowText(row).rfind("CAUTION!", 0) != 0) ++row;
  // Row 26 would mean the text was not found, and At must not be asked for it.
  ASSERT_LE(row, 25);
  // Bit 0x80 of a text attribute is the blink bit; At takes the column before the row.
  EXPECT_NE(console.Screen().At(1, row).attr & 0x80, 0);
  EXPECT_EQ(console.Screen().At(1, row + 1).attr & 0x80, 0);
}

}  // namespace
}  // namespace app
