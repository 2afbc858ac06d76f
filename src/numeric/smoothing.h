#pragma once
// Smoothing of one data column by centred moving averages of an odd window, and the moving
// average of F(X) that the plot draws.

#include <span>

#include "model/data_set.h"

namespace numeric {

// Replaces values in place by centred averages of k points (k odd, 3 <= k <= n), narrower
// centred windows towards both ends and the three-point end rule. Any other k leaves the
// values unchanged.
void SmoothValues(std::span<double> values, int k);

// The average of F(X) over the w points starting at i - w div 2; the ends of the data set
// stand in for points beyond them. i is 1-based.
double MovingAverageAt(const data::DataSet& data, int i, int w);

}  // namespace numeric
