#pragma once
// The result of the last successful least-squares fit, and the fitted curve in user units.
//
// The fit works in scaled coordinates x = X / xScale, f = F(X) / fScale. The scales are the
// means of X and F(X) at the time of the fit, except that a mean of exactly zero (centred
// data) is replaced by 1. Every consumer (report, interpolation, data file, plot) converts
// with xScale and fScale, never with Xavg and Favg: the statistics command rewrites the
// means of the current data, and the stored coefficients must keep drawing the same curve.

#include <array>
#include <cstdint>
#include <span>

#include "data/data_set.h"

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

// The fitted F(X) at X in user units. Not finite when F(X) lies beyond the doubles (or its
// terms beyond even binary128).
double EvaluateFit(const FitModel& fit, double x);

// Recomputes the per-point calculated values and residuals of an existing fit for the points
// (x[i], f[i]) as they now stand, leaving the coefficients alone: smoothing changes the
// columns under a fit that stays in force.
void UpdatePointValues(FitModel& fit, std::span<const double> x, std::span<const double> f);

// Coefficient Ak of F(X) = A0 + A1*X + A2*X*X + ... in user units (k = 0..termCount-1),
// and its standard error in the same units.
double UserCoefficient(const FitModel& fit, int k);
double UserCoefficientError(const FitModel& fit, int k);

// The calculated value of point i in user units, and its error in percent of F(X).
double CalculatedValue(const FitModel& fit, int i);
double ErrorPercent(const FitModel& fit, int i, double measured);

}  // namespace numeric
