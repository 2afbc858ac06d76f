#include "numeric/smoothing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/quad.h"

namespace numeric {

namespace {

// Mean of c[first..last] (1-based, inclusive), summed in ascending order. Sums in binary128
// cannot overflow, and the mean of doubles is always a double again.
double MeanOf(const std::vector<double>& c, int first, int last) {
  Quad sum = 0;
  for (int i = first; i <= last; ++i) sum += c[static_cast<size_t>(i)];
  return static_cast<double>(sum / (last - first + 1));
}

}  // namespace

void SmoothValues(std::span<double> values, int k) {
  const int n = static_cast<int>(values.size());
  if (k < 3 || k % 2 == 0 || k > n) return;
  std::vector<double> c(static_cast<size_t>(n) + 1);  // 1-based copy of the unsmoothed values
  std::copy(values.begin(), values.end(), c.begin() + 1);
  auto v = [&](int i) -> double& { return values[static_cast<size_t>(i - 1)]; };

  int h = (k - 1) / 2;
  for (int i = h + 1; i <= n - h; ++i) v(i) = MeanOf(c, i - h, i + h);
  while (k > 2) {
    k -= 2;
    h = (k - 1) / 2;
    const int a = h + 1;
    v(a) = MeanOf(c, 1, k);
    v(n + 1 - a) = MeanOf(c, n - k + 1, n);
  }
  // End rule: the first three and the last three points, using the values already smoothed.
  Quad first = 0;
  for (int i = 1; i <= 3; ++i) first += v(i);
  v(1) = static_cast<double>(first / 3);
  Quad last = 0;
  for (int i = n - 2; i <= n; ++i) last += v(i);
  v(n) = static_cast<double>(last / 3);
}

namespace {

// The window sum in the order the moving average uses: downwards near the start, upwards
// elsewhere.
template <typename Sum, typename At>
Sum WindowSum(int low, int high, bool downwards, At at) {
  Sum sum = 0;
  if (downwards) {
    for (int index = high; index >= low; --index) sum += at(index);
  } else {
    for (int index = low; index <= high; ++index) sum += at(index);
  }
  return sum;
}

}  // namespace

double MovingAverageAt(const data::DataSet& data, int i, int w) {
  const int n = std::clamp<int>(data.count, 1, data::kMaxPoints);
  i = std::clamp(i, 1, n);
  w = std::max(w, 1);
  const int h = w / 2;
  const int low = i - h;
  const int high = low + w - 1;
  // Indices beyond either end read the end point.
  auto at = [&](int index) { return data.f[static_cast<size_t>(std::clamp(index, 1, n))]; };
  const double sum = WindowSum<double>(low, high, i <= h, at);
  if (std::isfinite(sum)) return sum / w;
  // Values near the double limit: the binary128 sum cannot overflow, and their mean fits.
  return static_cast<double>(WindowSum<Quad>(low, high, i <= h, at) / w);
}

}  // namespace numeric
