#pragma once
// The least-squares polynomial fit: normal equations in scaled coordinates, solved by
// Gauss-Jordan elimination with full pivoting. The working storage is binary128, so that
// ill-conditioned polynomial fits keep their digits; the results are rounded into FitModel.

#include <span>
#include <string_view>
#include <vector>

#include "data/data_set.h"
#include "numeric/fit_model.h"
#include "platform/text/console.h"

namespace numeric {

enum class FitStatus {
  kFitted,
  kSingular,          // a pass before the last found no non-zero pivot
  kSingularLastPass,  // the last pass found no non-zero pivot
  kOverflow,          // a value left the range of the arithmetic or of a double
  kInvalidRequest,    // termCount outside 1..12 or above the point count
};

struct FitResult {
  FitStatus status = FitStatus::kInvalidRequest;
  // Xavg and Favg are always those of the data; every other field only when kFitted.
  FitModel model;
};

// Coefficient errors of this magnitude or more get the caution block.
inline constexpr double kCautionErrorMagnitude = 1.7e37;

inline constexpr std::string_view kSingularMessage = "Error: singular matrix...aborting";
inline constexpr std::string_view kSingularLastPassMessage = "Error: singular matrix....aborting";
inline constexpr std::string_view kFitOverflowMessage =
    "ERROR: Arithmetic overflow in LsqFit, numbers too large or small; no fit made";

// The coefficients k (0 for A0) whose scaled error, coefError[k + 1], is kCautionErrorMagnitude
// or more: each gets the caution block.
std::vector<int> CoefficientsNeedingCaution(const FitModel& fit);

// The message the fit writes when it fails with status; empty for kFitted and kInvalidRequest.
std::string_view FitFailureMessage(FitStatus status);

// Fits termCount coefficients to the points (x[i], f[i]); x and f hold the n points.
// Pure: writes nothing anywhere.
FitResult SolveFit(std::span<const double> x, std::span<const double> f, int termCount);

// The fit of the data set as the Calculate menu runs it: Xavg and Favg are stored first;
// on success the whole model (termCount included) is replaced and each coefficient error of
// 1.7E37 or more shows the caution block. On failure the message is written, failed is set
// and the earlier coefficients stay.
void FitPolynomial(platform::Console& console, const data::DataSet& data, int termCount, FitModel& fit,
                   bool& failed);

}  // namespace numeric
