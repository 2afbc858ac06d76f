#pragma once
// The result of the last successful least-squares fit, and what a fit request came to.
//
// The curve is kept in centred form: F(X) = sum over j of c[j] * t^(j-1), with
// t = (X - centre) / halfWidth putting the fitted X on -1..1, where the powers of t are nearly
// independent. Evaluating that form never subtracts the huge, nearly equal terms that the
// powers of X itself give for data far from zero (years, X = 1E6 + i), so every value shown
// keeps the digits of the fit. The coefficients of powers of X (A0, A1, ...) are derived once,
// at the fit, in binary128, and are only shown, never evaluated.

#include <array>
#include <cstdint>

#include "model/data_set.h"

namespace numeric {

// Capacity of the coefficient arrays: the highest order that can be fitted is 11.
inline constexpr int kMaxTerms = 12;

struct FitModel {
  int16_t termCount = 0;  // number of coefficients, order + 1
  // The centred curve, 1-based: element j multiplies t to the power j - 1, in units of F(X).
  // coefLow[j] is what the double coef[j] leaves of the coefficient the fit found.
  std::array<double, kMaxTerms + 1> coef{};
  std::array<double, kMaxTerms + 1> coefLow{};
  double centre = 0.0;
  double halfWidth = 1.0;
  // The same curve as F(X) = A0 + A1*X + A2*X*X + ...: powerCoef[k] is Ak, powerError[k] its
  // standard error, both in user units.
  std::array<double, kMaxTerms> powerCoef{};
  std::array<double, kMaxTerms> powerError{};
  // 1-based: the error of A(j-1) on the scales of the means at the time of the fit
  // (X / Xavg and F(X) / Favg, a mean of zero taken as 1), the size the caution block judges.
  std::array<double, kMaxTerms + 1> coefError{};
  double Xavg = 0.0;  // mean of X of the data last fitted or analysed, as reported
  double Favg = 0.0;  // mean of F(X) likewise
  double correlation = 0.0;
  // Per point, indexed like the data points at the time of the fit (element 0 unused), in
  // user units.
  std::array<double, data::kMaxPoints + 1> calc{};      // calculated value
  std::array<double, data::kMaxPoints + 1> residual{};  // calculated minus measured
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
