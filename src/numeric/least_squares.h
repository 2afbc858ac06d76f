#pragma once
// The least-squares polynomial fit: normal equations in the centred variable
// t = (X - centre) / halfWidth, which puts the data on -1..1, solved by Gauss-Jordan elimination
// with full pivoting. The sums over the points are double-double, the elimination binary128,
// and the coefficients of powers of X are derived from the centred ones in binary128 too, so
// that fits of data far from zero keep their digits; the results are rounded into FitModel once.

#include <span>
#include <vector>

#include "model/fit_model.h"

namespace numeric {

// Coefficient errors of this magnitude or more get the caution block.
inline constexpr double kCautionErrorMagnitude = 1.7e37;

// The coefficients k (0 for A0) whose scaled error, coefError[k + 1], is kCautionErrorMagnitude
// or more: each gets the caution block.
std::vector<int> CoefficientsNeedingCaution(const FitModel& fit);

// Fits termCount coefficients to the points (x[i], f[i]); x and f hold the n points.
// Pure: writes nothing anywhere.
FitResult SolveFit(std::span<const double> x, std::span<const double> f, int termCount);

}  // namespace numeric
