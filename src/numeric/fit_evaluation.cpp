#include "numeric/fit_evaluation.h"

#include <algorithm>
#include <cmath>

#include "numeric/quad.h"

namespace numeric {

namespace {

// The fitted value in scaled units, worked in binary128 like the fit itself: an X far from the
// data (a chosen plot limit, a typed value) can make x / xScale or its powers overflow a double
// although F(X) is a double, and a term with a zero coefficient then gave 0 x infinity, NaN.
// A zero coefficient adds nothing.
Quad ScaledValue(const FitModel& fit, double x) {
  const Quad xs = static_cast<Quad>(x) / fit.xScale;
  Quad sum = fit.coef[1];
  Quad p = 1;
  for (int j = 2; j <= fit.termCount; ++j) {
    p = p * xs;
    if (fit.coef[j] != 0) sum = sum + p * fit.coef[j];
  }
  return sum;
}

// coef element k+1 times fScale / xScale^k, worked in binary128 so that no intermediate
// power overflows or underflows; only a result outside the double range is not finite.
double ToUserUnits(double scaled, const FitModel& fit, int k) {
  Quad value = static_cast<Quad>(scaled) * fit.fScale;
  for (int i = 0; i < k; ++i) value /= fit.xScale;
  return static_cast<double>(value);
}

}  // namespace

double EvaluateFit(const FitModel& fit, double x) { return static_cast<double>(ScaledValue(fit, x) * fit.fScale); }

void UpdatePointValues(FitModel& fit, std::span<const double> x, std::span<const double> f) {
  const size_t n = std::min({x.size(), f.size(), static_cast<size_t>(data::kMaxPoints)});
  for (size_t i = 0; i < n; ++i) {
    const Quad calc = ScaledValue(fit, x[i]);
    fit.calc[i + 1] = static_cast<double>(calc);
    fit.residual[i + 1] = static_cast<double>(calc - static_cast<Quad>(f[i]) / fit.fScale);
  }
}

double UserCoefficient(const FitModel& fit, int k) { return ToUserUnits(fit.coef[k + 1], fit, k); }

double UserCoefficientError(const FitModel& fit, int k) {
  return std::fabs(ToUserUnits(fit.coefError[k + 1], fit, k));
}

double CalculatedValue(const FitModel& fit, int i) { return fit.calc[i] * fit.fScale; }

double ErrorPercent(const FitModel& fit, int i, double measured) {
  return 100.0 * fit.residual[i] * fit.fScale / measured;
}

}  // namespace numeric
