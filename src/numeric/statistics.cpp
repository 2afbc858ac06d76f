#include "numeric/statistics.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "numeric/quad.h"

namespace numeric {

void SortByX(std::span<double> x, std::span<double> f) { SortByXCarrying(x, {f}); }

void SortByXCarrying(std::span<double> x, std::initializer_list<std::span<double>> carried) {
  size_t n = x.size();
  for (const std::span<double>& column : carried) n = std::min(n, column.size());
  size_t gap = n;
  while (gap > 1) {
    gap /= 2;
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (size_t d = 0; d + gap < n; ++d) {
        if (x[d] > x[d + gap]) {
          std::swap(x[d], x[d + gap]);
          for (const std::span<double>& column : carried) std::swap(column[d], column[d + gap]);
          exchanged = true;
        }
      }
    }
  }
}

namespace {

Quad Sum(std::span<const double> values) {
  Quad sum = 0;
  for (double v : values) sum += v;
  return sum;
}

bool AllFinite(const ColumnMoments& m) {
  return std::isfinite(m.mean) && std::isfinite(m.absDeviation) && std::isfinite(m.stdDeviation) &&
         std::isfinite(m.variance) && std::isfinite(m.skewness) && std::isfinite(m.kurtosis);
}

}  // namespace

MomentsResult ComputeMoments(std::span<const double> values) {
  MomentsResult result;
  const size_t n = values.size();
  if (n < 2) return result;
  const Quad count = static_cast<Quad>(n);
  const Quad mean = Sum(values) / count;
  Quad absSum = 0, sum2 = 0, sum3 = 0, sum4 = 0;
  for (double v : values) {
    const Quad s = v - mean;
    absSum += Abs(s);
    Quad p = s * s;
    sum2 += p;
    p *= s;
    sum3 += p;
    p *= s;
    sum4 += p;
  }
  const Quad variance = sum2 / (count - 1);
  ColumnMoments& m = result.moments;
  m.mean = static_cast<double>(mean);
  m.absDeviation = static_cast<double>(absSum / count);
  m.variance = static_cast<double>(variance);
  if (variance == 0) {
    result.status = MomentsStatus::kZeroVariance;
  } else {
    result.status = MomentsStatus::kComputed;
    const Quad sd = Sqrt(variance);
    m.stdDeviation = static_cast<double>(sd);
    m.skewness = static_cast<double>(sum3 / (count * sd * sd * sd));
    m.kurtosis = static_cast<double>(sum4 / (count * variance * variance) - 3);
  }
  result.normalSkewness = std::sqrt(6.0 / static_cast<double>(n));
  result.normalKurtosis = std::sqrt(24.0 / static_cast<double>(n));
  result.overflow = !AllFinite(m);
  return result;
}

CovarianceResult ComputeCovariance(std::span<const double> x, std::span<const double> f) {
  CovarianceResult result;
  const size_t n = std::min(x.size(), f.size());
  if (n == 0) return result;
  const Quad count = static_cast<Quad>(n);
  const Quad mx = Sum(x.first(n)) / count;
  const Quad mf = Sum(f.first(n)) / count;
  Quad sxx = 0, sff = 0, sxf = 0, pxf = 0;
  for (size_t i = 0; i < n; ++i) {
    const Quad dx = x[i] - mx;
    const Quad df = f[i] - mf;
    sxx += dx * dx;
    sff += df * df;
    sxf += dx * df;
    pxf += static_cast<Quad>(x[i]) * f[i];
  }
  result.covariance = static_cast<double>(pxf / count - mx * mf);
  if (sxx > 0 && sff > 0) result.linearCorrelation = static_cast<double>(sxf / (Sqrt(sxx) * Sqrt(sff)));
  result.overflow = !std::isfinite(result.covariance) || !std::isfinite(result.linearCorrelation);
  return result;
}

void ArrayRange(double& min, double& max, std::span<const double> values) {
  if (values.empty()) return;
  min = values[0];
  max = values[0];
  for (double v : values.subspan(1)) {
    if (v > max) max = v;
    if (v < min) min = v;
  }
}

int ClampInt(int v, int lo, int hi) {
  if (v > hi) return hi;
  if (v < lo) return lo;
  return v;
}

}  // namespace numeric
