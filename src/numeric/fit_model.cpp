#include "numeric/fit_model.h"

#include <cmath>

#include "numeric/quad.h"

namespace numeric {

// Worked in binary128 like the fit itself: an X far from the data (a chosen plot limit, a typed
// value) can make x / xScale or its powers overflow a double although F(X) is a double, and a
// term with a zero coefficient then gave 0 x infinity, NaN. A zero coefficient adds nothing.
double EvaluateFit(const FitModel& fit, double x) {
  const Quad xs = static_cast<Quad>(x) / fit.xScale;
  Quad sum = fit.coef[1];
  Quad p = 1;
  for (int j = 2; j <= fit.termCount; ++j) {
    p = p * xs;
    if (fit.coef[j] != 0) sum = sum + p * fit.coef[j];
  }
  return static_cast<double>(sum * fit.fScale);
}

namespace {

// coef element k+1 times fScale / xScale^k, worked in binary128 so that no intermediate
// power overflows or underflows; only a result outside the double range is not finite.
double ToUserUnits(double scaled, const FitModel& fit, int k) {
  Quad value = static_cast<Quad>(scaled) * fit.fScale;
  for (int i = 0; i < k; ++i) value /= fit.xScale;
  return static_cast<double>(value);
}

}  // namespace

double UserCoefficient(const FitModel& fit, int k) { return ToUserUnits(fit.coef[k + 1], fit, k); }

double UserCoefficientError(const FitModel& fit, int k) {
  return std::fabs(ToUserUnits(fit.coefError[k + 1], fit, k));
}

double CalculatedValue(const FitModel& fit, int i) { return fit.calc[i] * fit.fScale; }

double ErrorPercent(const FitModel& fit, int i, double measured) {
  return 100.0 * fit.residual[i] * fit.fScale / measured;
}

}  // namespace numeric
