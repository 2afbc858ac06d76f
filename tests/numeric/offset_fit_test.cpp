// Fits of data far from zero (years, 1E6 + i) and very near it (1E-6 * i), orders 1 to 11,
// against exact rational least-squares solutions of the same doubles (reference.txt and the
// script beside it): every coefficient, error and correlation to 1E-10 relative or better,
// and every calculated value of the listing, and the curve at each X, to the nine digits the
// listing prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "format/number_format.h"
#include "numeric/fit_evaluation.h"
#include "numeric/least_squares.h"
#include "support/fit_reference.h"

namespace numeric {
namespace {

using scenario::ReadFitReference;
using scenario::ReferenceFit;
using scenario::ReferenceSet;

// Decimal digits of agreement, capped at 17.
double Digits(double value, double exact) {
  const double error = std::fabs(value - exact) / std::fabs(exact);
  return error == 0 ? 17.0 : std::min(17.0, -std::log10(error));
}

constexpr double kRequiredDigits = 10.0;

TEST(FitAtAnOffset, MatchesTheExactLeastSquaresSolution) {
  const std::vector<ReferenceSet> sets = ReadFitReference();
  ASSERT_EQ(sets.size(), 3u);
  for (const ReferenceSet& set : sets) {
    ASSERT_EQ(set.fits.size(), 11u) << set.name;
    double worstCoefficient = 17, worstError = 17, worstR = 17;
    for (const ReferenceFit& ref : set.fits) {
      const FitResult result = SolveFit(set.x, set.f, ref.order + 1);
      ASSERT_EQ(result.status, FitStatus::kFitted) << set.name << " order " << ref.order;
      const FitModel& fit = result.model;
      for (int k = 0; k <= ref.order; ++k) {
        const auto ks = static_cast<size_t>(k);
        const double coefficient = Digits(UserCoefficient(fit, k), ref.a[ks]);
        const double error = Digits(UserCoefficientError(fit, k), ref.error[ks]);
        worstCoefficient = std::min(worstCoefficient, coefficient);
        worstError = std::min(worstError, error);
        EXPECT_GE(coefficient, kRequiredDigits) << set.name << " order " << ref.order << " A" << k << " = "
                                                << format::Sci23(UserCoefficient(fit, k)) << ", exact "
                                                << format::Sci23(ref.a[ks]);
        EXPECT_GE(error, kRequiredDigits) << set.name << " order " << ref.order << " error of A" << k;
      }
      worstR = std::min(worstR, Digits(fit.correlation, ref.r));
      EXPECT_GE(Digits(fit.correlation, ref.r), kRequiredDigits) << set.name << " order " << ref.order;
      for (size_t i = 0; i < set.x.size(); ++i) {
        const std::string exact = format::Sci17(ref.calc[i]);
        EXPECT_EQ(format::Sci17(CalculatedValue(fit, static_cast<int>(i + 1))), exact)
            << set.name << " order " << ref.order << " point " << i + 1;
        EXPECT_EQ(format::Sci17(EvaluateFit(fit, set.x[i])), exact)
            << set.name << " order " << ref.order << " at X = " << set.x[i];
      }
    }
    std::printf("%s: worst digits: coefficients %.1f, errors %.1f, correlation %.1f\n", set.name.c_str(),
                worstCoefficient, worstError, worstR);
  }
}

}  // namespace
}  // namespace numeric
