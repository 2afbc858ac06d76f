// Smoothing of a column and the moving average of F(X).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/smoothing.h"

namespace numeric {
namespace {

struct SmoothCase {
  const char* name;
  std::vector<double> values;
  int k;
  std::vector<double> expect;
};

class Smooth : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(Smooth, GivesTheExactAverages) {
  const SmoothCase& c = GetParam();
  std::vector<double> v = c.values;
  SmoothValues(v, c.k);
  ASSERT_EQ(v.size(), c.expect.size());
  for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.expect[i], 1e-15) << "element " << i + 1;
}

// n = 7, k = 5 on 1, 2, 4, 8, 16, 32, 64: elements 3..5 are 5-point means (31/5, 62/5, 124/5),
// 2 and 6 the 3-point means 7/3 and 112/3 of the unsmoothed ends, 1 and 7 the end rule.
const double k7_3 = 31.0 / 5, k7_4 = 62.0 / 5, k7_5 = 124.0 / 5, k7_2 = 7.0 / 3, k7_6 = 112.0 / 3;
// n = 5, k = 5 on 1, 2, 6, 2, 1: middle 12/5, then 3-point means 3 and 3, ends by the end rule.
const double k5_3 = 12.0 / 5;

INSTANTIATE_TEST_SUITE_P(
    Windows, Smooth,
    ::testing::Values(
        SmoothCase{"ThreeOfFive", {1, 2, 6, 2, 1}, 3, {22.0 / 9, 3, 10.0 / 3, 3, 22.0 / 9}},
        SmoothCase{"FiveOfSeven",
                   {1, 2, 4, 8, 16, 32, 64},
                   5,
                   {(1 + k7_2 + k7_3) / 3, k7_2, k7_3, k7_4, k7_5, k7_6, (k7_5 + k7_6 + 64) / 3}},
        SmoothCase{"WindowEqualsCount", {1, 2, 6, 2, 1}, 5, {(1 + 3 + k5_3) / 3, 3, k5_3, 3, (k5_3 + 3 + 1) / 3}},
        // n = 3: the second end rule uses the new first element.
        SmoothCase{"ThreePoints", {3, 6, 9}, 3, {(3 + 6 + 9) / 3.0, 6, (6 + 6 + 9) / 3.0}},
        SmoothCase{"EvenWindowChangesNothing", {1, 2, 3, 4}, 2, {1, 2, 3, 4}},
        SmoothCase{"WindowAboveCountChangesNothing", {1, 2, 3}, 5, {1, 2, 3}},
        // Sums of huge values stay in range: no overflow, the averages are exact.
        SmoothCase{"HugeValues", {1.5e308, 1.5e308, 1.5e308}, 3, {1.5e308, 1.5e308, 1.5e308}}),
    [](const auto& info) { return std::string(info.param.name); });

class MovingAverage : public ::testing::Test {
 protected:
  void SetF(const std::vector<double>& f) {
    data.count = static_cast<int16_t>(f.size());
    for (size_t i = 0; i < f.size(); ++i) data.f[i + 1] = f[i];
  }
  data::DataSet data;
};

TEST_F(MovingAverage, WindowOneIsTheValueItself) {
  SetF({3, 1, 4, 1, 5});
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(MovingAverageAt(data, i, 1), data.f[static_cast<size_t>(i)]);
}

TEST_F(MovingAverage, EndsReadTheEndPointForMissingNeighbours) {
  SetF({3, 1, 4, 1, 5});
  EXPECT_DOUBLE_EQ(MovingAverageAt(data, 1, 3), (2 * 3 + 1) / 3.0);
  EXPECT_DOUBLE_EQ(MovingAverageAt(data, 5, 3), (1 + 2 * 5) / 3.0);
  EXPECT_DOUBLE_EQ(MovingAverageAt(data, 3, 3), (1 + 4 + 1) / 3.0);
  EXPECT_DOUBLE_EQ(MovingAverageAt(data, 1, 5), (3 + 3 + 3 + 1 + 4) / 5.0);
  EXPECT_DOUBLE_EQ(MovingAverageAt(data, 5, 5), (4 + 1 + 5 + 5 + 5) / 5.0);
}

TEST_F(MovingAverage, AnEvenWindowStartsHalfAWindowBefore) {
  SetF({3, 1, 4, 1, 5, 9});
  EXPECT_DOUBLE_EQ(MovingAverageAt(data, 3, 4), (3 + 1 + 4 + 1) / 4.0);  // points 1..4
  EXPECT_DOUBLE_EQ(MovingAverageAt(data, 6, 4), (1 + 5 + 9 + 9) / 4.0);  // points 4..7, 7 reads 6
}

TEST_F(MovingAverage, ValuesNearTheDoubleLimitDoNotOverflow) {
  SetF({1.5e308, 1.7e308, 1.6e308});
  EXPECT_DOUBLE_EQ(MovingAverageAt(data, 2, 3), 1.6e308);
  EXPECT_DOUBLE_EQ(MovingAverageAt(data, 1, 2), 1.5e308);
}

TEST_F(MovingAverage, WindowOfAllPointsStaysInsideTheArray) {
  SetF({2, 4});
  EXPECT_DOUBLE_EQ(MovingAverageAt(data, 1, 2), (2 + 2) / 2.0);  // points 0..1
  EXPECT_DOUBLE_EQ(MovingAverageAt(data, 2, 2), (2 + 4) / 2.0);  // points 1..2
}

}  // namespace
}  // namespace numeric
