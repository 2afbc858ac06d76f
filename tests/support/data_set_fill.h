#pragma once
// Fills a data set with points for a test: x[1..n] and f[1..n], count n, present.

#include <cstdint>
#include <vector>

#include "model/data_set.h"

namespace scenario {

inline void SetPoints(data::DataSet& data, const std::vector<double>& x, const std::vector<double>& f) {
  data.count = static_cast<int16_t>(x.size());
  data.present = true;
  for (size_t i = 0; i < x.size(); ++i) {
    data.x[i + 1] = x[i];
    data.f[i + 1] = f[i];
  }
}

}  // namespace scenario
