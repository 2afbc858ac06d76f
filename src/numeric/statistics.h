#pragma once
// Descriptive statistics of the two data columns, the sort by X that precedes them, and two
// small helpers the plot uses.

#include <initializer_list>
#include <span>

namespace numeric {

struct ColumnMoments {
  double mean = 0.0;
  double absDeviation = 0.0;  // mean absolute deviation from the mean
  double stdDeviation = 0.0;
  double variance = 0.0;  // sample variance, divisor n - 1
  double skewness = 0.0;
  double kurtosis = 0.0;  // excess kurtosis: a normal distribution gives 0
};

enum class MomentsStatus { kComputed, kZeroVariance, kTooFewPoints };

struct MomentsResult {
  MomentsStatus status = MomentsStatus::kTooFewPoints;
  ColumnMoments moments;
  double normalSkewness = 0.0;  // sqrt(6 / n): the skewness scale of a normal sample
  double normalKurtosis = 0.0;  // sqrt(24 / n)
  bool overflow = false;        // a result is beyond the double range
};

struct CovarianceResult {
  double covariance = 0.0;
  double linearCorrelation = 0.0;
  bool overflow = false;
};

// Shell sort with halving gaps, ascending by x; every exchange is applied to f as well.
// Equal x values are never exchanged.
void SortByX(std::span<double> x, std::span<double> f);
// The same exchanges, carrying every other column along with X.
void SortByXCarrying(std::span<double> x, std::initializer_list<std::span<double>> carried);

MomentsResult ComputeMoments(std::span<const double> values);
CovarianceResult ComputeCovariance(std::span<const double> x, std::span<const double> f);

// Smallest and largest of the values (at least one).
void ArrayRange(double& min, double& max, std::span<const double> values);

int ClampInt(int v, int lo, int hi);

}  // namespace numeric
