// Statistics: the sort by X, the moments of one column, covariance and correlation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/statistics.h"
#include "support/data_set_fill.h"

namespace numeric {
namespace {

TEST(SortByX, SortsAscendingAndCarriesFAlong) {
  std::vector<double> x = {3, 1, 2, 9, -4, 0.5}, f = {30, 10, 20, 90, -40, 5};
  SortByX(x, f);
  EXPECT_EQ(x, (std::vector<double>{-4, 0.5, 1, 2, 3, 9}));
  EXPECT_EQ(f, (std::vector<double>{-40, 5, 10, 20, 30, 90}));
}

TEST(SortByX, ExchangesOnlyStrictlyGreaterXAcrossEachGap) {
  std::vector<double> x = {1, 1, 1, 0}, f = {1, 2, 3, 4};
  SortByX(x, f);
  EXPECT_EQ(x, (std::vector<double>{0, 1, 1, 1}));
  // Gap 2: points 1 and 3 (equal X) stay, 2 and 4 change places: F = 1 4 3 2. Gap 1: the 0
  // moves to the front: F = 4 1 3 2. A stable sort would give 4 1 2 3.
  EXPECT_EQ(f, (std::vector<double>{4, 1, 3, 2}));
}

TEST(SortByX, EqualXNeverExchangedWithEachOtherKeepTheirOrder) {
  std::vector<double> x = {1, 1, 0}, f = {1, 2, 3};
  SortByX(x, f);
  EXPECT_EQ(f, (std::vector<double>{3, 1, 2}));
}

TEST(SortByX, AlreadySortedDataIsUntouched) {
  std::vector<double> x = {1, 2, 2, 3}, f = {4, 3, 2, 1};
  SortByX(x, f);
  EXPECT_EQ(f, (std::vector<double>{4, 3, 2, 1}));
}

struct MomentsCase {
  const char* name;
  std::vector<double> values;
  MomentsStatus status;
  ColumnMoments expect;
};

class Moments : public ::testing::TestWithParam<MomentsCase> {};

TEST_P(Moments, MatchTheExactValues) {
  const MomentsCase& c = GetParam();
  const MomentsResult r = ComputeMoments(c.values);
  EXPECT_EQ(r.status, c.status);
  EXPECT_FALSE(r.overflow);
  const double tol = 1e-15;
  EXPECT_NEAR(r.moments.mean, c.expect.mean, tol);
  EXPECT_NEAR(r.moments.absDeviation, c.expect.absDeviation, tol);
  EXPECT_NEAR(r.moments.stdDeviation, c.expect.stdDeviation, tol);
  EXPECT_NEAR(r.moments.variance, c.expect.variance, tol);
  EXPECT_NEAR(r.moments.skewness, c.expect.skewness, tol);
  EXPECT_NEAR(r.moments.kurtosis, c.expect.kurtosis, tol);
  const double n = static_cast<double>(c.values.size());
  EXPECT_DOUBLE_EQ(r.normalSkewness, std::sqrt(6 / n));
  EXPECT_DOUBLE_EQ(r.normalKurtosis, std::sqrt(24 / n));
}

INSTANTIATE_TEST_SUITE_P(
    Columns, Moments,
    ::testing::Values(
        MomentsCase{"TwoPointsX", {1, 2}, MomentsStatus::kComputed, {1.5, 0.5, std::sqrt(0.5), 0.5, 0, -2.75}},
        MomentsCase{"TwoPointsF", {1, 3}, MomentsStatus::kComputed, {2, 1, std::sqrt(2.0), 2, 0, -2.75}},
        // 1, 2, 6: mean 3, deviations -2 -1 3; sums 6, 14, 18, 98.
        MomentsCase{"Skewed",
                    {1, 2, 6},
                    MomentsStatus::kComputed,
                    {3, 2, std::sqrt(7.0), 7, 18 / (3 * 7 * std::sqrt(7.0)), 98.0 / (3 * 49) - 3}},
        MomentsCase{"Constant", {4, 4, 4}, MomentsStatus::kZeroVariance, {4, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComputeMoments, FewerThanTwoPointsComputesNothing) {
  EXPECT_EQ(ComputeMoments(std::vector<double>{5}).status, MomentsStatus::kTooFewPoints);
}

TEST(ComputeMoments, HugeValuesOverflowTheVarianceButNotTheSums) {
  const MomentsResult r = ComputeMoments(std::vector<double>{1e308, -1e308, 1.5e308});
  EXPECT_TRUE(r.overflow);
  EXPECT_TRUE(std::isfinite(r.moments.mean));
}

TEST(ComputeMoments, ValuesFarFromZeroKeepTheirVariance) {
  // In double the sum of squares of deviations would lose these digits; here it does not.
  const MomentsResult r = ComputeMoments(std::vector<double>{1e9 + 1, 1e9 + 2, 1e9 + 3});
  EXPECT_EQ(r.moments.variance, 1.0);
  EXPECT_EQ(r.moments.skewness, 0.0);
}

struct CovarianceCase {
  const char* name;
  std::vector<double> x, f;
  double covariance, correlation;
};

class Covariance : public ::testing::TestWithParam<CovarianceCase> {};

TEST_P(Covariance, MatchesTheExactValues) {
  const CovarianceCase& c = GetParam();
  const CovarianceResult r = ComputeCovariance(c.x, c.f);
  EXPECT_NEAR(r.covariance, c.covariance, 1e-15);
  EXPECT_NEAR(r.linearCorrelation, c.correlation, 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Pairs, Covariance,
                         ::testing::Values(CovarianceCase{"TwoPoints", {1, 2}, {1, 3}, 0.5, 1},
                                           CovarianceCase{"Independent", {1, 2, 3}, {1, 0, 1}, 0, 0},
                                           CovarianceCase{"Anticorrelated", {1, 2, 3}, {3, 2, 1}, -2.0 / 3, -1},
                                           CovarianceCase{"ConstantF", {1, 2, 3}, {5, 5, 5}, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArrayRange, FindsTheSmallestAndLargest) {
  double lo = 0, hi = 0;
  ArrayRange(lo, hi, std::vector<double>{3, -1, 7, 7, 2});
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 7);
  ArrayRange(lo, hi, std::vector<double>{-5});
  EXPECT_EQ(lo, -5);
  EXPECT_EQ(hi, -5);
}

TEST(ClampInt, KeepsTheValueWithinTheLimits) {
  EXPECT_EQ(ClampInt(5, 1, 10), 5);
  EXPECT_EQ(ClampInt(-3, 1, 10), 1);
  EXPECT_EQ(ClampInt(11, 1, 10), 10);
}

}  // namespace
}  // namespace numeric
