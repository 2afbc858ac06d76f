#pragma once
// The Statistics command's screen: the moments of both columns, their covariance and their
// linear correlation.

#include <string_view>

#include "model/data_set.h"
#include "model/fit_model.h"
#include "platform/text/console.h"

namespace app {

inline constexpr std::string_view kZeroVarianceMessage = "Skew or Kurtosis not calculated when variance = 0";
inline constexpr std::string_view kTooFewPointsMessage = "Statistical Moments not calculated when total points < 2";
inline constexpr std::string_view kStatisticsOverflowMessage =
    "ERROR: Arithmetic overflow in Statistics, numbers too large; data unchanged";

// Sorts the data set by X, stores the means into fit.Xavg and fit.Favg and writes the
// report. On overflow only the error line is written and neither the data set nor the fit
// changes. Expects at least 2 points.
void ShowStatistics(platform::Console& console, data::DataSet& data, numeric::FitModel& fit);

}  // namespace app
