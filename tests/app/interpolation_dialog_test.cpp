// Manual interpolation on the fitted polynomial.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/interpolation_dialog.h"
#include "numeric/fit_evaluation.h"
#include "numeric/least_squares.h"
#include "platform/text/scripted_backend.h"

namespace app {
namespace {

using numeric::FitModel;
using numeric::FitResult;
using numeric::FitStatus;
using numeric::SolveFit;

using ::testing::HasSubstr;

// Each test fits its points directly with SolveFit, without a DataSet, then evaluates the model or
// runs the dialog on scripted keys.
class Interpolation : public ::testing::Test {
 protected:
  // The vectors are passed whole, so the first point is at index 0 here.
  void Fit(const std::vector<double>& x, const std::vector<double>& f, int termCount) {
    const FitResult r = SolveFit(x, f, termCount);
    ASSERT_EQ(r.status, FitStatus::kFitted);
    fit = r.model;
  }
  std::string Screen() const { return platform::ScreenText(console.Screen()); }

  platform::ScriptedBackend keys;
  platform::Console console{keys};
  FitModel fit;
};

TEST_F(Interpolation, ShowsTheFittedValueAndEndsOnN) {
  // The points lie on F = 2X, so X = 3 must give 6.
  Fit({1, 2}, {2, 4}, 2);
  keys.Type("3\rn");
  InterpolateManually(console, fit);
  EXPECT_TRUE(keys.ScriptEmpty());
  EXPECT_THAT(Screen(), HasSubstr("Interpolate new F(X) at X = 3\nF(X) =  6.00000000000000E+0000  more [Y/N]?\n\n\n"));
}

TEST_F(Interpolation, EnterAndOtherKeysAskAgainEscEnds) {
  Fit({1, 2}, {2, 4}, 2);
  // X = 1 is followed by Enter, which asks again; X = 2 gives 4, y asks again, X = 1.5 gives 3,
  // and Esc ends the loop.
  keys.Type("1\r\r2\ry1.5\r\x1b");
  InterpolateManually(console, fit);
  EXPECT_TRUE(keys.ScriptEmpty());
  EXPECT_THAT(Screen(), HasSubstr("F(X) =  4.00000000000000E+0000"));
  EXPECT_THAT(Screen(), HasSubstr("F(X) =  3.00000000000000E+0000"));
}

TEST_F(Interpolation, TheValueIsThatOfTheReportedCoefficients) {
  Fit({1, 2, 3, 4}, {1, 3, 2, 5}, 3);
  // The mean and two points outside the fitted range 1 to 4 are compared. The tolerance is
  // relative, because the values differ in size.
  for (double x : {fit.Xavg, -3.0, 10.0}) {
    const double power = UserCoefficient(fit, 0) + UserCoefficient(fit, 1) * x + UserCoefficient(fit, 2) * x * x;
    EXPECT_NEAR(EvaluateFit(fit, x), power, 1e-13 * std::fabs(power)) << x;
  }
}

TEST_F(Interpolation, TheCurveKeepsTheScalesOfItsFitWhenTheMeansChangeLater) {
  Fit({1, 2}, {2, 4}, 2);
  fit.Xavg = 100;  // as the statistics of smoothed data would store
  fit.Favg = -7;
  // Still 2 * 3: the scales used for evaluation are kept apart from the means that were just
  // overwritten.
  EXPECT_DOUBLE_EQ(EvaluateFit(fit, 3), 6.0);
}

TEST_F(Interpolation, AValueBeyondTheDoubleRangeIsAnErrorLine) {
  Fit({1, 2, 3}, {1, 4, 9}, 3);
  // The fitted curve is X squared, so 1e200 would give 1e400. The error line takes the place of
  // the value and the question still follows, which n answers.
  keys.Type("1e200\rn");
  InterpolateManually(console, fit);
  EXPECT_THAT(Screen(), HasSubstr("ERROR: Arithmetic overflow, F(X) out of range  more [Y/N]?"));
  EXPECT_THAT(Screen(), ::testing::Not(HasSubstr("Infinity")));
}

}  // namespace
}  // namespace app
