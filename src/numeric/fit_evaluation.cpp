#include "numeric/fit_evaluation.h"

#include <algorithm>

#include "numeric/quad.h"

namespace numeric {

namespace {

// The centred curve at X, in binary128 by Horner's rule. t may lie far beyond -1..1 (a chosen
// plot limit, a typed value) and its powers beyond the doubles although F(X) is a double; a
// zero coefficient adds nothing (not 0 x infinity).
Quad CentredValue(const FitModel& fit, double x) {
  const Quad t = (static_cast<Quad>(x) - fit.centre) / fit.halfWidth;
  Quad sum = 0;
  for (int j = fit.termCount; j >= 1; --j) {
    const Quad c = static_cast<Quad>(fit.coef[static_cast<size_t>(j)]) + fit.coefLow[static_cast<size_t>(j)];
    sum = sum == 0 ? c : sum * t + c;
  }
  return sum;
}

}  // namespace

double EvaluateFit(const FitModel& fit, double x) { return static_cast<double>(CentredValue(fit, x)); }

void UpdatePointValues(FitModel& fit, std::span<const double> x, std::span<const double> f) {
  const size_t n = std::min({x.size(), f.size(), static_cast<size_t>(data::kMaxPoints)});
  for (size_t i = 0; i < n; ++i) {
    const Quad calc = CentredValue(fit, x[i]);
    fit.calc[i + 1] = static_cast<double>(calc);
    fit.residual[i + 1] = static_cast<double>(calc - f[i]);
  }
}

double UserCoefficient(const FitModel& fit, int k) { return fit.powerCoef[static_cast<size_t>(k)]; }

double UserCoefficientError(const FitModel& fit, int k) { return fit.powerError[static_cast<size_t>(k)]; }

double CalculatedValue(const FitModel& fit, int i) { return fit.calc[static_cast<size_t>(i)]; }

double ErrorPercent(const FitModel& fit, int i, double measured) {
  return 100.0 * fit.residual[static_cast<size_t>(i)] / measured;
}

}  // namespace numeric
