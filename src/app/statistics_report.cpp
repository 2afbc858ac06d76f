#include "app/statistics_report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "format/number_format.h"
#include "numeric/statistics.h"

namespace app {

namespace {

const std::string kDoubleRule(65, static_cast<char>(205));

std::string Pair(double x, double f) { return format::Sci17(x) + " and " + format::Sci17(f); }

void WriteZeroVarianceMessage(platform::Console& console) {
  console.WriteLine();
  console.Alert();
  console.WriteLine(kZeroVarianceMessage);
  console.WriteLine();
}

void WriteReport(platform::Console& c, int count, const numeric::MomentsResult& x, const numeric::MomentsResult& f,
                 const numeric::CovarianceResult& pair) {
  const numeric::ColumnMoments& mx = x.moments;
  const numeric::ColumnMoments& mf = f.moments;
  c.WriteLine();
  c.WriteLine("        Data Array Statistics for X and F(X) with " + format::FormatInteger(count) + " pts");
  c.WriteLine(kDoubleRule);
  c.WriteLine("Average  Values       = " + Pair(mx.mean, mf.mean));
  c.WriteLine("Absolute Deviation    = " + Pair(mx.absDeviation, mf.absDeviation));
  c.WriteLine("Standard Deviation    = " + Pair(mx.stdDeviation, mf.stdDeviation));
  c.WriteLine("Standard Variance     = " + Pair(mx.variance, mf.variance));
  c.WriteLine("Distribution Skewness = " + Pair(mx.skewness, mf.skewness));
  c.WriteLine("Distribution Kurtosis = " + Pair(mx.kurtosis, mf.kurtosis));
  c.WriteLine("Covariance of X & F(X)= " + format::Sci12(pair.covariance) + " near zero when independent");
  c.WriteLine("Linear Correlation    = " + format::Sci12(pair.linearCorrelation) + " +/-1 for exact correlation");
  c.WriteLine();
  c.WriteLine("Skewness for Normal Distribution = " + format::Sci12(x.normalSkewness));
  c.WriteLine("Kurtosis for Normal Distribution = " + format::Sci12(x.normalKurtosis));
  c.WriteLine();
  c.WriteLine(kDoubleRule);
}

}  // namespace

void ShowStatistics(platform::Console& console, data::DataSet& data, numeric::FitModel& fit) {
  const auto n = static_cast<size_t>(data::UsedPointCount(data));
  if (n < 2) {
    console.WriteLine();
    console.Alert();
    console.WriteLine(kTooFewPointsMessage);
    return;
  }
  // Sorted copies: the data set takes the new order only when the statistics succeed.
  // The fit's calculated values and residuals belong to their points and move with them, so
  // that a report, file or listing after the statistics pairs each point with its own values.
  const auto points = [n](const auto& column) {
    return std::vector<double>(column.begin() + 1, column.begin() + 1 + static_cast<std::ptrdiff_t>(n));
  };
  std::vector<double> x = points(data.x);
  std::vector<double> f = points(data.f);
  std::vector<double> calc = points(fit.calc);
  std::vector<double> residual = points(fit.residual);
  numeric::SortByXCarrying(x, {f, calc, residual});
  const numeric::MomentsResult mx = numeric::ComputeMoments(x);
  const numeric::MomentsResult mf = numeric::ComputeMoments(f);
  const numeric::CovarianceResult pair = numeric::ComputeCovariance(x, f);
  if (mx.overflow || mf.overflow || pair.overflow) {
    console.Alert();
    console.WriteLine(kStatisticsOverflowMessage);
    return;
  }
  std::copy(x.begin(), x.end(), data.x.begin() + 1);
  std::copy(f.begin(), f.end(), data.f.begin() + 1);
  std::copy(calc.begin(), calc.end(), fit.calc.begin() + 1);
  std::copy(residual.begin(), residual.end(), fit.residual.begin() + 1);
  fit.Xavg = mx.moments.mean;
  fit.Favg = mf.moments.mean;
  if (mx.status == numeric::MomentsStatus::kZeroVariance) WriteZeroVarianceMessage(console);
  if (mf.status == numeric::MomentsStatus::kZeroVariance) WriteZeroVarianceMessage(console);
  WriteReport(console, static_cast<int>(n), mx, mf, pair);
}

}  // namespace app
