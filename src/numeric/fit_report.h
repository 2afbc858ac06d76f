#pragma once
// The fit report: the table of measured and calculated values and the coefficients of the
// polynomial in user units. The data file and the printed listing use the same lines.

#include <string>
#include <string_view>
#include <vector>

#include "data/data_set.h"
#include "numeric/fit_model.h"
#include "platform/text/console.h"

namespace numeric {

inline constexpr int kReportPageLines = 21;
inline constexpr std::string_view kFitTableHeader =
    "  I          X               F(X)             F(X) CALC    ERROR (%)";

// Index, X, F(X), calculated value and the error in percent (" INFINITE" when |F(X)| is at
// most 1.0E-38) of point i.
std::string FitPointLine(const data::DataSet& data, const FitModel& fit, int i);

enum class CoefficientNaming {
  kWithEquals,     // " A0 = ..." as on screen and in the printed listing
  kWithoutEquals,  // " A0..." as in the data file
};

// From the "Coefficient / Errors" heading to the correlation line, one string per line.
std::vector<std::string> FitCoefficientLines(const FitModel& fit, CoefficientNaming naming);

// Offers the table (with its pauses), then writes the coefficient block.
void ShowFitReport(platform::Console& console, const data::DataSet& data, const FitModel& fit);

}  // namespace numeric
