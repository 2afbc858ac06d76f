#pragma once
// Descriptive statistics of the two data columns, the sort by X that precedes them, and two
// small helpers the plot uses.

#include <initializer_list>
#include <span>

#include "model/column_statistics.h"

namespace numeric {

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
