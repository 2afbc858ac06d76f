#pragma once
// What the statistics of the two data columns came to: the moments of each column and
// their covariance.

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

}  // namespace numeric
