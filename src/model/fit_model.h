#pragma once
// The result of the last successful least-squares fit, and what a fit request came to.
//
// The fit works in scaled coordinates x = X / xScale, f = F(X) / fScale. The scales are the
// means of X and F(X) at the time of the fit, except that a mean of exactly zero (centred
// data) is replaced by 1. Every consumer (report, interpolation, data file, plot) converts
// with xScale and fScale, never with Xavg and Favg: the statistics command rewrites the
// means of the current data, and the stored coefficients must keep drawing the same curve.

#include <array>
#include <cstdint>

#include "model/data_set.h"

namespace numeric {

// Capacity of the coefficient arrays: the highest order that can be fitted is 11.
inline constexpr int kMaxTerms = 12;

struct FitModel {
  int16_t termCount = 0;  // number of coefficients, order + 1
  // Element j (1-based) multiplies x to the power j - 1, in scaled coordinates.
  std::array<double, kMaxTerms + 1> coef{};
  std::array<double, kMaxTerms + 1> coefError{};  // standard errors, never negative
  double Xavg = 0.0;  // mean of X of the data last fitted or analysed, as reported
  double Favg = 0.0;  // mean of F(X) likewise
  double xScale = 1.0;  // the X scale the coefficients belong to
  double fScale = 1.0;  // the F(X) scale the coefficients belong to
  double correlation = 0.0;
  // Per point, indexed like the data points at the time of the fit (element 0 unused).
  std::array<double, data::kMaxPoints + 1> calc{};      // scaled calculated value
  std::array<double, data::kMaxPoints + 1> residual{};  // scaled calculated minus measured
};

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

}  // namespace numeric
