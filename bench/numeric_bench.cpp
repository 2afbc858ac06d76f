// Timing of the numeric work on a full data set of 512 points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "model/data_set.h"
#include "numeric/least_squares.h"
#include "numeric/smoothing.h"
#include "numeric/statistics.h"

namespace {

constexpr int kPoints = data::kMaxPoints;

struct Points {
  std::vector<double> x, f;
};

Points MakePoints() {
  Points p;
  for (int i = 0; i < kPoints; ++i) {
    const double x = 0.5 + 0.01 * ((i * 37) % kPoints);  // unsorted, as typed data may be
    p.x.push_back(x);
    p.f.push_back(std::sin(3 * x) + 0.1 * x * x + 1e-3 * ((i * 13) % 7));
  }
  return p;
}

void BM_FitOrderEleven(benchmark::State& state) {
  const Points p = MakePoints();
  for (auto _ : state) {
    numeric::FitResult r = numeric::SolveFit(p.x, p.f, 12);
    benchmark::DoNotOptimize(r.model.coef);
  }
}
BENCHMARK(BM_FitOrderEleven)->Unit(benchmark::kMillisecond);

// What the Statistics command computes: the sorted copy, both columns' moments, covariance.
void BM_Statistics(benchmark::State& state) {
  const Points p = MakePoints();
  for (auto _ : state) {
    std::vector<double> x = p.x, f = p.f;
    numeric::SortByX(x, f);
    const numeric::MomentsResult mx = numeric::ComputeMoments(x);
    const numeric::MomentsResult mf = numeric::ComputeMoments(f);
    const numeric::CovarianceResult c = numeric::ComputeCovariance(x, f);
    benchmark::DoNotOptimize(mx.moments.kurtosis + mf.moments.kurtosis + c.linearCorrelation);
  }
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMicrosecond);

void BM_SmoothWindowOf51(benchmark::State& state) {
  const Points p = MakePoints();
  for (auto _ : state) {
    std::vector<double> f = p.f;
    numeric::SmoothValues(f, 51);
    benchmark::DoNotOptimize(f.data());
  }
}
BENCHMARK(BM_SmoothWindowOf51)->Unit(benchmark::kMicrosecond);

// One moving-average curve over every point, as the plot draws it.
void BM_MovingAverageCurve(benchmark::State& state) {
  const Points p = MakePoints();
  data::DataSet data;
  data.count = kPoints;
  for (int i = 0; i < kPoints; ++i) data.f[static_cast<size_t>(i + 1)] = p.f[static_cast<size_t>(i)];
  const int w = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double sum = 0;
    for (int i = 1; i <= kPoints; ++i) sum += numeric::MovingAverageAt(data, i, w);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MovingAverageCurve)->Arg(5)->Arg(kPoints)->Unit(benchmark::kMicrosecond);

}  // namespace
