#pragma once
// The fitted curve in user units, and the per-point values of a fit, worked in binary128.

#include <span>

#include "model/fit_model.h"

namespace numeric {

// The fitted F(X) at X in user units, worked in binary128 on the centred curve: the one
// evaluation the plot, the cursor, interpolation and the point values all use. Not finite
// when F(X) lies beyond the doubles (or its terms beyond even binary128).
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
