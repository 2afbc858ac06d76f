#pragma once
// The one table of measured points (X, F(X)), indexed 1..512 as the user sees them.

#include <algorithm>
#include <array>
#include <cstdint>

namespace data {

inline constexpr int kMaxPoints = 512;

struct DataSet {
  // Element 0 is unused, so that x[1] is the first point, as everywhere in the program.
  std::array<double, kMaxPoints + 1> x{};
  std::array<double, kMaxPoints + 1> f{};
  int16_t count = 0;
  bool present = false;
};

// How many points the table holds, as a bound safe to index x and f with.
inline int UsedPointCount(const DataSet& data) { return std::clamp<int>(data.count, 0, kMaxPoints); }

// Sets every X and F(X) to zero; count and present stay.
void ClearData(DataSet& data);

}  // namespace data
