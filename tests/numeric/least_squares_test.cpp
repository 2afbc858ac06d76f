// The least-squares fit: exact cases, the singular and overflow outcomes, data with a mean
// of zero or a negative mean, and the messages of the interactive fit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/fit_evaluation.h"
#include "numeric/least_squares.h"
#include "support/data_set_fill.h"

namespace numeric {
namespace {


std::vector<double> Polynomial(const std::vector<double>& x, const std::vector<double>& a) {
  std::vector<double> f;
  for (double v : x) {
    double sum = 0, p = 1;
    for (double c : a) {
      sum += c * p;
      p *= v;
    }
    f.push_back(sum);
  }
  return f;
}

TEST(SolveFit, TwoPointsGiveTheLineThroughThemWithZeroErrors) {
  const std::vector<double> x = {1, 2}, f = {1, 3};
  const FitResult r = SolveFit(x, f, 2);
  ASSERT_EQ(r.status, FitStatus::kFitted);
  EXPECT_EQ(r.model.termCount, 2);
  EXPECT_DOUBLE_EQ(UserCoefficient(r.model, 0), -1.0);
  EXPECT_DOUBLE_EQ(UserCoefficient(r.model, 1), 2.0);
  EXPECT_EQ(r.model.coefError[1], 0.0);
  EXPECT_EQ(r.model.coefError[2], 0.0);
  EXPECT_EQ(r.model.correlation, 1.0);
  EXPECT_EQ(r.model.residual[1], 0.0);
  EXPECT_EQ(r.model.residual[2], 0.0);
  EXPECT_DOUBLE_EQ(EvaluateFit(r.model, 3.0), 5.0);
}

// Far from tiny data, X / xScale is beyond the doubles although F(X) is not: the value still
// comes out (a constant stays constant, not NaN; a line keeps its slope).
TEST(EvaluateFit, FarFromTinyDataTheValueIsStillADouble) {
  struct Case {
    std::vector<double> x, f;
    double at, expected;
  };
  const Case cases[] = {
      {{6e-300, 8.7e-300}, {5, 5}, 2e9, 5},
      {{6e-300, 8.7e-300}, {-5e-324, -5e-324}, 2e9, -5e-324},
      {{1e-300, 2e-300}, {1e-300, 2e-300}, 1e9, 1e9},
  };
  for (const Case& c : cases) {
    const FitResult r = SolveFit(c.x, c.f, 2);
    ASSERT_EQ(r.status, FitStatus::kFitted) << c.at;
    EXPECT_DOUBLE_EQ(EvaluateFit(r.model, c.at), c.expected) << c.at;
  }
}

// Exact polynomial data fitted with its own order: every coefficient comes back, residuals
// vanish and the correlation is 1, whatever the sign or mean of the axes.
struct ExactCase {
  const char* name;
  std::vector<double> x;
  std::vector<double> a;  // A0, A1, ...
  double expectXavg;
};

class ExactFit : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactFit, ReproducesThePolynomial) {
  const ExactCase& c = GetParam();
  const std::vector<double> f = Polynomial(c.x, c.a);
  const FitResult r = SolveFit(c.x, f, static_cast<int>(c.a.size()));
  ASSERT_EQ(r.status, FitStatus::kFitted);
  EXPECT_DOUBLE_EQ(r.model.Xavg, c.expectXavg);
  for (size_t k = 0; k < c.a.size(); ++k)
    EXPECT_NEAR(UserCoefficient(r.model, static_cast<int>(k)), c.a[k], 1e-13 * (1 + std::fabs(c.a[k]))) << "A" << k;
  EXPECT_NEAR(r.model.correlation, 1.0, 1e-15);
  for (size_t i = 0; i < c.x.size(); ++i) {
    EXPECT_NEAR(r.model.residual[i + 1], 0.0, 1e-14);
    EXPECT_NEAR(EvaluateFit(r.model, c.x[i]), f[i], 1e-12 * (1 + std::fabs(f[i])));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Data, ExactFit,
    ::testing::Values(ExactCase{"Cubic", {1, 2, 3, 4, 5, 6, 7, 8}, {2, -1, 0.5, 0.25}, 4.5},
                      ExactCase{"NegativeMeanOfX", {-1, -2, -3, -4, -5, -6}, {3, 2, -1}, -3.5},
                      ExactCase{"CentredX", {-2, -1, 0, 1, 2}, {1, 1, 1}, 0.0},
                      ExactCase{"CentredXOrderEleven",
                                {-6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6},
                                {1, -1, 0.5, 0.25, -0.125, 1, 0.5, -0.25, 0.125, 1, -1, 0.5},
                                0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SolveFit, NearlyCentredXWithATinyMeanStillFits) {
  // The mean is a rounding remainder of about 4E-18.
  const std::vector<double> x = {-1, 0.1, 0.9, -0.3, 0.3, -0.7, 0.7};
  const std::vector<double> f = Polynomial(x, {2, -1, 0.5, 0.25});
  const FitResult r = SolveFit(x, f, 4);
  ASSERT_EQ(r.status, FitStatus::kFitted);
  EXPECT_LT(std::fabs(r.model.Xavg), 1e-15);
  EXPECT_NEAR(EvaluateFit(r.model, 0.5), 1.65625, 1e-14);
  EXPECT_NEAR(UserCoefficient(r.model, 3), 0.25, 1e-13);
}

TEST(SolveFit, FOfXWithMeanZeroFits) {
  // A sine sampled over whole periods: the mean of F(X) is exactly zero.
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8}, f = {1, -1, 1, -1, 1, -1, 1, -1};
  const FitResult r = SolveFit(x, f, 2);
  ASSERT_EQ(r.status, FitStatus::kFitted);
  EXPECT_EQ(r.model.Favg, 0.0);
  // The least-squares line: slope = Sxf / Sxx = -4 / 42, through the means (4.5, 0).
  const double slope = -4.0 / 42.0;
  EXPECT_NEAR(UserCoefficient(r.model, 1), slope, 1e-15);
  EXPECT_NEAR(UserCoefficient(r.model, 0), -4.5 * slope, 1e-15);
  EXPECT_TRUE(std::isfinite(r.model.correlation));
  EXPECT_TRUE(std::isfinite(ErrorPercent(r.model, 1, f[0])));
}

TEST(SolveFit, AllFOfXEqualGivesCorrelationOneAndNoNaN) {
  const std::vector<double> x = {1, 2, 3, 4, 5}, f = {7, 7, 7, 7, 7};
  const FitResult r = SolveFit(x, f, 3);
  ASSERT_EQ(r.status, FitStatus::kFitted);
  EXPECT_EQ(r.model.correlation, 1.0);
  EXPECT_NEAR(UserCoefficient(r.model, 0), 7.0, 1e-13);
  for (int j = 1; j <= 3; ++j) EXPECT_TRUE(std::isfinite(r.model.coefError[static_cast<size_t>(j)]));
}

TEST(SolveFit, ErrorsAreMagnitudesWhenTheMeansAreNegative) {
  // Mirroring both axes turns Ak into -(-1)^k Ak and must leave every error as it was.
  const std::vector<double> x = {1, 2, 3, 4, 5, 6}, f = {2.1, 3.9, 9.2, 15.8, 26.1, 35.9};
  std::vector<double> mx, mf;
  for (double v : x) mx.push_back(-v);
  for (double v : f) mf.push_back(-v);
  const FitResult plain = SolveFit(x, f, 3);
  const FitResult mirrored = SolveFit(mx, mf, 3);
  ASSERT_EQ(plain.status, FitStatus::kFitted);
  ASSERT_EQ(mirrored.status, FitStatus::kFitted);
  for (int k = 0; k < 3; ++k) {
    const double error = UserCoefficientError(plain.model, k);
    EXPECT_GT(error, 0.0);
    EXPECT_NEAR(UserCoefficientError(mirrored.model, k), error, 1e-12 * error) << "A" << k;
    EXPECT_NEAR(UserCoefficient(mirrored.model, k), (k % 2 == 0 ? -1 : 1) * UserCoefficient(plain.model, k),
                1e-12 * std::fabs(UserCoefficient(plain.model, k)));
  }
}

TEST(SolveFit, ResidualsAreCalculatedMinusMeasured) {
  const std::vector<double> x = {1, 2, 3, 4}, f = {1, 3, 2, 4};
  const FitResult r = SolveFit(x, f, 2);  // the line 0.5 + 0.8 X
  ASSERT_EQ(r.status, FitStatus::kFitted);
  const double line[] = {1.3, 2.1, 2.9, 3.7};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(CalculatedValue(r.model, i), line[i - 1], 1e-14);
    EXPECT_NEAR(r.model.residual[static_cast<size_t>(i)], line[i - 1] - f[static_cast<size_t>(i - 1)],
                1e-14);
    EXPECT_NEAR(ErrorPercent(r.model, i, f[static_cast<size_t>(i - 1)]),
                100 * (line[i - 1] - f[static_cast<size_t>(i - 1)]) / f[static_cast<size_t>(i - 1)], 1e-12);
  }
  // SSE = 1.8 and SST = 5.
  EXPECT_NEAR(r.model.correlation, 0.8, 1e-15);
  // s = sqrt(1.8 / 2); the error of the slope is s / sqrt(Sxx) with Sxx = 5.
  EXPECT_NEAR(UserCoefficientError(r.model, 1), std::sqrt(0.9 / 5), 1e-15);
}

struct FailureCase {
  const char* name;
  std::vector<double> x;
  std::vector<double> f;
  int termCount;
  FitStatus status;
};

class FitFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FitFailure, IsReported) {
  const FailureCase& c = GetParam();
  EXPECT_EQ(SolveFit(c.x, c.f, c.termCount).status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitFailure,
    ::testing::Values(
        FailureCase{"EqualXOrderOneFailsInTheLastPass", {2.5, 2.5, 2.5}, {1, 2, 3}, 2, FitStatus::kSingularLastPass},
        FailureCase{"EqualXOrderTwoFailsBeforeTheLastPass", {0.1, 0.1, 0.1, 0.1}, {1, 2, 3, 4}, 3,
                    FitStatus::kSingular},
        // Two different X values carry a line and no more, whatever rounding would make of
        // the third pivot.
        FailureCase{"TwoXValuesOrderTwoFailInTheLastPass", {0.1, 0.7, 0.1, 0.7}, {1, 2, 3, 4}, 3,
                    FitStatus::kSingularLastPass},
        FailureCase{"TwoXValuesOrderThreeFailBeforeTheLastPass", {0.1, 0.7, 0.1, 0.7, 0.7}, {1, 2, 3, 4, 5}, 4,
                    FitStatus::kSingular},
        // Ten X values within 1E-307 of the centre of a span of 2E308: their powers cannot be
        // told apart from zero, and the matrix is singular.
        FailureCase{"PointsTooCloseForTheirSpan", {1e308, -1e308, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, FitStatus::kSingular},
        // A tiny measured value with a huge residual: the error in percent exceeds a double.
        FailureCase{"ErrorPercentBeyondDouble", {1, 2, 3, 4}, {1e300, 1e-30, -1e300, 5}, 2, FitStatus::kOverflow},
        FailureCase{"MoreTermsThanPoints", {1, 2}, {1, 2}, 3, FitStatus::kInvalidRequest},
        FailureCase{"ThirteenTerms", std::vector<double>(20, 1.0), std::vector<double>(20, 1.0), 13,
                    FitStatus::kInvalidRequest}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SolveFit, AFailedFitStillGivesTheMeans) {
  const std::vector<double> x = {2.5, 2.5, 2.5}, f = {1, 2, 6};
  const FitResult r = SolveFit(x, f, 2);
  EXPECT_EQ(r.model.Xavg, 2.5);
  EXPECT_EQ(r.model.Favg, 3.0);
}

}  // namespace
}  // namespace numeric
