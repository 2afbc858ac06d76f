#pragma once
// The fit as the Calculate menu runs it, and its report: the table of measured and calculated
// values and the coefficients of the polynomial in user units. The data file and the printed
// listing use the same lines.

#include <string>
#include <string_view>
#include <vector>

#include "model/data_set.h"
#include "model/fit_model.h"
#include "numeric/least_squares.h"
#include "platform/text/console.h"

namespace app {

inline constexpr std::string_view kSingularMessage = "Error: singular matrix...aborting";
inline constexpr std::string_view kSingularLastPassMessage = "Error: singular matrix....aborting";
inline constexpr std::string_view kFitOverflowMessage =
    "ERROR: Arithmetic overflow in LsqFit, numbers too large or small; no fit made";

inline constexpr int kReportPageLines = 21;
inline constexpr std::string_view kFitTableHeader =
    "  I          X               F(X)             F(X) CALC    ERROR (%)";

// Index, X, F(X), calculated value and the error in percent (" INFINITE" when |F(X)| is at
// most 1.0E-38) of point i.
std::string FitPointLine(const data::DataSet& data, const numeric::FitModel& fit, int i);

enum class CoefficientNaming {
  kWithEquals,     // " A0 = ..." as on screen and in the printed listing
  kWithoutEquals,  // " A0..." as in the data file
};

// From the "Coefficient / Errors" heading to the correlation line, one string per line.
std::vector<std::string> FitCoefficientLines(const numeric::FitModel& fit, CoefficientNaming naming);

// The fit of the data set: Xavg and Favg are stored first; on success the whole model
// (termCount included) is replaced and each coefficient error of kCautionErrorMagnitude or
// more shows the caution block. On failure the message is written and the earlier coefficients stay.
[[nodiscard]] numeric::FitStatus FitPolynomial(platform::Console& console, const data::DataSet& data, int termCount,
                                               numeric::FitModel& fit);

// The message the fit writes when it fails with status; empty for kFitted and kInvalidRequest.
std::string_view FitFailureMessage(numeric::FitStatus status);

// Offers the table (with its pauses), then writes the coefficient block.
void ShowFitReport(platform::Console& console, const data::DataSet& data, const numeric::FitModel& fit);

}  // namespace app
