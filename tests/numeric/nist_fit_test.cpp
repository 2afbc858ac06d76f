// The fit against the certified results of the NIST StRD polynomial regression problems.
// Each certified quantity is compared with the value the fit report shows for it: the
// coefficients Ak and their errors in user units, and the correlation squared for R²; and
// the fit's residual standard deviation with the certified one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/fit_evaluation.h"
#include "numeric/least_squares.h"

namespace numeric {
namespace {

struct Certified {
  std::string name;
  int order = 0;
  std::vector<double> coef;
  std::vector<double> coefError;
  double residualSd = 0.0;
  double r2 = 0.0;
  std::vector<double> x;
  std::vector<double> f;
};

Certified ReadCertified(const std::string& file) {
  std::ifstream in(std::string(QUORVEL_TEST_DATA_DIR) + "/nist/" + file);
  EXPECT_TRUE(in) << file;
  Certified c;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    if (line.rfind('#', 0) == 0) {
      std::string hash, key;
      fields >> hash >> key;
      if (key == "name") fields >> c.name;
      if (key == "order") fields >> c.order;
      if (key == "r2") fields >> c.r2;
      if (key == "ressd") fields >> c.residualSd;
      if (key == "coef") {
        int j = 0;
        double estimate = 0, error = 0;
        fields >> j >> estimate >> error;
        c.coef.push_back(estimate);
        c.coefError.push_back(error);
      }
    } else {
      double x = 0, f = 0;
      if (fields >> x >> f) {
        c.x.push_back(x);
        c.f.push_back(f);
      }
    }
  }
  return c;
}

// Log relative error, capped at 15; against a certified 0 the absolute error counts.
double Lre(double estimate, double certified) {
  const double error = certified == 0.0 ? std::fabs(estimate) : std::fabs(estimate - certified) / std::fabs(certified);
  if (error == 0.0) return 15.0;
  return std::min(15.0, -std::log10(error));
}

constexpr double kRequiredDigits = 13.0;

class NistFit : public ::testing::TestWithParam<const char*> {};

TEST_P(NistFit, ReproducesEveryCertifiedValue) {
  const Certified c = ReadCertified(GetParam());
  ASSERT_EQ(c.coef.size(), static_cast<size_t>(c.order + 1));
  ASSERT_FALSE(c.x.empty());
  const FitResult result = SolveFit(c.x, c.f, c.order + 1);
  ASSERT_EQ(result.status, FitStatus::kFitted);
  const FitModel& fit = result.model;
  double worst = 15.0;
  for (int k = 0; k <= c.order; ++k) {
    const double coef = UserCoefficient(fit, k);
    const double error = UserCoefficientError(fit, k);
    worst = std::min({worst, Lre(coef, c.coef[static_cast<size_t>(k)]), Lre(error, c.coefError[static_cast<size_t>(k)])});
    EXPECT_GE(Lre(coef, c.coef[static_cast<size_t>(k)]), kRequiredDigits)
        << c.name << " A" << k << " = " << coef << ", certified " << c.coef[static_cast<size_t>(k)];
    EXPECT_GE(Lre(error, c.coefError[static_cast<size_t>(k)]), kRequiredDigits)
        << c.name << " error of A" << k << " = " << error << ", certified " << c.coefError[static_cast<size_t>(k)];
  }
  const double r2 = fit.correlation * fit.correlation;
  worst = std::min({worst, Lre(r2, c.r2), Lre(result.residualStdDeviation, c.residualSd)});
  RecordProperty("worst_lre", std::to_string(worst));
  std::printf("%s: lowest LRE %.1f\n", c.name.c_str(), worst);
  EXPECT_GE(Lre(r2, c.r2), kRequiredDigits) << c.name << " R2 = " << r2 << ", certified " << c.r2;
  EXPECT_GE(Lre(result.residualStdDeviation, c.residualSd), kRequiredDigits)
      << c.name << " residual SD = " << result.residualStdDeviation << ", certified " << c.residualSd;
}

INSTANTIATE_TEST_SUITE_P(StRD, NistFit,
                         ::testing::Values("pontius.txt", "wampler1.txt", "wampler2.txt", "wampler3.txt",
                                           "wampler4.txt", "wampler5.txt", "filip.txt"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace numeric
