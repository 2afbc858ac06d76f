#pragma once
// The least-squares polynomial fit: normal equations in scaled coordinates, solved by
// Gauss-Jordan elimination with full pivoting. The working storage is binary128, so that
// ill-conditioned polynomial fits keep their digits; the results are rounded into FitModel.

#include <span>
#include <vector>

#include "numeric/fit_model.h"

namespace numeric {

enum class FitStatus {
  kFitted,
  kSingular,          // a pass before the last found no non-zero pivot
  kSingularLastPass,  // the last pass found no non-zero pivot
  kOverflow,          // a value left the range of the arithmetic or of a double
  kInvalidRequest,    // termCount outside 1..12 or above the point count
};

struct FitResult {
  FitStatus status = FitStatus::kInvalidRequest;
  // Xavg and Favg are always those of the data; every other field only when kFitted.
  FitModel model;
  // sqrt(SSE / (n - m)) in the units of F(X); a fit through as many points as terms divides by 1.
  double residualStdDeviation = 0.0;
};

// Coefficient errors of this magnitude or more get the caution block.
inline constexpr double kCautionErrorMagnitude = 1.7e37;

// The coefficients k (0 for A0) whose scaled error, coefError[k + 1], is kCautionErrorMagnitude
// or more: each gets the caution block.
std::vector<int> CoefficientsNeedingCaution(const FitModel& fit);

// Fits termCount coefficients to the points (x[i], f[i]); x and f hold the n points.
// Pure: writes nothing anywhere.
FitResult SolveFit(std::span<const double> x, std::span<const double> f, int termCount);

}  // namespace numeric
